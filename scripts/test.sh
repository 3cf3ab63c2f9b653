#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the debug build,
# then the same tests under the address, undefined-behaviour and leak sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
# No display or audio device is needed: tests draw off-screen and mix into nothing.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_GLES_VERSION_OVERRIDE=2.0
# The packages above include off-screen GL, so here the drawing tests must run, not skip.
export QV_REQUIRE_GL=1
jobs=$(nproc)

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
if [ -d Resources/levels ]; then
  build/debug/level-validator Resources/levels
fi
build/debug/quorvel --headless --frames 120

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
