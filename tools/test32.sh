#!/usr/bin/env bash
# make test32: the shipped i686 programs run for real, by emulation. qemu runs
# Debian's 32-bit Wine from the sysroot that tools/deps.sh unpacked
# (out/deps/i386/sysroot) in a 64-bit prefix with the WoW64 layout, under the
# same Wine server as the 64-bit driver, so the driver sees their windows.
# Each scenario is one 32-bit process where it can be, and prints its time;
# the script ends non-zero when one fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sysroot="$top/out/deps/i386/sysroot"
build32="$top/out/win32"
tests32="$top/out/win32-tests"
build64="$top/out/win64"
stage="$tests32/stage"

[ -f "$top/out/deps/i386/ready" ] || { echo "test32: no 32-bit Wine: run 'make deps'" >&2; exit 1; }
for file in "$build32/setup.exe" "$build32/uninstall.exe" "$build32/vantra.exe" \
            "$build32/examples/vantrafx.dll" "$build64/tests/emulated_programs_tests.exe"; do
  [ -f "$file" ] || { echo "test32: ${file#"$top"/} is missing: run 'make build'" >&2; exit 1; }
done

# The thread library's tests for i686, in a build folder of their own: the
# shipped out/win32 stays without tests and symbols.
echo "test32: building the i686 thread tests (out/win32-tests)"
if [ ! -f "$tests32/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$tests32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686.cmake" -DSETUP_TESTS=ON >/dev/null
fi
cmake --build "$tests32" -j "${JOBS:-2}" --target thread_tests >/dev/null

# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
trap wine_env_stop EXIT
# The prefix is made by the system's 64-bit Wine alone (its first boot would
# otherwise start 32-bit helpers before they can run) ...
wine_env_start "$tests32"
# ... then gets the 32-bit Wine's libraries, and zlib1.dll, which only the
# system's Wine has.
cp -a "$sysroot"/usr/lib/i386-linux-gnu/wine/i386-windows/. "$WINEPREFIX/drive_c/windows/syswow64/"
cp /usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll "$WINEPREFIX/drive_c/windows/syswow64/"

export QEMU_LD_PREFIX="$sysroot"
export WINEDLLPATH="$sysroot/usr/lib/i386-linux-gnu/wine"
export WINESERVER="/usr/lib/wine/wineserver64"
# qemu gives a 32-bit program the whole 4 GiB by default, and Wine then tries
# to reserve the upper 2 GiB, which qemu never grants, 64 KiB at a time: a
# minute or more per process. 16 MiB above the 2 GiB line is all that Wine
# needs (its shared page lies just below the line).
export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0x81000000}
WINE32="$sysroot/usr/lib/wine/wine"
# The 64-bit loader's copy in the sysroot starts 32-bit programs with the
# 32-bit loader beside it.
WINE="$sysroot/usr/lib/wine/wine64"
# The prefix's first boot could not register the 32-bit half (its COM classes
# under Wow6432Node, the shell link among them); an update from here can.
"$WINE" wineboot -u </dev/null >/dev/null 2>&1

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
linux_path() { local p=${1#[Cc]:}; echo "$WINEPREFIX/drive_c${p//\\//}"; }
# reg_data <32|64> <key> <value>: the value's data as one view of the registry
# shows it (REG_DWORD as 0x...); empty when the value or its key is missing.
reg_data() {
  "$WINE" reg query "$2" /v "$3" "/reg:$1" </dev/null 2>/dev/null |
    tr -d '\r' | sed -n 's/.*REG_[A-Z_]*[[:space:]]*//p'
}
# reg_key_exists <32|64> <key>
reg_key_exists() { "$WINE" reg query "$2" "/reg:$1" </dev/null >/dev/null 2>&1; }
reg_key_missing() { ! reg_key_exists "$@"; }
shared_dlls='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'

failed=()
stage_start=$(date +%s)
scenario() {
  local name=$1; shift
  local start status=0
  start=$(date +%s%N)
  printf '\n== %s\n' "$name"
  "$@" || status=$?
  local tenths=$(( ($(date +%s%N) - start) / 100000000 ))
  local took="$((tenths / 10)).$((tenths % 10)) s"
  if [ $status -eq 0 ]; then
    echo "test32: PASSED $name ($took)"
  else
    echo "test32: FAILED $name ($took)"
    failed+=("$name")
  fi
}

# 1. The critical-section guard: the hand-made structured exception frame of
# the 32-bit build, faults turned into the library's error. The test of two
# threads contending for the section stays out: under the emulator two 32-bit
# threads that wait for one critical section bring qemu itself down (signal
# 11) or lose Wine's server connection, also in a plain C program without the
# guard; the other tests with threads run fine there.
critical_section_guard() {
  (cd "$tests32/tests" &&
    "$WINE32" thread_tests.exe \
      --gtest_filter='CritSect.*:GuardedCall.*:-CritSect.KeepsOutOtherThreads*' </dev/null |
    tr -d '\r')
}

# check <what> <command...>: prints the line and counts a failure.
check() {
  local what=$1; shift
  if "$@"; then echo "  ok    $what"; else echo "  FAIL  $what"; check_failures=$((check_failures + 1)); fi
}

# 2. An unattended installation (SetupType=1) by the i686 setup.exe, then the
# machine looked at from outside.
unattended_install() {
  local package="$stage/package" app
  rm -rf "$stage" "$(linux_path 'C:\Acme Emu')"
  mkdir -p "$package"
  python3 - "$top" "$build32" "$package" <<'PY'
import os, shutil, sys, zipfile
top, build, package = sys.argv[1:]
def crlf(source, target, encoding):
    with open(source, encoding="utf-8") as f:
        text = f.read().replace("\r\n", "\n").replace("\n", "\r\n")
    with open(target, "w", encoding=encoding, newline="") as f:
        f.write(text)
crlf(os.path.join(top, "tests/emulated/package/Setup.ini"), os.path.join(package, "Setup.ini"), "cp1252")
crlf(os.path.join(top, "examples/English.dat"), os.path.join(package, "English.dat"), "cp1252")
shutil.copy(os.path.join(build, "setup.exe"), package)
with zipfile.ZipFile(os.path.join(package, "setup.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
    archive.write(os.path.join(build, "examples", "vantrafx.dll"), "acmefx.dll")
    archive.write(os.path.join(build, "uninstall.exe"), "uninstall.exe")
    archive.writestr("readme.txt", "Acme Emu\r\n")
PY
  # Two copies of the same version are there already, each with a tail that
  # tells it from the packed one: "same or newer version" replaces its copy,
  # "newer version" keeps it.
  app=$(linux_path 'C:\Acme Emu')
  mkdir -p "$app"
  local copy
  for copy in replaced kept; do
    { cat "$build32/examples/vantrafx.dll"; printf 'planted'; } >"$app/$copy.dll"
  done

  # A 64-bit Windows may have no shared-DLL table in the 32-bit view, and a
  # fresh prefix has none: the count must not be lost for it.
  if reg_key_exists 32 "$shared_dlls"; then
    echo "  SharedDLLs in the 32-bit view before the installation: present"
  else
    echo "  SharedDLLs in the 32-bit view before the installation: missing"
  fi

  # Unattended means no window waits for anyone: a box that does is killed
  # with the run, after a picture of the screen.
  local status=0
  (cd "$package" && timeout 120 "$WINE32" setup.exe </dev/null) || status=$?
  if [ $status -eq 124 ]; then
    xwd -root -silent -display "$DISPLAY" | convert xwd:- "$stage/timeout.png" || true
    echo "  setup.exe did not end within 120 s: see ${stage#"$top"/}/timeout.png"
  fi
  check_failures=0
  check "setup.exe ended with 0 (got $status)" test "$status" -eq 0
  check "folder Data" test -d "$app/Data"
  check "readme.txt from setup.zip" test "$(cat "$app/readme.txt" 2>/dev/null)" = $'Acme Emu\r'
  check "same version, mode 1 (same or newer): replaced" \
    cmp -s "$app/replaced.dll" "$build32/examples/vantrafx.dll"
  check "same version, mode 2 (newer): kept" test "$(tail -c 7 "$app/kept.dll")" = planted
  # The 32-bit program's view of HKLM\Software.
  local value
  value=$("$WINE" reg query 'HKLM\Software\Acme\Emu' /v AppDir /reg:32 </dev/null 2>/dev/null |
          tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
  check "registry HKLM\\Software\\Acme\\Emu AppDir (32-bit view): '$value'" \
    test "$value" = 'C:\Acme Emu'
  # The system file: C:\windows\system32 to the 32-bit program, SysWOW64 on
  # the disk.
  local windows="$WINEPREFIX/drive_c/windows"
  check "system file in SysWOW64" cmp -s "$windows/syswow64/acmesys.dll" "$build32/examples/vantrafx.dll"
  check "no system file in the 64-bit system32" test ! -e "$windows/system32/acmesys.dll"
  # The shared file: in the 32-bit Common Files, counted in the 32-bit view's
  # table only.
  local common shared count
  common=$(reg_data 32 'HKLM\Software\Microsoft\Windows\CurrentVersion' CommonFilesDir)
  shared="$common\Acme\acmeshared.dll"
  check "shared file $shared" cmp -s "$(linux_path "$shared")" "$build32/examples/vantrafx.dll"
  count=$(reg_data 32 "$shared_dlls" "$shared")
  check "shared count 1 in the 32-bit view (got '$count')" test "$count" = 0x1
  check "no count in the 64-bit view" test -z "$(reg_data 64 "$shared_dlls" "$shared")"
  local link
  link=$(find "$WINEPREFIX/drive_c" -name 'Acme Readme.lnk' 2>/dev/null | head -n 1)
  check "shortcut ${link#"$WINEPREFIX"/} to readme.txt" grep -qa 'readme.txt' "${link:-/nonexistent}"
  check "error.log records no failure" test ! -s "$app/error.log"
  check "INI entry [Main] Version=2.1" grep -qx $'Version=2.1\r' "$app/acme.ini"
  check "setup.log encoded (first byte a4)" \
    test "$(head -c 1 "$app/setup.log" 2>/dev/null | od -An -tx1 | tr -d ' ')" = a4
  local log
  log=$(python3 "$top/tools/demo/decode_setup_log.py" "$app/setup.log" 2>/dev/null || true)
  check "setup.log names the folder, the files, the key, the shared and the system file" \
    python3 -c 'import sys; log = sys.stdin.read(); sys.exit(not all(t in log for t in sys.argv[1:]))' \
    'C:\Acme Emu\Data' 'C:\Acme Emu\readme.txt' 'C:\Acme Emu\kept.dll' 'Software\Acme\Emu' \
    'C:\Acme Emu\acme.ini' $'HKLM,Software\\Acme\\Emu\nHKLM,Software\\Acme\n' \
    "[SHAREDFILES]"$'\n'"$shared" "[STDFILES]"$'\n''C:\windows\system32\acmesys.dll' <<<"$log"
  if [ $check_failures -ne 0 ]; then echo "setup.log as decoded:"; echo "$log" | sed 's/^/  /'; fi
  return $check_failures
}

# 3. The installation removed by the i686 uninstall.exe, silently: it ends
# with 3, as the shared file that nobody counts any more stays (only a person
# may let it go); its copy in the temporary folder removes uninstall.exe after
# it. The system file stays by design; the INI file and the key's parent,
# which the installation created, go.
silent_removal() {
  local app common shared status=0
  app=$(linux_path 'C:\Acme Emu')
  common=$(reg_data 32 'HKLM\Software\Microsoft\Windows\CurrentVersion' CommonFilesDir)
  shared="$common\Acme\acmeshared.dll"
  [ -f "$app/uninstall.exe" ] || { echo "  no installation to remove"; return 1; }
  (cd "$app" && timeout 120 "$WINE32" uninstall.exe /S </dev/null) || status=$?
  local i
  for i in $(seq 1 120); do
    [ -e "$app/uninstall.exe" ] || break
    sleep 1
  done
  check_failures=0
  check "uninstall.exe ended with 3, items left (got $status)" test "$status" -eq 3
  check "uninstall.exe removed after it ended" test ! -e "$app/uninstall.exe"
  local file
  for file in readme.txt replaced.dll kept.dll setup.log Data; do
    check "$file removed" test ! -e "$app/$file"
  done
  check "INI file the installation created removed" test ! -e "$app/acme.ini"
  check "HKLM\Software\Acme\Emu removed (32-bit view)" reg_key_missing 32 'HKLM\Software\Acme\Emu'
  check "its parent HKLM\Software\Acme removed (32-bit view)" reg_key_missing 32 'HKLM\Software\Acme'
  check "uninstall registration removed (32-bit view)" \
    reg_key_missing 32 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Emu'
  check "shared count gone from the 32-bit view" test -z "$(reg_data 32 "$shared_dlls" "$shared")"
  check "shared file kept by the silent removal" test -f "$(linux_path "$shared")"
  check "system file stays in SysWOW64" test -f "$WINEPREFIX/drive_c/windows/syswow64/acmesys.dll"
  check "shortcut removed" test -z "$(find "$WINEPREFIX/drive_c" -name 'Acme Readme.lnk' 2>/dev/null)"
  return $check_failures
}

# 4. The failure boxes: found, read and dismissed by the 64-bit driver, which
# also reads the whole exit code.
failure_box() {
  SETUP_I686_DIR=$(windows_path "$build32") \
    "$WINE" "$build64/tests/emulated_programs_tests.exe" --gtest_filter="$1" </dev/null | tr -d '\r'
}

scenario "critical-section guard (i686 thread_tests.exe)" critical_section_guard
scenario "unattended installation (i686 setup.exe, SetupType=1)" unattended_install
scenario "silent removal (i686 uninstall.exe /S)" silent_removal
scenario "launcher without a spreadsheet application (i686 vantra.exe)" \
  failure_box 'EmulatedVantra.*'
scenario "missing Setup.ini (i686 setup.exe)" failure_box 'EmulatedSetup.*'

total=$(( $(date +%s) - stage_start ))
echo
if [ ${#failed[@]} -eq 0 ]; then
  echo "test32: 5 scenarios passed in ${total} s"
else
  echo "test32: ${#failed[@]} of 5 scenarios failed in ${total} s: ${failed[*]}"
  exit 1
fi
