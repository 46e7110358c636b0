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
exec wine "$@"
