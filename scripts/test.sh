#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the C++ sources, builds
# everything, runs every test, then builds and runs every test once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (without the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

echo "== format"
# Every tracked C++ source as the repository's .clang-format has it.
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${#sources[@]}" -eq 0 ]; then
  echo "No tracked C++ sources: the format check needs a git checkout." >&2
  exit 1
fi
if ! report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
  echo "These files are not formatted with clang-format (run clang-format -i on them):" >&2
  files=$(grep -o '^[^:]*\.\(cpp\|h\):' <<<"$report" | sed 's/:$//' | sort -u || true)
  sed 's/^/  /' <<<"${files:-$report}" >&2
  exit 1
fi

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build -j "$jobs"

if [ "${ORVANE_DROP_RELEASE_TREE:-0}" = 1 ]; then
  # A CI machine's disk need not hold both build trees at once.
  rm -rf build
fi

echo "== tests under ASan/UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs"
