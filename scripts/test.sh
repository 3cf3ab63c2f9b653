#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the debug build,
# then the same tests under the address, undefined-behaviour and leak sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
# No display or audio device is needed: tests draw off-screen and mix into nothing.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_GLES_VERSION_OVERRIDE=2.0
# The packages above include off-screen GL, so here the drawing tests must run, not skip.
export QV_REQUIRE_GL=1
# The JDK is installed above too: the bridge's real-JVM test must be built, not skipped.
export QV_REQUIRE_JDK=1
jobs=$(nproc)

# The C++ files follow .clang-format (scripts/format.sh applies it).
scripts/format.sh --check

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
if [ -d Resources/levels ]; then
  build/debug/level-validator Resources/levels
fi
build/debug/quorvel --headless --frames 120

# A recorded game plays out the same in every build type: the replay and
# determinism tests again, optimised.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target quorvel replay_tests
ctest --preset release -L replay -j "$jobs"

# Everything without desktop-only code (the engine on the null renderer, the
# game's libraries, the headless game binary) cross-built for ARM64, its tests
# and the recorded games run under qemu's user-mode emulator: the same seed and
# the same recording play the same game on the processors phones use.
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs"
ctest --preset arm64 -j "$jobs"

if [ "${QV_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
  # Every reader fuzzed for a few seconds; the threaded parts under ThreadSanitizer.
  for preset in fuzz tsan; do
    cmake --preset $preset >/dev/null
    cmake --build --preset $preset -j "$jobs"
    ctest --preset $preset -j "$jobs"
  done
fi
