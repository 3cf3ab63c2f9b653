# The game-over dialog's tests (`ctest -L modes`): the dialog in-process, its
# posts against the social tests' loopback servers.
qv_test(finish_screen_tests ${CMAKE_CURRENT_LIST_DIR} modes qv_ui)
target_sources(finish_screen_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../Social/SocialServer.cpp)
target_include_directories(finish_screen_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../Social)
target_compile_definitions(finish_screen_tests PRIVATE QV_PYTHON="/usr/bin/python3"
    QV_SOCIAL_SERVER="${CMAKE_CURRENT_LIST_DIR}/../../Social/social_server.py")

# Whole games that end in the dialog, headless: a moves game on the smallest
# phone in Russian (four buttons: no Google+ on the desktop) with a picture of it, and a stage game run
# fast to its game over with the stage bar.
set(finish_dir "${CMAKE_BINARY_DIR}/test-data/finish_screen")
qv_run_test(finish_screen_moves_game modes TIMEOUT 300
    CHECKS --fresh "${finish_dir}/moves" --fresh "${finish_dir}/moves.png"
           --expect "^game over dialog: score [0-9]*, best before 0, mode 4, 4 buttons"
           --expect "^autoplay: game over after 20 moves"
           --png "${finish_dir}/moves.png" 200 320x480
    COMMAND $<TARGET_FILE:quorvel> --headless --size 320x480 --lang ru --seed 3 --play 4 --autoplay 25
            --data-dir "${finish_dir}/moves" --screenshot "${finish_dir}/moves.png")
qv_run_test(finish_screen_stage_game modes TIMEOUT 300
    CHECKS --fresh "${finish_dir}/stage"
           --expect "^game over dialog: score [0-9]*, best before 0, mode 0, 3 buttons"
           --expect "^autoplay: game over after"
    COMMAND $<TARGET_FILE:quorvel> --headless --fast --lang en --seed 4 --play 0 --stage 15 --autoplay 100000
            --data-dir "${finish_dir}/stage")
