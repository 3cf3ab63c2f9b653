# Every library comes from Debian's packages (scripts/install-deps.sh).
find_package(Threads REQUIRED)
if(QV_PORTABLE_ONLY)
    # The portable libraries need JsonCpp, libcurl, libpng and pugixml (what a
    # phone's build links too); the tests build GoogleTest from the source
    # Debian ships with it, for whatever processor is the target.
    find_package(jsoncpp 1.9 CONFIG REQUIRED)
    find_package(CURL 7.88 REQUIRED)
    find_package(PNG REQUIRED)
    find_package(pugixml 1.13 CONFIG REQUIRED)
    if(QV_BUILD_TESTS)
        add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)  # GTest::gtest, ::gmock, ::gtest_main
    endif()
    return()
endif()
find_package(PkgConfig REQUIRED)
find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(SDL2_mixer 2.6 CONFIG REQUIRED)
find_package(SDL2_ttf 2.20 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(CURL 7.88 REQUIRED)
find_package(jsoncpp 1.9 CONFIG REQUIRED)
find_package(pugixml 1.13 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
if(QV_BUILD_TESTS)
    find_package(GTest 1.12 REQUIRED)
endif()
if(QV_BUILD_BENCH)
    find_package(benchmark 1.7 CONFIG REQUIRED)
endif()

# Two JDKs may be installed; the bridge is built and tested against Java 17.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
    set(ENV{JAVA_HOME} /usr/lib/jvm/java-17-openjdk-amd64)
endif()
# The JDK builds the Java side of the bridge and runs it in the JNI tests;
# without one those are left out, and tests/CMakeLists.txt says so.
find_package(Java 17 COMPONENTS Development)
find_package(JNI 17 COMPONENTS JVM)
