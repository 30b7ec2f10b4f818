#!/bin/sh
# Removes the Vorpix installation this script belongs to (it lies in
# <prefix>/lib/vorpix/uninstall): the program's folder, its links in <prefix>/bin, its
# menu entry, icons and licence texts, and the autostart and image-opener entries that
# start it. The user's settings, history, captures and recordings stay where they are.
#
#   <prefix>/lib/vorpix/uninstall [--yes]
set -eu

here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd -P)
prefix=$(CDPATH= cd -- "$here/../.." && pwd -P)

case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
  zh*) zh=1 ;;
  *) zh= ;;
esac
say() { if [ -n "$zh" ]; then printf '%s\n' "$1"; else printf '%s\n' "$2"; fi; }

if [ "$(basename -- "$here")" != vorpix ] || [ ! -f "$here/package.txt" ]; then
  say "vorpix-uninstall: 这里不是 Vorpix 的安装目录：$here" \
      "vorpix-uninstall: this is not a Vorpix installation: $here" >&2
  exit 1
fi

if [ "${1:-}" != --yes ]; then
  say "将从 $prefix 删除 Vorpix（你的设置、历史、截图和录像不会删除）。" \
      "This removes Vorpix from $prefix (your settings, history, captures and recordings stay)."
  if [ -t 0 ]; then
    printf '%s' "$(say '继续吗？[y/N] ' 'Continue? [y/N] ')"
    read -r answer || answer=
    case "$answer" in y|Y|yes|YES) ;; *) exit 1 ;; esac
  else
    say "没有终端可以确认：加上 --yes 再运行。" "No terminal to confirm on: run it again with --yes." >&2
    exit 1
  fi
fi

# Only what an installation puts there, each by its own path, and never through a link:
# a folder on the way that is a link (to anywhere) keeps what lies behind it.
no_link_on_the_way() {
  rest=${1#"$prefix"/}
  path=$prefix
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    case "$rest" in */*) rest=${rest#*/} ;; *) rest= ;; esac
    path=$path/$part
    [ -n "$rest" ] || return 0
    [ ! -L "$path" ] || return 1
  done
}
remove_file() {
  no_link_on_the_way "$1" && { [ -f "$1" ] || [ -L "$1" ]; } && rm -f -- "$1"
  return 0
}
remove_folder() {
  no_link_on_the_way "$1" && [ -d "$1" ] && [ ! -L "$1" ] && rm -rf -- "$1"
  return 0
}

for link in "$prefix/bin/vorpix" "$prefix/bin/vorpix-mcp"; do
  # Only the links this installation made; a file of another program stays.
  if [ -L "$link" ] && case "$(readlink -- "$link")" in ../lib/vorpix/*) true ;; *) false ;; esac; then
    remove_file "$link"
  fi
done
remove_file "$prefix/share/applications/vorpix.desktop"
# The session's autostart entry and the image opener the program wrote for this user,
# when they start this installation.
for entry in "${XDG_CONFIG_HOME:-$HOME/.config}/autostart/vorpix.desktop" \
             "${XDG_DATA_HOME:-$HOME/.local/share}/applications/vorpix-image.desktop"; do
  if [ -f "$entry" ] && [ ! -L "$entry" ] && grep -qF -- "$here/vorpix" "$entry"; then
    rm -f -- "$entry"
  fi
done
for size in 16 22 24 32 48 64 128 256 512; do
  remove_file "$prefix/share/icons/hicolor/${size}x$size/apps/vorpix.png"
done
remove_folder "$prefix/share/doc/vorpix"
# What an interrupted install left beside the program's folder.
for left in "$prefix"/lib/.vorpix-install.* "$prefix"/lib/.vorpix-old.*; do
  remove_folder "$left"
done
rm -rf -- "$here"
# The menu's cache of file types: rebuilt without the entry, or gone with the last entry
# it listed.
applications=$prefix/share/applications
if no_link_on_the_way "$applications/mimeinfo.cache" && [ -d "$applications" ] && [ ! -L "$applications" ]; then
  if ls "$applications"/*.desktop >/dev/null 2>&1; then
    if command -v update-desktop-database >/dev/null 2>&1; then
      update-desktop-database -q "$applications" 2>/dev/null || true
    fi
  else
    remove_file "$applications/mimeinfo.cache"
  fi
fi
say "Vorpix 已删除。" "Vorpix was removed."
