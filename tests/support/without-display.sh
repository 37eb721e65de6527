#!/usr/bin/env bash
# Runs a command with no X display, as a host rendering from the command line or on a server runs a
# plug-in, whatever display the caller has (ctest runs under xvfb-run). With DISPLAY unset, Xlib
# still tries display :0, which a test on a display of its own (or a desktop) may be serving; where
# the system allows it, the command runs in mount and network namespaces of its own, in which no
# local X server can be reached.
unset DISPLAY
if unshare --mount --net true 2>/dev/null; then
    exec unshare --mount --net bash -c \
        'if [[ -d /tmp/.X11-unix ]]; then mount -t tmpfs none /tmp/.X11-unix; fi; exec "$@"' bash "$@"
fi
exec "$@"
