#!/bin/sh
# Vorpix @VERSION@ for Linux (@PLATFORM@): a self-extracting installer for one user,
# without root. Made by scripts/release.d/make-installer.sh: this script, then a line
# that ends it, then the program's files as a tar.xz archive.
#
#   sh Vorpix-Setup-v@VERSION@-@PLATFORM@.run [--silent] [--prefix <folder>]
#
#   --prefix <folder>      where to install (default ~/.local): the program goes to
#                          <folder>/lib/vorpix, its links to <folder>/bin, its menu
#                          entry and icons to <folder>/share
#   --silent               ask nothing (the program's own update runs it so)
#   --restart-after <pid>  once that process (the running Vorpix) has ended, start the
#                          installed version
#   --allow-downgrade      replace a newer installed version
#   --version              print the version and exit
#
# Exit codes: 0 installed, 1 usage or another failure, 2 the package is damaged,
# 3 a newer version is installed, 4 libraries are missing, 5 the folder is not writable,
# 6 the package is for another processor.
set -u
umask 022

VERSION='@VERSION@'
PLATFORM='@PLATFORM@'
PAYLOAD_SHA256='@PAYLOAD_SHA256@'
# The Debian packages the program's libraries and the OCR engine's models come from.
DEPENDS='@DEPENDS@'
MARKER='__VORPIX_PAYLOAD_BELOW__'

case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
  zh*) zh=1 ;;
  *) zh= ;;
esac
# say <Chinese> <English>: one line in the user's language.
say() { if [ -n "$zh" ]; then printf '%s\n' "$1"; else printf '%s\n' "$2"; fi; }
stamp() { date '+%Y-%m-%d %H:%M:%S'; }
# The log of a silent run (the program's update keeps it beside the package).
log() { [ -z "$silent" ] || printf '[%s] %s\n' "$(stamp)" "$*"; }

silent=
prefix=
restart_after=
allow_downgrade=
while [ $# -gt 0 ]; do
  case "$1" in
    --silent) silent=1 ;;
    --prefix) [ $# -ge 2 ] || { say "--prefix 后面要跟目录" "--prefix needs a folder" >&2; exit 1; }
              prefix=$2; shift ;;
    --prefix=*) prefix=${1#--prefix=} ;;
    --restart-after) [ $# -ge 2 ] || { say "--restart-after 后面要跟进程号" "--restart-after needs a process id" >&2; exit 1; }
                     restart_after=$2; shift ;;
    --allow-downgrade) allow_downgrade=1 ;;
    --version) printf 'Vorpix %s (%s)\n' "$VERSION" "$PLATFORM"; exit 0 ;;
    -h|--help) sed -n '2,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) say "不认识的选项：$1（--help 列出选项）" "Unknown option: $1 (--help lists the options)" >&2; exit 1 ;;
  esac
  shift
done
case "$restart_after" in
  ''|*[!0-9]*) [ -z "$restart_after" ] || { say "进程号不对：$restart_after" "Not a process id: $restart_after" >&2; exit 1; } ;;
esac

if [ -z "$prefix" ]; then
  [ -n "${HOME:-}" ] || { say "没有 HOME，请用 --prefix 指定安装目录" "HOME is not set: name the folder with --prefix" >&2; exit 1; }
  prefix=$HOME/.local
