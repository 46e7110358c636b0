#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix is made on first use and then reused; wine's own messages are kept off the
# program's output, and the Mono and Gecko installers are not offered.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $prefix/system.reg ]]; then
    mkdir -p "$prefix"
    # Several tests may start at once: only one of them makes the prefix.
    (
        flock 9
        if [[ ! -f $prefix/system.reg ]]; then
            wineboot --init </dev/null >/dev/null 2>&1
            wineserver --wait
        fi
    ) 9>"$prefix.lock"
fi
# The server and the helper processes that start with it outlive each program by a while. Started
# apart from the caller's streams, they do not keep its output pipe open (CTest would wait for
# them after every test). The server ends by itself a minute after the last program; a server
# already running for the prefix makes this call fail, and it is then simply used.
if wineserver --persistent=60 </dev/null >/dev/null 2>&1; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
# On a loaded machine wine now and then fails to start a program at all: its loader hands the
# file to start.exe, which prints "Application could not be started, or no application associated
# with the specified file." and "ShellExecuteEx failed: ..." on standard output and ends with 1
# before the program has run. Such a start is tried again, twice at most; whatever the program
# itself prints, and its status, are passed on unchanged. Its standard output is held in a file
# until it ends, so that a failed start's lines never reach the caller.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
    status=0
    wine "$@" >"$out" || status=$?
    if ((status == 1 && attempt < 3)) &&
        head -n 1 "$out" | grep -q '^Application could not be started' &&
        grep -q '^ShellExecuteEx failed' "$out"; then
        echo "wine-run.sh: wine did not start $1 ($(grep '^ShellExecuteEx' "$out" | tr -d '\r')); trying again" >&2
        sleep 1
        continue
    fi
    break
done
cat "$out"
exit "$status"
