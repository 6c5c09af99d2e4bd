#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs all tests, then builds
# the release preset and runs all tests again there (no sanitizers, full speed), then a short
# fixed run of every fuzzing harness over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
cmake --preset release
cmake --build --preset release
ctest --preset release
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_harnesses
harnesses=$(ls build/fuzz/fuzz | sed -n 's/^fuzz_//p' | grep -vx shell_configs)
fuzz/run.sh --runs 2000 -j 4 $harnesses
# Each input of this one restarts the game from its splash screen, so it gets fewer runs.
fuzz/run.sh --runs 200 shell_configs
