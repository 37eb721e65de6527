#!/usr/bin/env bash
# Usage: without-display-test.sh <without-display.sh> <refusing library> <x_connect_probe>
# Checks that a command run through without-display.sh reaches no X server, for root and for a user
# with no privileges: a virtual display that anyone may use is started, the probe must open it when
# run directly (so the display really is there for that user) and must not through the script.
set -euo pipefail
without_display=$1 library=$2 probe=$3

number=150
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do
    number=$((number + 1))
done
display=":$number"
Xvfb "$display" -ac -nolisten tcp -screen 0 320x240x24 >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [[ -S /tmp/.X11-unix/X$number ]] && break
    sleep 0.1
done

# As the caller, and, where the caller is root, as nobody: a desktop user has no privileges.
users=("$(id -un)")
if [[ $(id -u) -eq 0 ]]; then
    users+=(nobody)
fi

failures=0
for user in "${users[@]}"; do
    as_user=()
    if [[ "$user" != "$(id -un)" ]]; then
        as_user=(setpriv --reuid="$user" --regid=nogroup --clear-groups --)
    fi
    if ! "${as_user[@]}" "$probe" "$display"; then
        echo "FAILED: $user cannot open $display even directly; the check proves nothing"
        failures=$((failures + 1))
        continue
    fi
    status=0
    "${as_user[@]}" "$without_display" "$library" "$probe" "$display" || status=$?
    if [[ $status -eq 1 ]]; then
        echo "ok: through without-display.sh, $user reaches no X server on $display"
    else
        echo "FAILED: through without-display.sh, $user opened $display (probe status $status)"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
