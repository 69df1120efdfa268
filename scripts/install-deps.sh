#!/usr/bin/env bash
# Installs the Debian packages LockDesk needs to build, run and test; only what is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config clang libclang-rt-14-dev ninja-build mold
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 qt6-qpa-plugins
  libsqlite3-dev libxlsxwriter-dev
  postgresql fonts-noto-cjk fonts-wqy-microhei xvfb xauth x11vnc openbox
  poppler-utils python3-openpyxl python3-html5lib
  pcscd libpcsclite-dev vsmartcard-vpcd
  debhelper lintian help2man librsvg2-bin desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
