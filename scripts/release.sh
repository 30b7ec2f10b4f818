#!/usr/bin/env bash
# Builds a release of Vorpix for Linux from a clean tree and signs it:
#
#   scripts/release.sh [--out <folder>] [--base-url <url>] [--notes <file>] [--test-key]
#
# From the committed revision (HEAD, checked out afresh: nothing uncommitted or
# untracked goes in; the tree must have no uncommitted changes), with the pinned outside components
# (scripts/setup.d), in a Release build of its own that ignores the development
# overrides (VORPIX_RELEASE_BUILD), it writes into <folder> (default _release/):
#
#   Vorpix-Setup-v<version>-<platform>.run            the installer for one user, no root
#   Vorpix-Setup-v<version>-<platform>.run.minisig    its signature
#   Vorpix-portable-v<version>-<platform>.tar.xz      the portable folder (portable.ini)
#   Vorpix-portable-v<version>-<platform>.tar.xz.minisig
#   update.json                                       the update manifest for <platform>
#
# Signing: the minisign secret key comes from the file VORPIX_SIGNING_KEY_FILE names
# (outside this repository) or from VORPIX_SIGNING_KEY (the key file's text); its
# password, if it has one, from VORPIX_SIGNING_KEY_PASSWORD. Each signature's trusted
# comment names its file and version ("file:<name> version:<version>"), which the
# program checks. A key other than the one built into the program is refused unless
# --test-key is given (packages that installed programs will refuse, for tests).
#
# --base-url: where the files will be served (the manifest's "download_url" is that
# folder joined with the package's name); default the product's download folder of
# the platform. --notes: a file with the release notes for the manifest.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
out="$root/_release"
base_url=""
notes_file=""
test_key=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift ;;
    --base-url) base_url="$2"; shift ;;
    --notes) notes_file="$2"; shift ;;
    --test-key) test_key=1 ;;
    -h|--help) sed -n '2,29s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "release: unknown option $1 (--help lists them)" >&2; exit 1 ;;
  esac
  shift
done
mkdir -p "$out"
out="$(cd "$out" && pwd -P)"

