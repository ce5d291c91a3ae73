#!/usr/bin/env bash
# Builds every preset and runs every test: linux-i686, linux-i686-asan, and win32 under wine with a
# virtual display. Prints each ctest summary; exits non-zero when any build or test fails.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

presets=(${TAVIX_PRESETS:-linux-i686 linux-i686-asan win32})
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tavix}
# No .NET or HTML engine is needed, so wine never asks to install one.
export WINEDLLOVERRIDES="mscoree,mshtml="

# One virtual display for all the win32 tests (the dialog runs in real user32 there).
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=:$n
      break
    fi
  done
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${DISPLAY#:} ] && break; sleep 0.1; done
fi
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null' EXIT

status=0
summary=""
for p in "${presets[@]}"; do
  echo "=== $p: configure and build"
  if ! cmake --preset "$p" >/dev/null || ! cmake --build --preset "$p"; then
    summary+="$p: BUILD FAILED"$'\n'
    status=1
    continue
  fi
  if [ "$p" = win32 ]; then
    # Make the wine prefix once, before the tests start wine in parallel.
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  echo "=== $p: test"
  log=$(mktemp)
  ctest --preset "$p" -j "$(nproc)" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  [ "$rc" = 0 ] || status=1
  summary+="$p: $(grep -E 'tests passed|tests failed' "$log" | tail -1)"$'\n'
  # A test program with skipped tests ends as "Skipped" (a failure when CI is set), and lists each
  # skipped test with its reason: ctest keeps that output in LastTest.log.
  skipped=$(awk '/^[0-9]+ tests? skipped:$/ {on = 1; next} on && /^  / {print; next} {on = 0}' \
    "build/$p/Testing/Temporary/LastTest.log" 2>/dev/null)
  [ -z "$skipped" ] || summary+="$p: SKIPPED"$'\n'"$skipped"$'\n'
  rm -f "$log"
done
# Memcheck over the module's runs, and a bounded fuzz run of every target (skip with TAVIX_QUICK=1).
if [ -z "${TAVIX_QUICK:-}" ] && [[ " ${presets[*]} " == *" linux-i686 "* ]]; then
  echo "=== valgrind"
  if bash scripts/valgrind.sh; then summary+="valgrind: clean"$'\n'; else summary+="valgrind: FAILED"$'\n'; status=1; fi
  echo "=== fuzz"
  if bash scripts/fuzz.sh; then summary+="fuzz: no findings"$'\n'; else summary+="fuzz: FAILED"$'\n'; status=1; fi
fi

# The Windows zip, unpacked where nothing else is, must run on its own: the host finds the module
# beside itself and makes a dome.
if [[ " ${presets[*]} " == *" win32 "* ]] && [ -f build/win32/bin/tavix-host.exe ]; then
  echo "=== win32: package"
  if package=$(bash scripts/package-check.sh 2>&1); then
    summary+="win32 package: $package"$'\n'
  else
    summary+="win32 package: FAILED: $package"$'\n'
    status=1
  fi
fi
echo
echo "=== summary"
printf '%s' "$summary"
exit $status
