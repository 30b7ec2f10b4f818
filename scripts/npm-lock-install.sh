# Sourced by the set-up scripts that install pinned npm packages into third_party/.
# npm_lock_install WHAT LOCKDIR DEST CHECK: installs the package.json and
# package-lock.json of LOCKDIR with `npm ci` (exactly the locked versions, each
# package's digest checked, no install scripts run) into DEST, unless DEST already
# holds that lockfile and the path DEST/CHECK exists. The new tree replaces DEST only
# once it is complete; a command given in NPM_LOCK_VERIFY (run inside the new tree)
# must succeed first.
npm_lock_install() {
  local what="$1" lockdir="$2" dest="$3" check="$4"
  local stamp="$dest/.vorpix-lock"
  local want
  want="$(sha256sum "$lockdir/package-lock.json" | cut -d' ' -f1)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -e "$dest/$check" ]; then
    return 0
  fi
  command -v npm >/dev/null || { echo "setup: npm is needed to fetch $what" >&2; return 1; }
  echo "setup: installing $what from its lockfile"
  rm -rf "$dest.tmp"
  mkdir -p "$dest.tmp"
  cp "$lockdir/package.json" "$lockdir/package-lock.json" "$dest.tmp/"
  (cd "$dest.tmp" && npm ci --ignore-scripts --no-audit --no-fund --silent)
  if [ -n "${NPM_LOCK_VERIFY:-}" ]; then
    (cd "$dest.tmp" && eval "$NPM_LOCK_VERIFY")
  fi
  echo "$want" > "$dest.tmp/.vorpix-lock"
  rm -rf "$dest"
  mv "$dest.tmp" "$dest"
}
