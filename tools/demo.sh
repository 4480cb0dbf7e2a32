#!/usr/bin/env bash
# make demo: the sample package (examples/) installed by the x86_64 setup.exe
# under Wine on a fresh prefix and a virtual screen, driven page by page by
# tools/demo/demo_driver.exe, with a picture of every page, one contact
# sheet, and a list of what landed on the machine. Ends non-zero when a step
# fails.
#
#   DEMO_DISPLAY=:0 make demo   the same package on a real X display, to click
#                               through by hand; the listing follows when
#                               setup.exe ends.
#   DEMO_TARGET='C:\...'        the folder the driver types on the target page
#                               (default C:\Korvel Apps\Vantra).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/out/win64"
demo="$top/out/demo"
target=${DEMO_TARGET:-'C:\Korvel Apps\Vantra'}

"$top/tools/deps.sh"
"$top/tools/build.sh"

step() { printf '\n== %s\n' "$*"; }
fail() { echo "demo: $*" >&2; exit 1; }
# A Linux path as Wine sees it (drive Z: is the root of the file system).
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
# A path on the prefix's drive C: as a Linux path.
linux_path() { local p=${1#[Cc]:}; echo "$WINEPREFIX/drive_c${p//\\//}"; }

# setup.exe driven page by page with the screen at <dpi> (96 is 100 %, 144 is
# 150 %): a picture of every page in out/demo/<pictures>/ and a contact sheet.
drive_and_picture() {
  local dpi=$1 pictures="$demo/$2" sheet="$demo/$3"
  step "setup.exe driven page by page at $dpi DPI"
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
  mkdir -p "$pictures"
  "$WINE" "$build/demo/demo_driver.exe" install "$package_win" \
    "$(windows_path "$pictures")" "$target" </dev/null | tr -d '\r' ||
    fail "the driver could not go through the wizard (see ${pictures#$top/})"

  step "pictures: ${pictures#$top/}, contact sheet ${sheet#$top/}"
  for bmp in "$pictures"/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"
  done
  ls "$pictures"/*.png | sed "s|$top/||"
  # Labels need a font file; ImageMagick's default one is often missing.
  local font
  font=$(find /usr/share/fonts -name '*.ttf' -o -name '*.ttc' 2>/dev/null | sort | head -n 1)
  montage ${font:+-font "$font"} -pointsize 14 -label '%t' "$pictures"/*.png \
    -tile 4x -geometry 320x240+6+6 -background '#d0d0d0' "$sheet"
}

step "package: out/demo/package"
rm -rf "$demo"
# The author's two commands (examples/README.md) with the tool built natively;
# the sample's programs and its formula library come from the x86_64 build.
native="$top/out/native"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$native" --target setuppack -j "${JOBS:-2}" >/dev/null
setuppack="$native/setuppack/setuppack"
"$setuppack" check "$top/examples" --files "$build/examples" --programs "$build" ||
  fail "the sample package does not pass the check"
"$setuppack" build "$top/examples" "$demo/package" --files "$build/examples" \
  --programs "$build" || fail "setuppack could not build the package"
ls -l "$demo/package" | sed 1d

step "Wine: fresh prefix out/demo/wineprefix on a virtual screen"
# shellcheck source=tools/wine-env.sh
source "$top/tools/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start "$demo"
# Wine links the prefix's desktop to the Linux user's own one when it exists;
# the demo's shortcuts belong inside the prefix.
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/* | grep -v '/Public$' | head -n 1)
for folder in Desktop Documents; do
  if [ -L "$user_dir/$folder" ]; then rm "$user_dir/$folder" && mkdir "$user_dir/$folder"; fi
done

# A fresh prefix opens no document type; a person's machine opens text files
# with a text editor, which is what the finish page's readme box relies on.
"$WINE" reg add 'HKCR\.txt' /ve /d txtfile /f </dev/null >/dev/null 2>&1
"$WINE" reg add 'HKCR\txtfile\shell\open\command' /ve /d 'notepad.exe "%1"' /f \
  </dev/null >/dev/null 2>&1

package_win=$(windows_path "$demo/package")
if [ -n "${DEMO_DISPLAY:-}" ]; then
  step "setup.exe on $DEMO_DISPLAY: click through it by hand"
  # A real display has a window manager: let it frame the windows.
  "$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  (cd "$demo/package" && DISPLAY=$DEMO_DISPLAY "$WINE" setup.exe) || fail "setup.exe failed"
  target=$("$WINE" reg query 'HKLM\Software\Korvel\Vantra' /v kwoAppDir 2>/dev/null |
           tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p' || true)
  [ -n "$target" ] || fail "nothing was installed"
else
  drive_and_picture 96 pictures contact-sheet.png
fi

app=$(linux_path "$target")
step "files under $target"
[ -d "$app" ] || fail "the target folder $target does not exist"
(cd "$app" && find . -type f -printf '%10s  %P\n' | sort -k2)
step "shared and system files"
for file in 'C:\Program Files\Common Files\Korvel\vantrafx.dll' 'C:\windows\system32\vantrafx.dll'; do
  path=$(linux_path "$file")
  [ -f "$path" ] || fail "$file is missing"
  printf '%10s  %s\n' "$(stat -c %s "$path")" "$file"
done

step "registry"
for key in 'HKLM\Software\Korvel\Vantra' 'HKCU\Software\Korvel\Vantra\Settings' \
           'HKCR\.vnt' 'HKCR\Vantra.Workbook' \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantra'; do
  "$WINE" reg query "$key" /s </dev/null | tr -d '\r' | sed '/^$/d' || fail "no registry key $key"
done
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' </dev/null |
  tr -d '\r' | grep -i vantrafx || fail "no shared-DLL counts for vantrafx.dll"

step "shortcuts"
"$WINE" "$build/demo/demo_driver.exe" shortcuts </dev/null | tr -d '\r' | tee "$demo/shortcuts.txt"
grep -q 'Korvel Vantra\\Vantra.lnk' "$demo/shortcuts.txt" || fail "no Start menu shortcut"
if [ -z "${DEMO_DISPLAY:-}" ]; then
  grep -q 'Desktop\\Vantra.lnk' "$demo/shortcuts.txt" || fail "no desktop shortcut"
  ! grep -q 'Quick Launch\\Vantra.lnk' "$demo/shortcuts.txt" ||
    fail "a Quick Launch shortcut, although the driver said no"
fi

step "INI entries: $target\\vantra.ini"
[ -f "$app/vantra.ini" ] || fail "vantra.ini is missing"
tr -d '\r' <"$app/vantra.ini"

step "program run after installation: $target\\firstrun.txt"
[ -f "$app/firstrun.txt" ] || fail "the after-install program left no firstrun.txt"
tr -d '\r' <"$app/firstrun.txt"

step "setup.log (decoded)"
[ -f "$app/setup.log" ] || fail "setup.log is missing"
python3 "$top/tools/demo/decode_setup_log.py" "$app/setup.log"

step "removal: $target\\uninstall.exe /S"
# The installed uninstaller reads setup.log, removes what it names and then
# itself; its exit code says how it went: 0 everything removed, 3 items left
# (without questions it keeps a shared DLL that no product counts any more).
status=0
"$WINE" "$target\\uninstall.exe" /S </dev/null || status=$?
echo "uninstall.exe ended with $status"
for i in $(seq 1 50); do [ -d "$app" ] || break; sleep 0.2; done
if [ -d "$app" ]; then
  echo "left in $target:"; (cd "$app" && find . -printf '  %P\n' | sed '/^  $/d')
  fail "the application folder is still there"
fi
echo "$target is gone"
for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantra' \
           'HKLM\Software\Korvel' 'HKCU\Software\Korvel'; do
  "$WINE" reg query "$key" </dev/null >/dev/null 2>&1 && fail "$key is still there"
  echo "$key is gone"
done
# What the removal keeps on purpose: a system file, and without questions the
# shared DLL that no product counts any more.
for file in 'C:\Program Files\Common Files\Korvel\vantrafx.dll' 'C:\windows\system32\vantrafx.dll'; do
  if [ -f "$(linux_path "$file")" ]; then echo "kept on purpose: $file"; fi
done
[ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "uninstall.exe reported $status"

if [ -z "${DEMO_DISPLAY:-}" ]; then
  # The same wizard on a screen scaled to 150 %, installed and removed again:
  # a screen half as large again, so that the pictures compare one to one.
  wine_env_screen 1536x1152x24
  drive_and_picture 144 pictures-144 contact-sheet-144.png
  "$WINE" "$target\\uninstall.exe" /S </dev/null || true
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f \
    </dev/null >/dev/null 2>&1
fi

step "demo: done"
