#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs all tests, then a
# short fixed run of every fuzzing harness over its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_harnesses
fuzz/run.sh --runs 2000 -j 4
