#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Idempotent, and quiet when everything is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl1-mesa-dev
  libfreeimage-dev geotiff-bin libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev zip unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgeographiclib-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-noto-core
  python3 python3-pyftpdlib openssl libfaketime
  qt6-translations-l10n locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# A locale that writes numbers with a decimal comma, for the tests that
# check numbers written to settings and the clipboard keep their point.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null 2>&1 || true
  fi
fi
