#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Tests that move the real pointer or send real
# key presses use it, so that their input can never land in another test's window and another
# test's windows can never come between their pointer and their target.
set -uo pipefail

fifo=$(mktemp -u "${TMPDIR:-/tmp}/plaudix-display.XXXXXX")
mkfifo "$fifo"
# -displayfd lets the server pick a free display number itself: choosing one here and starting the
# server would race with every other test doing the same.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
display=""
read -r -t 30 display <"$fifo"
rm -f "$fifo"
if [[ -z "$display" ]]; then
    echo "with-own-display: the virtual display did not start" >&2
    kill "$server" 2>/dev/null
    exit 1
fi

DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
