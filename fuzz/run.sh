#!/usr/bin/env bash
# Runs the libFuzzer harnesses built by the fuzz preset (build/fuzz/fuzz/fuzz_<name>).
#
#   fuzz/run.sh --runs N [name...]      N runs of each harness after its seeds, with a fixed random
#                                       seed: a short check over the seeds
#   fuzz/run.sh --seconds S [name...]   each harness for S seconds; what it finds is kept in
#                                       build/fuzz/corpus/<name> and starts the next such run
#   -j J                                J harnesses at once (default 1)
#
# Without names every harness the build made runs (build/fuzz/fuzz/fuzz_*). A harness without
# seeds in fuzz/corpus/<name>/ fails at once. A failing input is written to
# build/fuzz/artifacts/<name>/ and the script ends with status 1 after the others finished.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=""
amount=""
jobs=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) mode=runs; amount="$2"; shift 2 ;;
    --seconds) mode=seconds; amount="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [ -z "$mode" ]; then
  sed -n '2,13p' "$0"
  exit 2
fi

out=build/fuzz
if [ ${#names[@]} -eq 0 ]; then
  for bin in "$out"/fuzz/fuzz_*; do
    [ -x "$bin" ] && [ -f "$bin" ] && names+=("${bin##*/fuzz_}")
  done
  if [ ${#names[@]} -eq 0 ]; then
    echo "fuzz: no harness in $out/fuzz; build the target fuzz_harnesses of the fuzz preset first"
    exit 1
  fi
fi
run_one() {
  local name="$1" bin="$out/fuzz/fuzz_$1" work log
  if [ ! -x "$bin" ]; then
    echo "fuzz $name: FAILED, no harness $bin"
    return 1
  fi
  if [ -z "$(ls -A "fuzz/corpus/$name" 2>/dev/null)" ]; then
    echo "fuzz $name: FAILED, no seeds in fuzz/corpus/$name"
    return 1
  fi
  mkdir -p "$out/artifacts/$name" "$out/logs"
  log="$out/logs/$name.log"
  if [ "$mode" = runs ]; then
    work=$(mktemp -d)
    set -- -runs="$amount" -seed=1 "$work"
  else
    work="$out/corpus/$name"
    mkdir -p "$work"
    set -- -max_total_time="$amount" -print_final_stats=1 "$work"
  fi
  case "$name" in
    # no picture the decoder takes needs more than a few copies of 4096 x 4096 pixels
    picture_*) set -- -malloc_limit_mb=512 "$@" ;;
  esac
  if "$bin" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/$name/" "$@" "fuzz/corpus/$name" \
      > "$log" 2>&1; then
    echo "fuzz $name: $(grep -E '^#[0-9]+' "$log" | tail -1)"
  else
    echo "fuzz $name: FAILED, see $log"
    tail -40 "$log"
    return 1
  fi
  [ "$mode" = runs ] && rm -rf "$work"
  return 0
}
export -f run_one
export mode amount out

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || exit 1
