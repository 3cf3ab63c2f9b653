# The ThreadSanitizer build runs the tests of the threaded parts only (the HTTP
# client's worker, the audio backends, the main-thread queue: the tsan test
# preset's filter), so only the files that hold them are built there.
add_executable(engine_tests ${T}/engine/HttpClientTest.cpp ${T}/engine/LoopbackHttpServer.cpp
                            ${T}/engine/AudioTest.cpp ${T}/engine/BaseTest.cpp)
target_link_libraries(engine_tests PRIVATE eng GTest::gtest GTest::gmock GTest::gtest_main qv_test_support)
qv_discover_tests(engine_tests engine)