for tool in git cmake ninja minisign xz sha256sum python3; do
  command -v "$tool" >/dev/null || { echo "release: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

# The signing key, never from the repository.
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
chmod 700 "$work"
key="$work/release.key"
if [ -n "${VORPIX_SIGNING_KEY_FILE:-}" ]; then
  keyfile="$(readlink -f -- "$VORPIX_SIGNING_KEY_FILE")"
  [ -f "$keyfile" ] || { echo "release: VORPIX_SIGNING_KEY_FILE names no file: $VORPIX_SIGNING_KEY_FILE" >&2; exit 1; }
  case "$keyfile/" in
    "$root"/*) echo "release: the signing key lies inside the repository ($keyfile); keep it outside" >&2; exit 1 ;;
  esac
  install -m 600 -- "$keyfile" "$key"
elif [ -n "${VORPIX_SIGNING_KEY:-}" ]; then
  (umask 077 && printf '%s\n' "$VORPIX_SIGNING_KEY" > "$key")
else
  echo "release: no signing key (set VORPIX_SIGNING_KEY_FILE to a minisign secret key outside the repository," \
       "or VORPIX_SIGNING_KEY to its text)" >&2
  exit 1
fi
sign() { # sign <file> <trusted comment>
  printf '%s\n' "${VORPIX_SIGNING_KEY_PASSWORD:-}" \
    | minisign -S -s "$key" -m "$1" -x "$1.minisig" -t "$2" >/dev/null
}

# A clean tree: a checkout of the committed revision of its own (the build facts name
# the revision), nothing untracked or ignored in it.
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "release: the tree has uncommitted changes; commit them first (a release is built from HEAD)" >&2
  exit 1
fi
revision="$(git -C "$root" rev-parse HEAD)"
src="$work/src"
git clone --quiet --shared --no-checkout "$root" "$src"
git -C "$src" checkout --quiet --detach "$revision"
version="$(sed -n 's/^project(Vorpix VERSION \([0-9][0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
echo "release: Vorpix $version from ${revision:0:7}"
# The build's date is the revision's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct HEAD)}"

# The pinned outside components the build places beside the program.
bash "$src/scripts/setup.d/gifski.sh"
bash "$src/scripts/setup.d/lucide.sh"

build="$work/build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORPIX_RELEASE_BUILD=ON \
  -DVORPIX_BUILD_TESTS=OFF -DVORPIX_BUILD_BENCH=OFF -DVORPIX_FUZZ=OFF >/dev/null
cmake --build "$build" -j "${VORPIX_JOBS:-$(nproc)}"
platform="$(sed -n 's/^VORPIX_PACKAGE_PLATFORM:INTERNAL=//p' "$build/CMakeCache.txt")"
stage="$work/stage"
cmake --install "$build" --prefix "$stage" --strip >/dev/null

package="$(sh "$src/scripts/release.d/make-installer.sh" "$stage" "$work/out" "$version")"
name="$(basename -- "$package")"
portable_name="Vorpix-portable-v$version-$platform.tar.xz"
mkdir -p "$work/portable/Vorpix"
cp -a -- "$stage/lib/vorpix/." "$work/portable/Vorpix/"
rm -f -- "$work/portable/Vorpix/uninstall"
: > "$work/portable/Vorpix/portable.ini"
(cd "$work/portable" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -cf - Vorpix) \
  | xz -6 -T0 -c > "$work/out/$portable_name"

sign "$work/out/$name" "file:$name version:$version"
sign "$work/out/$portable_name" "file:$portable_name version:$version"

# The packages must pass the check the installed programs make.
pub="$work/release.pub"
printf '%s\n' "${VORPIX_SIGNING_KEY_PASSWORD:-}" | minisign -R -s "$key" -p "$pub" >/dev/null
minisign -V -q -p "$pub" -m "$work/out/$name"
minisign -V -q -p "$pub" -m "$work/out/$portable_name"
built_in="$(grep -A3 'kBuiltInPublicKey\[\] =' "$src/src/update/updateservice_signature.cpp" \
  | sed -n 's/^ *"\([A-Za-z0-9+\/=]*\)";\{0,1\}$/\1/p' | tr -d '\n' | base64 -d | sed -n 2p)"
if [ "$(sed -n 2p "$pub")" != "$built_in" ]; then
  if [ -z "$test_key" ]; then
    echo "release: the signing key is not the one the program trusts; installed programs would refuse these" \
         "packages (--test-key signs with it anyway, for tests)" >&2
    exit 1
  fi
  echo "release: signed with a test key: installed programs refuse these packages"
fi

[ -n "$base_url" ] || base_url="https://download.vorpix.app/vorpix/$platform"
notes=""
[ -z "$notes_file" ] || notes="$(cat -- "$notes_file")"
python3 - "$work/out" "$name" "$version" "${base_url%/}" "$notes" <<'PY'
import base64, datetime, hashlib, json, os, sys
folder, name, version, base, notes = sys.argv[1:6]
path = os.path.join(folder, name)
digest = hashlib.sha256()
with open(path, "rb") as f:
    for block in iter(lambda: f.read(1 << 20), b""):
        digest.update(block)
with open(path + ".minisig", "rb") as f:
    signature = base64.b64encode(f.read()).decode()
when = datetime.datetime.fromtimestamp(int(os.environ["SOURCE_DATE_EPOCH"]), datetime.timezone.utc)
manifest = {
    "version": version,
    "notes": notes,
    "download_url": base + "/" + name,
    "pub_date": when.strftime("%Y-%m-%dT%H:%M:%SZ"),
    "size": os.path.getsize(path),
    "sha256": digest.hexdigest(),
    "signature": signature,
}
with open(os.path.join(folder, "update.json"), "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=2)
    f.write("\n")
PY

for f in "$name" "$name.minisig" "$portable_name" "$portable_name.minisig" update.json; do
  mv -f -- "$work/out/$f" "$out/$f"
done
echo "release: $(du -h "$out/$name" | cut -f1) $out/$name"
echo "release: $(du -h "$out/$portable_name" | cut -f1) $out/$portable_name"
echo "release: $out/update.json"
