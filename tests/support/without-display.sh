#!/usr/bin/env bash
# Usage: without-display.sh <refusing library> <command> [arguments...]
# Runs a command with no X display, as a host rendering from the command line or on a server runs a
# plug-in, whatever displays the machine has (ctest runs under xvfb-run; a developer's desktop
# serves :0). With DISPLAY unset JUCE still tries :0, so the command runs with the library
# (tests/support/refuse_x_connections.c) preloaded, which refuses every connection to an X server
# for any user, root or not.
set -euo pipefail
library=$1
shift
if [[ ! -f "$library" ]]; then
    echo "without-display.sh: no library $library to refuse X connections with" >&2
    exit 2
fi
unset DISPLAY
export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
exec "$@"
