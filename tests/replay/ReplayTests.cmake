# Recorded games: the file format and the crash writer in-process, and whole
# games recorded, replayed, changed, refused and crashed through the desktop
# binary. `ctest -L replay` runs them all.
qv_test(replay_tests ${CMAKE_CURRENT_LIST_DIR} replay qv_desktop)

# replay_check(NAME CASE ARGS...): one case of replay-check.sh in its own folder.
function(replay_check name case)
    qv_run_test(${name} replay TIMEOUT 300
        COMMAND /bin/sh "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/replay-check.sh" $<TARGET_FILE:quorvel>
                "${CMAKE_BINARY_DIR}/test-data/${name}" ${case} ${ARGN})
endfunction()

# Record and replay: the sandbox, the stage-mode play screen and a moves-mode board.
replay_check(replay_sandbox identical --level 1 --seed 3 --autoplay 30)
replay_check(replay_stage_mode identical --play 0 --stage 0 --seed 3 --autoplay 40)
replay_check(replay_moves_mode identical --level 5 --mode 4 --seed 8 --autoplay 25)
# The endless and moves play screens: an endless game, and a moves game played
# to its game over.
replay_check(replay_endless_screen identical --play 2 --seed 4 --autoplay 20)
replay_check(replay_moves_screen identical --play 6 --seed 5 --autoplay 30)
# One touch moved: the replay names the first frame whose state differs.
replay_check(replay_changed_touch changed-touch --level 1 --seed 3 --autoplay 12)
# Files that cannot be replayed are refused with one line and exit 2.
replay_check(replay_refused_files refused)
# A game that aborts leaves its inputs in replays/ and they replay to the same state.
replay_check(replay_crash crash --level 2 --seed 9 --autoplay 40 --crash-after 300)
# The determinism test: scripted, seeded games through real touches end on
# these state hashes in the debug, release and sanitizer builds alike.
replay_check(determinism_sandbox pinned 6c5f919fbbdaef93 --level 1 --seed 7 --autoplay 40)
replay_check(determinism_stage_mode pinned 5157aa3483054a80 --play 0 --stage 0 --seed 7 --autoplay 60)
# Reduced motion and larger text change how a game looks, never how it plays:
# a stage game and a moves game to its game over end on the same hash either way.
replay_check(comfort_stage_mode comfort --play 0 --stage 0 --seed 7 --autoplay 60)
replay_check(comfort_moves_screen comfort --play 6 --seed 5 --autoplay 30)
# Games recorded by the x86-64 desktop build, kept here: every build, on every
# processor (the ARM64 cross build under emulation too), replays them frame by
# frame to the same state and the same final hash as the pins above.
set(qv_kept "${CMAKE_CURRENT_LIST_DIR}/recorded")
replay_check(replay_kept_sandbox kept "${qv_kept}/sandbox-level-1-seed-7-x86-64.qvr" 6c5f919fbbdaef93)
replay_check(replay_kept_stage_mode kept "${qv_kept}/stage-0-seed-7-x86-64.qvr" 5157aa3483054a80)
