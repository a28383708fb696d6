#!/usr/bin/env bash
# Builds everything and runs all tests, plainly and under the sanitizers (the
# sanitizer run includes the fixed-seed monkey walks); the fault tests again
# with faults detected in software (as in the browser); each fuzz target for a
# short fixed time; then the browser version and its tests in Chromium.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --test
jobs="${JOBS:-$(nproc)}"
# QUIRNEL_WERROR=ON (CI) makes every compiler warning an error.
werror="-DQUIRNEL_WERROR=${QUIRNEL_WERROR:-OFF}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_BENCH=ON "$werror"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
cmake -S . -B build-asan "$werror" -DCMAKE_BUILD_TYPE=Debug -DQUIRNEL_SANITIZE=ON -DQUIRNEL_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
cmake -S . -B build-soft "$werror" -DCMAKE_BUILD_TYPE=Release -DQUIRNEL_SOFT_FP_FAULTS=ON -DQUIRNEL_BENCH=OFF
cmake --build build-soft -j"$jobs" --target test_e2e quirnel-replay
ctest --test-dir build-soft --output-on-failure -j"$jobs" -R 'FloatingPointFault|DamagedFiles'
cmake -S . -B build-fuzz "$werror" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIRNEL_FUZZ=ON -DQUIRNEL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUIRNEL_FUZZ_SECONDS=30
cmake --build build-fuzz -j"$jobs" --target prmfile_fuzz formula_fuzz script_fuzz png_fuzz
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j3
JOBS="$jobs" scripts/build-web.sh
if ! [ -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
QUIRNEL_REPLAY="$PWD/build/bin/quirnel-replay" node --test tests/web/
