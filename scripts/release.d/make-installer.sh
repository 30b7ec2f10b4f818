#!/bin/sh
# Wraps an installed tree into the release package: the self-extracting installer
# Vorpix-Setup-v<version>-<platform>.run (the header installer.sh, then the tree as a
# tar.xz archive). Prints the package's path.
#
#   make-installer.sh <tree> <out-folder> [<version>]
#
# <tree> is what `cmake --install <build> --prefix <tree>` wrote; its
# lib/vorpix/package.txt gives the version and platform (a version given here is
# written into the package's copy instead). ELF files are stripped in the copy.
# VORPIX_PACKAGE_XZ_LEVEL (0-9, default 6) sets the compression.
set -eu

here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P)
[ $# -ge 2 ] || { echo "usage: make-installer.sh <tree> <out-folder> [<version>]" >&2; exit 1; }
tree=$1
out=$2
info=$tree/lib/vorpix/package.txt
[ -f "$info" ] || { echo "make-installer: $info is missing (not an installed tree)" >&2; exit 1; }
version=${3:-$(sed -n 's/^version=//p' "$info")}
platform=$(sed -n 's/^platform=//p' "$info")
case "$version" in
  [0-9]*.[0-9]*.[0-9]*) ;;
  *) echo "make-installer: not a version: $version" >&2; exit 1 ;;
esac
case "$version$platform" in
  *[!A-Za-z0-9._-]*) echo "make-installer: version or platform holds other characters: $version $platform" >&2; exit 1 ;;
esac
level=${VORPIX_PACKAGE_XZ_LEVEL:-6}

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir -p "$work/tree" "$out"
cp -a -- "$tree/." "$work/tree/"
printf 'version=%s\nplatform=%s\n' "$version" "$platform" > "$work/tree/lib/vorpix/package.txt"

elves=$(find "$work/tree/lib/vorpix" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF" && echo "$1"' sh {} \;)
if command -v strip >/dev/null 2>&1; then
  for f in $elves; do strip --strip-unneeded "$f"; done
fi

# The Debian packages the system must have: those of every library the programs and
# modules link, and those the program opens or reads while it runs (Qt's window-system
# and database plugins, FFmpeg and PulseAudio for recordings, the OCR models, the
# Chinese fonts).
depends="qt6-qpa-plugins libqt6sql6-sqlite libqt6svg6 libavformat59 libavcodec59 libavutil57 libswscale6
libswresample4 libpulse0 tesseract-ocr-eng tesseract-ocr-chi-sim fonts-noto-cjk"
if command -v dpkg >/dev/null 2>&1 && command -v readelf >/dev/null 2>&1; then
  # The libraries each file names itself (not those they bring along), where the
  # system's loader finds them, and the packages that own those files (one query).
  paths=$(for f in $elves; do
    ldd "$f" 2>/dev/null | awk -v needed=" $(readelf -d "$f" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')" \
      '$2 == "=>" && $3 ~ /^\// && index(needed, " " $1 " ") { print $3 }'
  done | sort -u)
  patterns=
  for lib in $paths; do patterns="$patterns */$(basename -- "$lib")"; done
  if [ -n "$patterns" ]; then
    owners=$(set -f; dpkg -S $patterns 2>/dev/null || true)
    for lib in $paths; do
      # The same file under /lib or /usr/lib, not another architecture's copy.
      owner=$(printf '%s\n' "$owners" | awk -v dir="$(basename -- "$(dirname -- "$lib")")" -v name="/$(basename -- "$lib")" '
        { p = $NF; n = split(p, part, "/") }
        n >= 2 && "/" part[n] == name && part[n - 1] == dir { sub(/:.*/, "", $1); print $1; exit }')
      [ -n "$owner" ] && depends="$depends $owner"
    done
  fi
fi
depends=$(printf '%s\n' $depends | sort -u | tr '\n' ' ' | sed 's/ $//')

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  mtime="@$SOURCE_DATE_EPOCH"
else
  mtime="@$(date +%s)"
fi
(cd "$work/tree" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="$mtime" -cf - .) \
  | xz -"$level" -T0 -c > "$work/payload.tar.xz"
sum=$(sha256sum "$work/payload.tar.xz" | cut -d' ' -f1)

name="Vorpix-Setup-v$version-$platform.run"
sed -e "s|@VERSION@|$version|g" -e "s|@PLATFORM@|$platform|g" -e "s|@PAYLOAD_SHA256@|$sum|g" \
    -e "s|@DEPENDS@|$depends|g" "$here/installer.sh" > "$work/$name"
cat "$work/payload.tar.xz" >> "$work/$name"
chmod 755 "$work/$name"
mv -f -- "$work/$name" "$out/$name"
printf '%s\n' "$out/$name"
