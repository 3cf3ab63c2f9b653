# The tests of the build without desktop-only code (the ARM64 cross build):
# under a cross build they run through the emulator, and so do the child
# processes they start. Those of the code a processor can change the results
# of: the rules, levels, the engine, the board view and the modes, and the
# recorded games below (the widgets' and the device layer's tests are left to
# the desktop builds). No GL context can be made there: the files of drawing
# tests alone (and of the text rasteriser's) are left out, and the drawing
# tests among others skip. The mixer is not built there and libcurl is linked,
# so the test of opening them at run time is left out too.
qv_test(engine_tests     ${T}/engine     engine eng
    EXCLUDE CaptureRendererTest.cpp RenderGLTest.cpp RenderTargetBeforeFrameTest.cpp RenderTextTest.cpp
            NodesClippingPixelTest.cpp NodesLabelPixelTest.cpp NodesProgressPixelTest.cpp
            NodesSpritePixelTest.cpp OptionalLibraryTest.cpp)
qv_test(foundation_tests ${T}/Foundation rules  qv_foundation)
qv_test(levels_tests     ${T}/Levels     levels qv_levels)
qv_test(board_tests      ${T}/Board      rules  qv_board)
qv_test(boardview_tests  ${T}/BoardView  view   qv_boardview
    EXCLUDE QvGridPixelTest.cpp QvPoolManagerGLTest.cpp)
qv_test(modes_tests      ${T}/Modes      modes  qv_modes)
qv_levels_child()
target_include_directories(boardview_tests PRIVATE ${T}/Board)
foreach(t engine_tests boardview_tests)
    target_sources(${t} PRIVATE ${T}/support/GLTestEnvironment.cpp)
endforeach()
add_executable(eng_test_child support/ChildMain.cpp)
target_link_libraries(eng_test_child PRIVATE eng)
add_dependencies(engine_tests eng_test_child)
target_compile_definitions(engine_tests PRIVATE QV_TEST_CHILD="$<TARGET_FILE:eng_test_child>")
# GCC 12 takes the test's own counting operator delete for a mismatch when it inlines.
set_source_files_properties(Board/SlideRefillTest.cpp PROPERTIES COMPILE_OPTIONS -Wno-mismatched-new-delete)

# The whole-program checks' picture checker (no test here draws one).
add_executable(png_check support/PngCheck.cpp)
target_link_libraries(png_check PRIVATE eng)
# The game binary, headless: recorded games, their replays and the
# determinism pins, as in the desktop build.
include(${T}/replay/ReplayTests.cmake)
# Without a window system the binary plays headless only: a window or a
# screenshot asked for is refused with one line and exit code 1.
foreach(run "window;--level;1;--frames;1" "screenshot;--headless;--level;1;--screenshot;shot.png")
    list(POP_FRONT run name)
    qv_run_test(headless_only_${name} desktop
        CHECKS --rc 1 --expect "this build has no window system"
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quorvel> --data-dir "${CMAKE_BINARY_DIR}/test-data/headless_only" ${run})
endforeach()
