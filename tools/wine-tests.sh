#!/usr/bin/env bash
# Runs every test of the x86_64 build under wine64. Extra arguments go to CTest
# (for example -R IniDocument). SETUP_BUILD names another x86_64 build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$(cd "$top" && realpath -m "${SETUP_BUILD:-out/win64}")"
# What the runs could reach in the caller's home folder, listed before and
# after: the tests must leave it as it was.
real_home=$HOME
home_listing() {
  { find "$real_home" -maxdepth 2 \( -name '.*' -prune \) -o -print 2>/dev/null || true; } | sort
  { find "$real_home/.local/share/applications" 2>/dev/null || true; } | sort
}
home_before=$(home_listing)
. "$top/tools/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start "$build"
status=0
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}" -LE dbcs "$@" || status=1
wine_env_check_home || status=1
# The tests labelled dbcs need a double-byte ANSI code page: a second pass in a
# prefix of its own, with Wine started in a Chinese locale (code page 936).
dbcs_tests=$(ctest --test-dir "$build" -N -L dbcs "$@" | sed -n 's/^Total Tests: //p')
wine_env_stop
if [ "${dbcs_tests:-0}" -gt 0 ]; then
  echo "wine-tests: the double-byte tests, in the zh_CN.UTF-8 locale"
  export LC_ALL=zh_CN.UTF-8
  wine_env_start "$build" wineprefix-dbcs
  ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}" -L dbcs "$@" || status=1
  wine_env_check_home || status=1
fi
if [ "$(home_listing)" != "$home_before" ]; then
  echo "wine-tests: the home folder $real_home changed during the run:" >&2
  diff <(echo "$home_before") <(home_listing) >&2 || true
  status=1
fi
exit $status
