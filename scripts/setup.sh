#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12.
# Idempotent and quiet: only missing packages are fetched. Runs as root, or
# through sudo without a prompt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6 (Core, Gui, Widgets, Network, Sql, Concurrent, DBus, Svg, PrintSupport, Test, LinguistTools)
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-svg-dev libqt6sql6-sqlite qt6-translations-l10n qt6-qpa-plugins
  libgl-dev libegl-dev libvulkan-dev libxkbcommon-dev
  # X11 facilities behind the platform seams
  libxcb1-dev libx11-xcb-dev libxcb-randr0-dev libxcb-shm0-dev libxcb-xfixes0-dev
  libxcb-damage0-dev libxcb-composite0-dev libxcb-xtest0-dev libxcb-xinput-dev
  libxcb-keysyms1-dev libxcb-image0-dev libxcb-shape0-dev libxcb-res0-dev
  # PNG encoding (zlib); libpng only as the benchmarks' peer
  zlib1g-dev libpng-dev
  # OpenCV's template matching, only as the peer of the scrolling capture's overlap search
  libopencv-imgproc-dev
  # crash reports and secrets
  libunwind-dev libsodium-dev
  # SHA-256 on the processor's own instructions (digests of whole screens)
  libssl-dev
  # fonts for Chinese UI text
  fonts-noto-cjk fonts-noto-color-emoji
  # a desktop to run on when none is present, and tools the tests drive it with
  xvfb xauth openbox trayer xcompmgr xdotool x11-utils x11-apps x11-xserver-utils dbus-x11 dbus-daemon imagemagick
  # the accessibility bus the element functions read controls from (tests start their own)
  at-spi2-core libglib2.0-bin
  # a GTK program from Debian as the second toolkit the element tests act on
  gtk-3-examples
  # GTK dialogs and a GTK text editor the window, dialog and element tools act on, and a
  # terminal to run an MCP client in
  zenity mousepad xterm
  # another program reading the clipboard in the clipboard tests
  xclip
  # recording: H.264/AAC MP4 through FFmpeg's libraries; ffprobe reads the files back in tests
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  # recording: sound through PulseAudio; tests start their own daemon and drive it with pactl
  libpulse-dev pulseaudio pulseaudio-utils
  # tests and benchmarks
  libgtest-dev libbenchmark-dev sqlite3 hyperfine maim scrot poppler-utils
  # the accessibility client the element benchmark compares with
  python3-pyatspi
  # a small GTK 3 form (python3-gi) whose password fields the window-text tests read
  python3-gi gir1.2-gtk-3.0
  # the screenshot tool the hotkey and memory benchmarks compare with
  flameshot
  # barcodes in pinned images
  libzxing-dev
  # the barcode reader the QR benchmark compares with
  zbar-tools
  # local proxies for the network-proxy tests (HTTP with Basic auth, SOCKS5 with a password)
  tinyproxy microsocks
  # the local OCR engine program is built over Tesseract with English and Chinese models
  libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim
  # the tesseract command the OCR benchmark compares with
  tesseract-ocr
  # the fuzz targets of the parsers: clang with libFuzzer and the sanitizers, its
  # linker, and SQLite's header for the search-query target
  clang-16 libclang-rt-16-dev lld-16 libsqlite3-dev
  # the update tests: a certificate for their HTTPS server, and the revision the build
  # facts are read from; the update benchmark's peers (checks and downloads by hand)
  openssl git minisign curl
  # ZIP checks of the history export (unzip -t) and the ZIP benchmark's peer (zip -0)
  unzip zip
  # the release package: xz for its archive; the install test checks the menu entry
  # with freedesktop's own validator
  xz-utils desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

install_packages() {
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi
  echo "setup: installing $# package(s): $*"
  export DEBIAN_FRONTEND=noninteractive
  # One installer at a time, even when several builds start together.
  $SUDO flock /var/lock/vorpix-setup.lock sh -c '
    apt-get update -qq &&
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "$@" >/dev/null' sh "$@"
}

if [ ${#missing[@]} -gt 0 ]; then
  install_packages "${missing[@]}"
fi
# npm fetches the pinned icon set below: Debian's own unless the machine already has one.
if ! command -v npm >/dev/null; then
  install_packages nodejs npm
fi

# Further, project-local dependencies (fetched into third_party/, never committed).
for extra in "$here"/setup.d/*.sh; do
  [ -e "$extra" ] || continue
  bash "$extra"
done
