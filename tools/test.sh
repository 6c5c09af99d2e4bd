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
fuzz/run.sh --runs 2000 -j 4
