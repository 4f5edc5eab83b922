#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: ./test.sh [ctest args]
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh scripts/test-packages.txt
export QT_QPA_PLATFORM=offscreen
cd build
exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