fi
case "$prefix" in
  /*) ;;
  *) prefix=$(pwd)/$prefix ;;
esac
# The menu entry names the program by its path; these characters cannot be written there.
case "$prefix" in
  *'"'*|*'`'*|*'$'*|*'\'*|*'
'*) say "安装目录里不能有 \" \` \$ \\ 或换行：$prefix" "The folder may not hold \" \` \$ \\ or a line break: $prefix" >&2; exit 1 ;;
esac
program_dir=$prefix/lib/vorpix

# After a failed update the version that ran before starts again: nobody is left
# without the program they had.
restart_old() {
  [ -n "$restart_after" ] || return 0
  wait_for_exit
  if [ -x "$program_dir/vorpix" ]; then
    log "starting the installed version again"
    start_program
  fi
}
# fail <code> <Chinese> <English> [<detail>]: says why, and for the program's update leaves
# the code and the detail (a version, a folder, library names) beside the package, where
# the program that starts again finds them and tells the user.
fail() {
  code=$1
  say "$2" "$3" >&2
  log "install failed ($code): $3"
  if [ -n "$restart_after" ]; then
    printf 'code=%s\ndetail=%s\n' "$code" "${4:-}" > "$(dirname -- "$0")/install-failed.txt" 2>/dev/null || true
  fi
  restart_old
  exit "$code"
}
wait_for_exit() {
  [ -n "$restart_after" ] || return 0
  tries=0
  while kill -0 "$restart_after" 2>/dev/null && [ "$tries" -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}
start_program() {
  # Detached from this script and its terminal; "--relaunch" waits until the old
  # instance has let go of the single-instance lock.
  if command -v setsid >/dev/null 2>&1; then
    setsid "$program_dir/vorpix" --relaunch </dev/null >/dev/null 2>&1 &
  else
    nohup "$program_dir/vorpix" --relaunch </dev/null >/dev/null 2>&1 &
  fi
}

log "Vorpix $VERSION ($PLATFORM) installer · prefix $prefix${restart_after:+ · restart after $restart_after}"

machine=$(uname -m)
case "$machine" in
  x86_64|amd64) machine=x86_64 ;;
  aarch64|arm64) machine=arm64 ;;
esac
[ "linux-$machine" = "$PLATFORM" ] \
  || fail 6 "这个安装包是给 $PLATFORM 的，这台电脑是 linux-$machine" "This package is for $PLATFORM; this computer is linux-$machine" \
          "linux-$machine"

# The archive begins after the marker line.
skip=$(awk -v m="$MARKER" '$0 == m { print NR + 1; exit }' "$0")
[ -n "$skip" ] || fail 2 "安装包已损坏（找不到其中的文件），请重新下载" "The package is damaged (its files are missing); download it again"
if command -v sha256sum >/dev/null 2>&1; then
  actual=$(tail -n "+$skip" "$0" | sha256sum | cut -d' ' -f1)
  [ "$actual" = "$PAYLOAD_SHA256" ] || fail 2 "安装包已损坏（校验值不符），请重新下载" "The package is damaged (checksum mismatch); download it again"
fi

installed=
if [ -f "$program_dir/package.txt" ]; then
  installed=$(sed -n 's/^version=//p' "$program_dir/package.txt" | head -n 1)
fi
if [ -n "$installed" ] && [ "$installed" != "$VERSION" ] && [ -z "$allow_downgrade" ]; then
  newest=$(printf '%s\n%s\n' "$installed" "$VERSION" | sort -V | tail -n 1)
  if [ "$newest" = "$installed" ]; then
    fail 3 "$prefix 里已装了更新的 Vorpix $installed，没有装 $VERSION（要换回旧版请加 --allow-downgrade）" \
           "A newer Vorpix ($installed) is installed in $prefix; $VERSION was not installed (add --allow-downgrade to go back)" \
           "$installed"
  fi
fi

if [ -z "$silent" ] && [ -t 0 ]; then
  if [ -n "$installed" ]; then
    say "将把 $prefix 里的 Vorpix $installed 换成 $VERSION。" "This replaces Vorpix $installed in $prefix with $VERSION."
  else
    say "将把 Vorpix $VERSION 装到 $prefix。" "This installs Vorpix $VERSION into $prefix."
  fi
  printf '%s' "$(say '继续吗？[Y/n] ' 'Continue? [Y/n] ')"
  read -r answer || answer=
  case "$answer" in ''|y|Y|yes|YES) ;; *) exit 1 ;; esac
fi

mkdir -p "$prefix/lib" "$prefix/bin" "$prefix/share/applications" 2>/dev/null \
  && [ -w "$prefix/lib" ] && [ -w "$prefix/bin" ] && [ -w "$prefix/share/applications" ] \
  || fail 5 "无法写入 $prefix（这个安装包按用户安装，不需要 root；用 --prefix 换一个你能写的目录）" \
            "Cannot write to $prefix (this package installs for one user without root; choose a folder you can write with --prefix)" \
            "$prefix"

# What an installer that was stopped left in lib/: its unpacked package and the
# version it had moved aside, each named after the process that made it. Once that
# process is gone (a name without one, of older installers: once it is an hour old), a
# version moved aside with nothing in its place goes back, and the rest is removed.
clean_leftovers() {
  for left in "$prefix"/lib/.vorpix-old.* "$prefix"/lib/.vorpix-install.*; do
    [ -d "$left" ] && [ ! -L "$left" ] || continue
    owner=${left##*/.vorpix-}
    owner=${owner#install.}
    owner=${owner#old.}
    owner=${owner%%.*}
    case "$owner" in
      ''|*[!0-9]*) [ -n "$(find "$left" -maxdepth 0 -mmin +60 2>/dev/null)" ] || continue ;;
      *) [ "$owner" != $$ ] && ! kill -0 "$owner" 2>/dev/null || continue ;;
    esac
    case "$left" in
      */.vorpix-old.*)
        if [ ! -e "$program_dir" ] && [ ! -L "$program_dir" ] && [ -x "$left/vorpix" ] \
           && mv -- "$left" "$program_dir"; then
          log "put back the version an interrupted install had moved aside"
          continue
        fi ;;
    esac
    log "removing what an interrupted install left: $left"
    rm -rf -- "$left"
  done
}
clean_leftovers

