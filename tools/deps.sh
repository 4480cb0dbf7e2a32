#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, and fetches
# the zlib source package that minizip is built from. Idempotent: quick when all
# is already there.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
srcdir="$top/out/deps"

packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  mingw-w64-x86-64-dev mingw-w64-i686-dev
  libz-mingw-w64-dev
  googletest cmake make g++ python3 zlib1g-dev
  osslsigncode openssl
  zip p7zip-full libarchive-tools
  clang libclang-rt-14-dev
  wine wine64
  xvfb xauth x11-apps imagemagick
  fonts-wqy-microhei locales
  dpkg-dev bzip2
  qemu-user-static
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

need_src=0
[ -f "$srcdir/zlib/contrib/minizip/unzip.c" ] || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  # Debian's zlib source package carries minizip; apt needs a deb-src entry for it.
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ \
     && ! grep -qs '^deb-src' /etc/apt/sources.list 2>/dev/null; then
    as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  as_root apt-get update -qq
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ $need_src -eq 1 ]; then
  echo "deps: fetching the zlib source package (minizip)"
  rm -rf "$srcdir/download" "$srcdir/zlib"
  mkdir -p "$srcdir/download"
  (cd "$srcdir/download" && apt-get source --download-only -qq zlib >/dev/null)
  tarball=$(ls "$srcdir"/download/zlib_*.orig.tar.* | head -n 1)
  mkdir -p "$srcdir/zlib"
  tar -xf "$tarball" -C "$srcdir/zlib" --strip-components=1
  rm -rf "$srcdir/download"
fi
# The double-byte tests run Wine in a Chinese locale: its ANSI code page (936)
# follows the locale, which has to exist.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  echo "deps: generating the zh_CN.UTF-8 locale"
  as_root localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
# The 32-bit stage (make test32) runs the i686 build by emulation: qemu runs
# Debian's 32-bit Wine, unpacked from its packages into a sysroot of the build
# tree. Nothing is installed among the system's own i386 packages.
emu32_setup() {
  local root="$srcdir/i386" sysroot="$srcdir/i386/sysroot"
  # The kernel starts 32-bit ELF programs through qemu. The F flag opens the
  # interpreter once, at registration, so it works inside any root as well.
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    echo "deps: mounting binfmt_misc"
    as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    echo "deps: registering qemu-i386-static for 32-bit x86 programs"
    local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" |
      as_root tee /proc/sys/fs/binfmt_misc/register >/dev/null
  fi

  [ -f "$root/ready" ] && return 0
  echo "deps: 32-bit Wine for the emulated stage (out/deps/i386, downloaded once)"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    as_root apt-get update -qq
  fi
  # Wine's 32-bit half, the X libraries it loads at run time, and everything
  # they depend on, as apt resolves it.
  local wanted=(wine32:i386 libwine:i386 libxrender1:i386 libxrandr2:i386 libxi6:i386
                libxcursor1:i386 libxinerama1:i386 libxcomposite1:i386 libxfixes3:i386
                libxxf86vm1:i386)
  local closure
  closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
              --no-breaks --no-replaces --no-enhances "${wanted[@]}" |
            grep -E '^[a-z0-9][^ <>]*:i386$' | sort -u)
  rm -rf "$root"
  mkdir -p "$root/debs" "$sysroot"
  # apt downloads as its own user where it may write.
  if id _apt >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then chown _apt "$root/debs"; fi
  # shellcheck disable=SC2086
  (cd "$root/debs" && apt-get download -qq $closure >/dev/null)
  local deb
  for deb in "$root"/debs/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
  done
  # The sysroot's own loader cache, or the 32-bit Wine finds no FreeType.
  mkdir -p "$sysroot/etc/ld.so.conf.d"
  echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
  ldconfig -r "$sysroot"
  # Each loader starts the other one from its own folder: the 32-bit loader
  # the 64-bit one for the prefix's 64-bit programs (explorer.exe among them),
  # and a 64-bit test driver started from here the 32-bit one for the programs
  # under test. A copy, not a link: the folder is the one of the real file. It
  # finds the system's 64-bit Wine through the link beside it.
  cp /usr/lib/wine/wine64 "$sysroot/usr/lib/wine/wine64"
  mkdir -p "$sysroot/usr/lib/x86_64-linux-gnu"
  ln -sfn /usr/lib/x86_64-linux-gnu/wine "$sysroot/usr/lib/x86_64-linux-gnu/wine"
  echo "$(ls "$root"/debs/*.deb | wc -l) packages" >"$root/ready"
  rm -rf "$root/debs"
  echo "deps: 32-bit Wine ready ($(cat "$root/ready"), $(du -sh "$root" | cut -f1))"
}
emu32_setup

echo "deps: ready"
