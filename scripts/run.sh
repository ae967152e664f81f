#!/usr/bin/env bash
# Builds the programs and runs one of them:
#   scripts/run.sh              the English program, configurator
#   scripts/run.sh --russian    the Russian program, configurator_ru
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_deps
configure_and_build build-app -DCONFIGURATOR_TESTS=OFF
program=configurator
[ "${1:-}" = "--russian" ] && program=configurator_ru
exec "./build-app/$program"