work=$(mktemp -d "$prefix/lib/.vorpix-install.$$.XXXXXX") \
  || fail 5 "无法在 $prefix/lib 里建临时目录" "Cannot make a temporary folder in $prefix/lib" "$prefix/lib"
trap 'rm -rf -- "$work"' EXIT
trap 'exit 1' HUP INT TERM

# The files are this user's with the usual modes, whoever runs this and whatever the
# archive says of owners and modes: no set-id bits, nothing writable by others.
tail -n "+$skip" "$0" | tar --no-same-owner --no-same-permissions -xJf - -C "$work" 2>"$work/.tar-errors" \
  || fail 2 "安装包无法解开：$(head -c 300 "$work/.tar-errors")" "The package cannot be unpacked: $(head -c 300 "$work/.tar-errors")"
chmod -R a-st,u=rwX,go=rX "$work" 2>/dev/null \
  || fail 2 "安装包里的文件权限无法设置" "The modes of the package's files cannot be set"
[ -x "$work/lib/vorpix/vorpix" ] || fail 2 "安装包里没有程序，请重新下载" "The package holds no program; download it again"

# Every library the programs and modules need must be on this system already: the
# package installs for one user and cannot add system packages.
missing=
if command -v ldd >/dev/null 2>&1; then
  for file in "$work"/lib/vorpix/vorpix "$work"/lib/vorpix/vorpix-mcp "$work"/lib/vorpix/ocr/* "$work"/lib/vorpix/*.so; do
    [ -f "$file" ] || continue
    for lib in $(ldd "$file" 2>/dev/null | awk '/=> not found/ { print $1 }'); do
      case " $missing " in *" $lib "*) ;; *) missing="$missing $lib" ;; esac
    done
  done
fi
if [ -n "$missing" ]; then
  fail 4 "缺少这些库：$missing
请先（用管理员权限）装上 Vorpix 需要的软件包，再运行这个安装包：
  sudo apt-get install $DEPENDS" \
         "These libraries are missing:$missing
Install the packages Vorpix needs (as administrator), then run this package again:
  sudo apt-get install $DEPENDS" \
         "${missing# }"
fi

# The menu entry names the program by its installed path.
desktop=$work/share/applications/vorpix.desktop
if [ -f "$desktop" ]; then
  exec_path=$program_dir/vorpix
  case "$exec_path" in
    *[!A-Za-z0-9/._+-]*) exec_arg="\"$exec_path\"" ;;
    *) exec_arg=$exec_path ;;
  esac
  awk -v try="$exec_path" -v run="$exec_arg" '
    /^TryExec=/ { print "TryExec=" try; next }
    /^Exec="/ { sub(/^Exec="[^"]*"/, ""); print "Exec=" run $0; next }
    /^Exec=/ { sub(/^Exec=[^ ]+/, ""); print "Exec=" run $0; next }
    { print }' "$desktop" > "$desktop.new" && mv -f -- "$desktop.new" "$desktop" \
    || fail 1 "无法写菜单项" "Cannot write the menu entry"
fi

# Exchanges two folders in one step (renameat2 with RENAME_EXCHANGE, through perl, which
# every Debian system has): whenever this script is stopped, the program's folder holds
# one whole version, the old or the new.
exchange() {
  case "$machine" in
    x86_64) nr=316 ;;
    arm64) nr=276 ;;
    *) return 1 ;;
  esac
  command -v perl >/dev/null 2>&1 || return 1
  perl -e 'exit(syscall($ARGV[0] + 0, -100, $ARGV[1], -100, $ARGV[2], 2) == 0 ? 0 : 1)' "$nr" "$1" "$2" 2>/dev/null
}

# The old program keeps running from its files until it quits. The new folder takes
# the old one's place in one exchange, and the old one (now in the unpacked folder)
# goes with it. Where the file system cannot exchange, two renames do, and a later
# install puts back a version an interrupted one had moved aside.
wait_for_exit
if [ ! -e "$program_dir" ] && [ ! -L "$program_dir" ]; then
  mv -- "$work/lib/vorpix" "$program_dir" || fail 5 "无法写入 $program_dir" "Cannot write $program_dir" "$program_dir"
elif ! exchange "$work/lib/vorpix" "$program_dir"; then
  old=$prefix/lib/.vorpix-old.$$
  mv -- "$program_dir" "$old" || fail 5 "无法替换 $program_dir" "Cannot replace $program_dir" "$program_dir"
  if ! mv -- "$work/lib/vorpix" "$program_dir"; then
    mv -- "$old" "$program_dir"
    fail 5 "无法写入 $program_dir" "Cannot write $program_dir" "$program_dir"
  fi
  rm -rf -- "$old"
fi

for name in vorpix vorpix-mcp; do
  ln -sfn "../lib/vorpix/$name" "$prefix/bin/$name"
done
mkdir -p "$prefix/share/icons" "$prefix/share/doc"
cp -R "$work/share/icons/hicolor" "$prefix/share/icons/" 2>/dev/null || true
rm -rf -- "$prefix/share/doc/vorpix"
cp -R "$work/share/doc/vorpix" "$prefix/share/doc/" 2>/dev/null || true
[ -f "$desktop" ] && cp -f -- "$desktop" "$prefix/share/applications/vorpix.desktop"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" 2>/dev/null || true
fi

log "installed Vorpix $VERSION into $program_dir"
say "Vorpix $VERSION 已装到 $prefix。启动：$prefix/bin/vorpix（或在应用菜单里找 Vorpix）；卸载：$program_dir/uninstall" \
    "Vorpix $VERSION is installed in $prefix. Start it with $prefix/bin/vorpix (or from the applications menu); remove it with $program_dir/uninstall"
if [ -n "$restart_after" ]; then
  start_program
  log "started $program_dir/vorpix --relaunch"
fi
exit 0
__VORPIX_PAYLOAD_BELOW__
