#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, then a build
# with AddressSanitizer and UndefinedBehaviorSanitizer.  Between the two the
# exchange benchmark runs once with small counts as a smoke check.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_deps
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

configure_and_build build-tests -DCONFIGURATOR_WERROR=ON
ctest --test-dir build-tests --output-on-failure -j "$jobs"

# Like every test, the smoke run fails instead of hanging.
timeout 300 ./build-tests/bench/exchange_bench --smoke

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
configure_and_build build-sanitize -DCONFIGURATOR_WERROR=ON -DCONFIGURATOR_SANITIZE=ON
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
