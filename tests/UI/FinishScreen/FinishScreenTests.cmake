# The game-over dialog's tests (`ctest -L modes`): the dialog in-process, its
# posts against the social tests' loopback servers.
qv_test(finish_screen_tests ${CMAKE_CURRENT_LIST_DIR} modes qv_ui)
target_sources(finish_screen_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../Social/SocialServer.cpp)
target_include_directories(finish_screen_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../Social)
target_compile_definitions(finish_screen_tests PRIVATE QV_PYTHON="/usr/bin/python3"
    QV_SOCIAL_SERVER="${CMAKE_CURRENT_LIST_DIR}/../../Social/social_server.py")
