#!/usr/bin/env bash
# A Linux host and a Windows host (under wine) changing one scene at once, as on a folder both see:
# Linux writers add domes back to back while Windows writers add theirs in the middle. Every add
# that says it landed must be in the scene. Arguments: the Windows host (.exe) and the Linux host.
set -u
win=$1
linux=$2
skip() {
  echo "skipped: $1"
  if [ -n "${CI:-}" ] && [ "${CI}" != "false" ] && [ "${CI}" != "0" ]; then exit 1; fi
  exit 77
}
[ -x "$linux" ] || skip "the Linux host $linux is not built (build the linux-i686 preset first)"
command -v wine >/dev/null || skip "wine is missing (install the package wine)"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tavix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}
dir=$(mktemp -d)
trap '[ "$BASHPID" = "$$" ] && rm -rf "$dir"' EXIT
rounds=3
landed=0
for r in $(seq $rounds); do
  scene=$dir/s$r.tvx
  : > "$dir/ok"
  pids=()
  for k in 1 2 3 4; do
    (wine "$win" scene add "$scene" --division 1 >/dev/null 2>>"$dir/err" && echo w >> "$dir/ok") &
    pids+=($!)
  done
  for k in 1 2; do
    (for i in $(seq 60); do "$linux" scene add "$scene" --division 2 >/dev/null 2>>"$dir/err" && echo l >> "$dir/ok"; done) &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  said=$(wc -l < "$dir/ok")
  windows=$(grep -c w "$dir/ok")
  have=$("$linux" scene list "$scene" | head -1 | sed -n 's/.*: \([0-9]*\) domes\{0,1\}$/\1/p')
  if [ "$windows" != 4 ] || [ "$have" != "$said" ]; then
    echo "round $r: $said adds said they landed ($windows of 4 Windows ones), the scene holds ${have:-none}"
    cat "$dir/err"
    exit 1
  fi
  landed=$((landed + said))
done
echo "$rounds rounds of 4 Windows and 120 Linux adds on one scene: all $landed landed"
