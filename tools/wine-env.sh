# Sourced by the scripts that run Windows programs of a build under wine64:
# a fresh prefix inside the build tree, a virtual screen, and a persistent
# wineserver warmed up before anything else starts.
#   wine_env_start <build folder> [prefix name]
#                                   sets WINEPREFIX (<build>/wineprefix unless
#                                   named), DISPLAY and friends
#   wine_env_screen <geometry>      the same prefix on a new virtual screen of
#                                   that size (for example 1536x1152x24)
#   wine_env_stop                   stops the server and the screen
#   wine_env_check_home             fails when a personal folder of the prefix
#                                   leads outside the build tree
# Every prefix has a home folder of its own beside it (<prefix>-home, HOME of
# its Wine), and its personal folders (Desktop, Documents, ...), which a new
# prefix links to the home folder, are made real folders inside the prefix:
# the shortcuts, files and folders the tests make and remove there never
# reach the home folder of whoever runs them.
# Wine takes the ANSI code page from the locale (LC_ALL, LANG) its processes
# start in, and one server serves a prefix: a run in another locale needs a
# prefix of its own.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

wine_env_start() {
  local build=$1
  export WINEPREFIX="$build/${2:-wineprefix}"
  # The build's wine-run.sh (CTest's emulator) runs in the same prefix.
  export SETUP_WINEPREFIX="$WINEPREFIX"
  export WINEDEBUG=-all
  # No offers to download Mono or Gecko: they would wait for a click forever.
  # No menu builder: Wine runs it whenever a program announces new file types
  # or shortcuts, and it writes menu entries and file associations into the
  # home folder of whoever runs the tests.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

  start_screen 1024x768x24

  rm -rf "$WINEPREFIX" "$WINEPREFIX-home"
  mkdir -p "$WINEPREFIX" "$WINEPREFIX-home"
  export HOME="$WINEPREFIX-home"
  WINE_ENV_TREE=$(cd "$build/.." && pwd)
  # The server must be persistent and must not hold anyone's output pipes:
  # start it, and every service it spawns, with all three streams on /dev/null.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  "$WINE" wineboot -i </dev/null >/dev/null 2>&1
  # There is no window manager on the virtual screen: Wine places, frames and
  # maximises the windows itself, as Windows does, instead of waiting for one.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
      rm -f "$link"
      mkdir -p "$link"
    fi
  done
  wine_env_check_home
  # The first boot leaves the service manager in a state where the COM service
  # (rpcss) never starts, so out-of-process COM servers fail: restart the
  # server on the finished prefix before anything runs.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_env_check_home() {
  local link target status=0
  for link in "$WINEPREFIX"/drive_c/users/*/* "$WINEPREFIX"/drive_c/users/*/*/*; do
    [ -L "$link" ] || continue
    target=$(readlink -f "$link")
    case "$target" in
      "$WINE_ENV_TREE"/*) ;;
      *)
        echo "wine-env: $link leads outside the build tree, to $target" >&2
        status=1
        ;;
    esac
  done
  return $status
}

# A virtual screen of that geometry on a free display number; sets DISPLAY.
start_screen() {
  local n
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
}

wine_env_screen() {
  wine_env_stop
  "$WINESERVER" -w >/dev/null 2>&1 || true
  start_screen "$1"
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
}
