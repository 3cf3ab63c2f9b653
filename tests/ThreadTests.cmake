# The ThreadSanitizer build runs the tests of the threaded parts only (the HTTP
# client's worker, the audio backends, the main-thread queue: the tsan test
# preset's filter), so only the files that hold them, and the engine's base and
# services they test, are built there.
add_executable(engine_tests ${T}/engine/HttpClientTest.cpp ${T}/engine/LoopbackHttpServer.cpp
                            ${T}/engine/AudioTest.cpp ${T}/engine/BaseTest.cpp ${T}/support/TestSupport.cpp)
target_include_directories(engine_tests PRIVATE ${T}/support)
target_link_libraries(engine_tests PRIVATE eng_services GTest::gtest GTest::gmock GTest::gtest_main)
qv_discover_tests(engine_tests engine)
