#!/usr/bin/env bash
# Runs both test suites under valgrind memcheck, children included (the system tests start the
# real program), on a plain debug build in build/valgrind. Fails on any memcheck error and on
# any definite or indirect leak. The assemblers, compilers, BASIC interpreter and tools that the
# round-trip tests start are not ours and are not looked at.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMEVROLXX_TESTS=ON -DMEVROLXX_WERROR=ON
cmake --build "$build" -j"$(nproc)"

# Memcheck reports through a copy of the script's standard error: valgrind refuses to start a
# program (exit status 127) when descriptor 2 is closed and it has to report there, and the system
# tests start the tool with its standard error closed.
exec 3>&2
memcheck=(valgrind --tool=memcheck --quiet --error-exitcode=99 --log-fd=3
          --leak-check=full --show-leak-kinds=definite,indirect
          --errors-for-leak-kinds=definite,indirect
          --trace-children=yes
          --trace-children-skip='*/acme,*/64tass,*/ca65,*/ld65,*/dasm,*/xa,*/gcc,*/clang*,*/cl65,*/nm,*/bwbasic,*/cat')

"${memcheck[@]}" "$build/tests/mevrolxx_tests"
"${memcheck[@]}" "$build/tests/mevrolxx_system_tests"
"${memcheck[@]}" "$build/mevrolxx_sheetgen" examples/demo.txt "$build/demo.bmp"
cmp examples/demo.bmp "$build/demo.bmp"
echo "valgrind: no error and no leak"
