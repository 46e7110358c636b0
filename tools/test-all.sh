#!/usr/bin/env bash
# Builds the tool and runs every test suite, warnings as errors. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset ci

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails.
cmake --workflow --preset sanitize

# Two minutes of fuzzing whole runs; any crash, sanitizer report, leak or broken property fails.
fuzz/run-fuzzer.sh 120

# The whole suite under valgrind memcheck; any error or definite or indirect leak fails.
tools/valgrind-tests.sh
