#!/usr/bin/env bash
# Fails when a C++ file in the repository differs from what clang-format
# makes of it (generated tables turn the formatter off themselves).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
