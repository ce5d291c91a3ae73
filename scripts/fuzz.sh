#!/usr/bin/env bash
# Builds the libFuzzer targets (clang -m32, ASan + UBSan) and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) from its committed seed corpus where it has one (copied, so the
# committed corpus stays as it is). A crash, a sanitizer report or a timeout fails the run and leaves
# the input in build/fuzz-artifacts/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset linux-i686-fuzz >/dev/null || exit 1
cmake --build --preset linux-i686-fuzz || exit 1

# A random dome of the largest size the module allows (3252 points) is the slowest record: in the
# product build its rand 0 relaxation takes about 1.3 s, and its hull bounds the rest (bench/). The
# timeout is set per target.
declare -A timeouts=([fuzz_dome_record]=90)
shopt -s nullglob
targets=()
for path in build/linux-i686-fuzz/bin/fuzz_*; do targets+=("$(basename "$path")"); done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in build/linux-i686-fuzz/bin" >&2; exit 1; }
status=0
run() {
  local t=$1 work=build/fuzz-work/$1 art=build/fuzz-artifacts/$1/
  rm -rf "$work" && mkdir -p "$work" "$art"
  # A target without a committed corpus starts from nothing.
  if [ -d "fuzz/corpus/$t" ]; then cp -R "fuzz/corpus/$t/." "$work"/ || return 1; fi
  build/linux-i686-fuzz/bin/$t -max_total_time=$seconds -timeout=${timeouts[$t]:-10} -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$art" "$work" > build/fuzz-work/$t.log 2>&1
  local rc=$?
  echo "$t: exit $rc, $(grep -E '^stat::number_of_executed_units' build/fuzz-work/$t.log | awk '{print $2}') runs"
  [ $rc = 0 ] || { tail -40 build/fuzz-work/$t.log; return 1; }
}
# Two at a time: the machines have two cores.
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} = 2 ]; then
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    pids=()
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
