#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
