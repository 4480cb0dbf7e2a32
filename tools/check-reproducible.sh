#!/usr/bin/env bash
# Builds the shipped i686 programs a second time in another folder and
# compares them byte for byte with out/win32 (tools/build.sh's): the same
# commit must give the same files wherever it is built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
first="$top/out/win32"
second="$top/out/win32-again"

if [ ! -f "$second/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$second" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686.cmake" -DSETUP_TESTS=OFF >/dev/null
fi
status=0
for program in setup uninstall vantra setuppack; do
  cmake --build "$second" --target "$program" -j "$jobs" >/dev/null
  if cmp -s "$first/$program.exe" "$second/$program.exe"; then
    echo "reproducible: $program.exe"
  else
    echo "reproducible: $program.exe differs between out/win32 and out/win32-again" >&2
    status=1
  fi
done
exit $status
