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

for link in "$prefix/bin/vorpix" "$prefix/bin/vorpix-mcp"; do
  # Only the links this installation made; a file of another program stays.
  if [ -L "$link" ] && case "$(readlink -- "$link")" in ../lib/vorpix/*) true ;; *) false ;; esac; then
    rm -f -- "$link"
  fi
done
rm -f -- "$prefix/share/applications/vorpix.desktop"
# The session's autostart entry and the image opener the program wrote for this user,
# when they start this installation.
for entry in "${XDG_CONFIG_HOME:-$HOME/.config}/autostart/vorpix.desktop" \
             "${XDG_DATA_HOME:-$HOME/.local/share}/applications/vorpix-image.desktop"; do
  if [ -f "$entry" ] && grep -qF -- "$here/vorpix" "$entry"; then
    rm -f -- "$entry"
  fi
done
for icon in "$prefix"/share/icons/hicolor/*/apps/vorpix.png; do
  [ -e "$icon" ] && rm -f -- "$icon"
done
rm -rf -- "$prefix/share/doc/vorpix"
rm -rf -- "$here"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
fi
say "Vorpix 已删除。" "Vorpix was removed."
