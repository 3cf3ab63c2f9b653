# qv_library(NAME DIR [DEPS ...]): one static library for one source folder.
# Its headers are reachable only through its own include directory, so a
# folder that includes a header of a folder it does not depend on fails to
# build: that is how the layers are kept.
function(qv_library name dir)
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC "${dir}")
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${dir}")
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# qv_test(NAME DIR [DEPS ...]): one GoogleTest binary for one test folder.
function(qv_test name dir)
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main qv_test_support)
    set(env
        "QUORVEL_RESOURCES=${CMAKE_SOURCE_DIR}/Resources"
        "QV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
        "SDL_AUDIODRIVER=dummy"
        "SDL_VIDEODRIVER=offscreen"
        "MESA_GLES_VERSION_OVERRIDE=2.0"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
    # gtest_discover_tests flattens a list given as the ENVIRONMENT property
    # and keeps only its first variable; running each test (and the test
    # discovery) through "cmake -E env" hands over all of them.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()
