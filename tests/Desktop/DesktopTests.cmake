# The Debian package: built, listed, unpacked into a scratch root and played
# headless from another folder (tests/Desktop/package_test.sh).
qv_run_test(desktop_package desktop TIMEOUT 300
    COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/Desktop/package_test.sh
            "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/test-data/desktop_package")

# The cursor's tests draw their boards as text, as the board tests do.
if(TARGET desktop_tests)
    target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Board)
endif()

# The balance bot's quick check: two seeds of stages 0, 10 and 20 played by
# each simulated player in --fast; every game must end, the expert must pass
# every stage's first level and no stage may be a wall for it.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET quorvel)
    qv_run_test(balance_budget levels TIMEOUT 120
        CHECKS --expect "ok     expert_no_wall" --expect "ok     levels_followed"
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/balance/balance.py --budget
                --binary $<TARGET_FILE:quorvel> --jobs 4)
endif()
