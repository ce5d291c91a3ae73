#!/usr/bin/env bash
# Memcheck over runs that load the real module, use it and unload it: no errors and no bytes lost.
# Needs the linux-i686 build (scripts/test-all.sh makes it first).
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/linux-i686/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
check() {
  local name=$1
  shift
  if valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
      "$@" > "$out/$name.log" 2>&1; then
    echo "valgrind $name: clean"
  else
    echo "valgrind $name: FAILED"
    tail -40 "$out/$name.log"
    status=1
  fi
}

check info $bin/tavix-host info
check dialog $bin/tavix-host dialog
check object_tests $bin/object_tests --gtest_brief=1
check abi_tests $bin/abi_tests --gtest_brief=1
if [ -x $bin/dialog_tests ]; then check dialog_tests $bin/dialog_tests --gtest_brief=1; fi
check loaded_dialog_tests $bin/loaded_dialog_tests --gtest_brief=1
exit $status
