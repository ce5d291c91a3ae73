#!/usr/bin/env bash
# Runs a Windows test executable under wine, on the virtual display that scripts/test-all.sh started
# (or a new one when none is set), with wine's own diagnostics silenced.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tavix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES-mscoree,mshtml=}
if [ -z "${DISPLAY:-}" ]; then
  # xvfb-run -a races for a display number when ctest runs tests in parallel: take turns.
  exec flock /tmp/tavix-xvfb-run.lock xvfb-run -a -s "-screen 0 800x600x24" wine "$@"
fi
exec wine "$@"
