#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need. Safe to run twice.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-pdf-dev qt6-positioning-dev qt6-multimedia-dev qt6-svg-dev
  qcoro-qt6-dev libzxing-dev qtkeychain-qt6-dev libgl-dev libcups2-dev libfontconfig-dev
  qt6-qpa-plugins fonts-noto-core fonts-noto-color-emoji
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtquick-shapes qml6-module-qtqml qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qtqml-models qml6-module-qtmultimedia qml6-module-qtpositioning
  qml6-module-qtquick-pdf qml6-module-qt5compat-graphicaleffects
  libxlsxwriter-dev xlsx2csv
  xvfb libgl1-mesa-dri libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
