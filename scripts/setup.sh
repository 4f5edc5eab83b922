#!/usr/bin/env bash
# Installs the missing Debian packages (skips apt when nothing is missing) of
# scripts/debian-packages.txt and of the further lists given as arguments (test.sh
# adds scripts/test-packages.txt), then configures and builds in build/. Shared by
# run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

missing=()
for list in scripts/debian-packages.txt "$@"; do
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        case "$pkg" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$list"
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

. scripts/ccache-launcher.sh
# Line tables only: backtraces and sanitizer reports keep their file and line, and a
# cold build writes and links a fraction of the full debug information.
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}"
fi
cmake --build build --parallel "$(nproc)"
