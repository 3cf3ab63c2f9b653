# The Debian package: built, listed, unpacked into a scratch root and played
# headless from another folder (tests/Desktop/package_test.sh).
qv_run_test(desktop_package desktop TIMEOUT 300
    COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/Desktop/package_test.sh
            "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/test-data/desktop_package")

# The cursor's tests draw their boards as text, as the board tests do.
if(TARGET desktop_tests)
    target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Board)
endif()
