#!/usr/bin/env bash
# The package test (ctest test_package): packs the programs of BUILD into the Debian package,
# checks it with lintian, installs it, starts both programs from /usr/bin, reads their manual
# pages, then purges it and checks that none of its files is left.
#   scripts/test-package.sh BUILD
# Installing needs root (or sudo without a password); without it the test says so and is skipped
# (exit 77). A machine where lockdesk is installed already is left alone the same way.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || skip "installing a package needs root or sudo without a password"
  SUDO="sudo -n"
fi
if dpkg-query -W -f='${Status}' lockdesk 2>/dev/null | grep -q 'installed'; then
  skip "lockdesk is installed on this machine already; the test would replace it"
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then $SUDO dpkg --purge lockdesk >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== package"
bash "$root/scripts/deb.sh" "$work/out" "$build" >/dev/null
deb=$(ls "$work"/out/lockdesk_*_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "$deb"

echo "== lintian"
# No error and no warning; every override is in debian/lockdesk.lintian-overrides with its reason.
report=$(lintian --fail-on error,warning "$deb" 2>&1) && lrc=0 || lrc=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$lrc" = 0 ] || fail "lintian"

echo "== install"
$SUDO dpkg -i "$deb" >/dev/null || fail "dpkg -i"
installed=1
mapfile -t files < <(dpkg -L lockdesk | while read -r f; do [ -d "$f" ] || echo "$f"; done)
for f in /usr/bin/lockdesk /usr/bin/lockcard /usr/share/applications/lockdesk.desktop \
         /usr/share/icons/hicolor/scalable/apps/lockdesk.svg /usr/share/icons/hicolor/48x48/apps/lockdesk.png \
         /usr/share/metainfo/org.lockdesk.lockdesk.metainfo.xml /usr/share/lockdesk/translations/lockdesk_en.qm \
         /usr/share/man/man1/lockdesk.1.gz /usr/share/man/man1/lockcard.1.gz \
         /usr/share/doc/lockdesk/copyright /usr/share/doc/lockdesk/README.md.gz /usr/share/doc/lockdesk/card-layout.md.gz; do
  [ -e "$f" ] || fail "the package does not install $f"
done
desktop-file-validate /usr/share/applications/lockdesk.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.lockdesk.lockdesk.metainfo.xml >/dev/null || fail "AppStream metadata"

echo "== run"
[ "$(/usr/bin/lockdesk --version)" = "lockdesk $version" ] || fail "lockdesk --version: $(/usr/bin/lockdesk --version)"
[ "$(/usr/bin/lockcard --version)" = "lockcard $version" ] || fail "lockcard --version: $(/usr/bin/lockcard --version)"
printf '{"screens":[{"width":1024,"height":768}]}\n' > "$work/screen.json"
# --exit-when-shown closes the login window once it is up: a login not made, exit status 1.
shown=$(QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" LANG=C.UTF-8 \
  timeout 120 /usr/bin/lockdesk --home "$work/home" --exit-when-shown 2>"$work/lockdesk.err") && rc=0 || rc=$?
[ "$rc" = 1 ] && [ "$shown" = shown ] || { cat "$work/lockdesk.err" >&2; fail "lockdesk did not show its login window (status $rc)"; }
[ -f "$work/home/LockData.db" ] || fail "lockdesk made no database in its home folder"
uid=$(/usr/bin/lockcard --home "$work/home" new) || fail "lockcard new"
[[ "$uid" =~ ^[0-9A-F]{8}$ ]] || fail "lockcard new printed '$uid'"
[ -f "$work/home/cards/$uid.mfd" ] || fail "lockcard new made no card image"

echo "== manual pages"
for page in lockdesk lockcard; do
  text=$(MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" 2>&1 | col -b) || fail "man -l $page"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$page(1) has no $section section"
  done
done

echo "== purge"
$SUDO dpkg --purge lockdesk >/dev/null || fail "dpkg --purge"
installed=0
dpkg-query -W -f='${Status}' lockdesk 2>/dev/null | grep -q 'installed' && fail "lockdesk is still installed"
for f in "${files[@]}"; do
  [ -e "$f" ] && fail "$f is left after the purge"
done
[ -e /usr/share/lockdesk ] && fail "/usr/share/lockdesk is left after the purge"
echo "package test passed: ${#files[@]} files installed and removed"
