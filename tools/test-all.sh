#!/usr/bin/env bash
# Builds the tool and runs every test suite, warnings as errors. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The workflow presets build with one job unless told otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# The README's main job with a compiler alone, as if GoogleTest were missing: the release preset
# and the plain form without presets, static, and the plain form linked dynamically when told and
# when the static link check fails.
tools/check-main-job.sh

cmake --workflow --preset ci

# The optimised, statically linked build that ships: the same suite on the code as the optimiser
# leaves it.
cmake --workflow --preset ci-release

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails.
cmake --workflow --preset sanitize

# The same suites, optimised as they ship, on Linux i386 (-m32) and, under wine, on Windows
# x86-64 and i686.
cmake --workflow --preset linux32
cmake --workflow --preset mingw64
cmake --workflow --preset mingw32

# The packages, from the four optimised builds above, and the tests of what they ship.
tools/package.sh
tools/test-packages.sh

# Two minutes of fuzzing whole runs; any crash, sanitizer report, leak or broken property fails.
fuzz/run-fuzzer.sh 120

# The whole suite under valgrind memcheck; any error or definite or indirect leak fails.
tools/valgrind-tests.sh
