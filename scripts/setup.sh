#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests use; skips what is already there.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6opengl6-dev libgl-dev
      libglu1-mesa-dev libqcustomplot-dev libqcustomplot2.1-qt6 libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-liberation2
      librsvg2-bin xvfb xauth qt6-translations-l10n)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
