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

# qv_test(NAME DIR [DEPS ...] [LABEL AREA]): one GoogleTest binary for one test
# folder; with LABEL, `ctest -L AREA` runs its tests.
function(qv_test name dir)
    cmake_parse_arguments(QT "" "LABEL" "" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${QT_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main qv_test_support)
    set(labels)
    if(QT_LABEL)
        set(labels PROPERTIES LABELS ${QT_LABEL})
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60
        ${labels})
    qv_test_environment(${name})
endfunction()

# qv_test_environment(TARGET): the environment every discovered test of TARGET
# runs in. gtest_discover_tests (CMake 3.25) splits a list given as a property
# value, which kept only the first variable; so the list is set by a small
# CTest script that runs after the discovered tests are known.
function(qv_test_environment name)
    set(env
        "QUORVEL_RESOURCES=${CMAKE_SOURCE_DIR}/Resources"
        "QV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
        # Whatever a test saves (progress, credentials, the desktop's game
        # service) lands in the build tree, never in the user's own data.
        "QUORVEL_DATA_DIR=${CMAKE_BINARY_DIR}/test-data"
        "SDL_AUDIODRIVER=dummy" "SDL_VIDEODRIVER=offscreen" "MESA_GLES_VERSION_OVERRIDE=2.0"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${script}"
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
