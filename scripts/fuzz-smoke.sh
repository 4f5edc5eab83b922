#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each one for a bounded
# number of inputs from its seeds under AddressSanitizer and UBSan, then once on every
# input that once broke it (../shared/fuzz-crashes/<target>/ beside the project, else
# /work/shared/fuzz-crashes), all under the ctest label "fuzz". Skipped, with a note,
# when clang or its libFuzzer runtime is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz smoke skipped: clang++ is not installed"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
    echo "fuzz smoke skipped: clang++ cannot link libFuzzer (libclang-rt-14-dev missing?)"
    exit 0
fi

. scripts/ccache-launcher.sh
# Line tables are what the sanitizers' reports need to name a file and line.
if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DZAR_FUZZ=ON -DBUILD_TESTING=OFF -DZAR_BUILD_BENCH=OFF "${launcher[@]}"
fi
cmake --build build-fuzz --target fuzz_all --parallel "$(nproc)"
cd build-fuzz
exec ctest -L fuzz --output-on-failure --timeout 300
