#!/bin/sh
# run-on-xvfb.sh COMMAND [ARGS...]
# Runs COMMAND on a private virtual X server (Xvfb, 1280x1024x24) and returns
# its exit code. Xvfb chooses a free display number itself (-displayfd), so
# tests started in parallel, by anyone on the machine, never race for one; the
# server is ready once it has written that number. Access needs a fresh
# cookie. Whatever keeps the server from starting is printed, with the
# server's own output, and the script exits 1.
set -u
timeout_s=${QEV_XVFB_TIMEOUT:-60}

for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-on-xvfb: $tool is not installed (packages xvfb, xauth)"
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qev-xvfb.XXXXXX") || { echo "run-on-xvfb: no temporary folder"; exit 1; }
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
auth="$work/Xauthority"
# The server reads the cookie at start; the entry's display number is not checked there.
if ! xauth -q -f "$auth" add :0 . "$cookie" >"$work/xauth.log" 2>&1; then
    echo "run-on-xvfb: xauth could not write the cookie:"
    cat "$work/xauth.log"
    exit 1
fi

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$auth" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!

waited=0
display=""
while :; do
    display=$(tr -d ' \n' <"$work/display")
    [ -n "$display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        wait "$server"
        echo "run-on-xvfb: Xvfb stopped (exit code $?) before it was ready; its output:"
        cat "$work/xvfb.log"
        server=""
        exit 1
    fi
    if [ "$waited" -ge $((timeout_s * 10)) ]; then
        echo "run-on-xvfb: Xvfb was not ready after ${timeout_s} s; its output:"
        cat "$work/xvfb.log"
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

if ! xauth -q -f "$auth" add ":$display" . "$cookie" >"$work/xauth.log" 2>&1; then
    echo "run-on-xvfb: xauth could not add display :$display:"
    cat "$work/xauth.log"
    exit 1
fi

DISPLAY=":$display" XAUTHORITY="$auth" "$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -s "$work/xvfb.log" ]; then
    echo "run-on-xvfb: the test failed (exit code $status); the X server's output:"
    cat "$work/xvfb.log"
fi
exit "$status"
