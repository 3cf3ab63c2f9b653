# qv_standard_headers(TARGET): the standard headers most of the code includes
# are parsed once per library or program rather than once per file.
function(qv_standard_headers name)
    target_precompile_headers(${name} PRIVATE <algorithm> <cmath> <cstdint> <functional> <map> <memory>
                                              <optional> <string> <vector>)
endfunction()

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
        qv_standard_headers(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${dir}")
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# The environment every test runs in, written once: the assets of the source
# tree, the tests' own data, off-screen video and silent audio, OpenGL ES 2
# only (so ES3-only code fails here rather than on a phone), and the GL and
# JVM drivers' lifetime allocations kept out of the leak reports.
set(QV_TEST_ENV
    "QUORVEL_RESOURCES=${CMAKE_SOURCE_DIR}/Resources"
    "QV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    "SDL_AUDIODRIVER=dummy" "SDL_VIDEODRIVER=offscreen" "MESA_GLES_VERSION_OVERRIDE=2.0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Child processes a test starts run through the same emulator as the test.
    string(REPLACE ";" " " emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    list(APPEND QV_TEST_ENV "QV_TEST_EMULATOR=${emulator}")
endif()

# qv_test(NAME DIR LABEL [DEPS ...] [EXCLUDE FILE ...]): one GoogleTest binary
# for one test folder, its tests labelled LABEL (ctest -L LABEL runs one
# area); the files named after EXCLUDE (in DIR) are left out.
function(qv_test name dir label)
    cmake_parse_arguments(PARSE_ARGV 3 T "" "" "EXCLUDE")
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    foreach(file ${T_EXCLUDE})
        list(REMOVE_ITEM srcs "${dir}/${file}")
    endforeach()
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${T_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main qv_test_support)
    # GoogleTest's header (and the standard headers most tests use) are most of
    # what a test file costs to compile: they are parsed once per test program.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <filesystem> <functional>
                              <memory> <string> <vector>)
    qv_discover_tests(${name} ${label})
endfunction()

# qv_discover_tests(TARGET LABEL): registers every test of a GoogleTest binary.
function(qv_discover_tests name label)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${label})
    qv_test_environment(${name})
endfunction()

# qv_test_environment(TARGET): QV_TEST_ENV for every discovered test of TARGET,
# and whatever they save (progress, credentials, the desktop's game service)
# lands in the build tree, never in the user's own data. gtest_discover_tests
# (CMake 3.25) splits a list given as a property value, which kept only the
# first variable; so the list is set by a small CTest script that runs after
# the discovered tests are known.
function(qv_test_environment name)
    set(env ${QV_TEST_ENV} "QUORVEL_DATA_DIR=${CMAKE_BINARY_DIR}/test-data")
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${script}"
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# qv_run_test(NAME LABEL [TIMEOUT S] [CHECKS ...] COMMAND PROGRAM [ARGS ...]):
# a whole-program test. tests/support/run_check.sh runs PROGRAM in QV_TEST_ENV
# and applies the CHECKS (its options: --rc, --expect, --reject, --fresh, --env,
# --png, --then).
function(qv_run_test name label)
    cmake_parse_arguments(PARSE_ARGV 2 R "" "TIMEOUT" "CHECKS;COMMAND")
    if(NOT R_TIMEOUT)
        set(R_TIMEOUT 120)
    endif()
    add_test(NAME ${name}
        COMMAND bash "${CMAKE_SOURCE_DIR}/tests/support/run_check.sh" ${R_CHECKS} -- ${R_COMMAND})
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${R_TIMEOUT}
        ENVIRONMENT "${QV_TEST_ENV};QV_PNG_CHECK=$<TARGET_FILE:png_check>")
endfunction()
