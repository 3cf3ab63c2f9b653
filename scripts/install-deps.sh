#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
pkgs=(
  cmake ninja-build g++ pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libcurl4-openssl-dev libjsoncpp-dev libpugixml-dev libpng-dev libfreetype-dev
  libegl-dev libgles-dev libgl1-mesa-dri libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core fonts-wqy-microhei python3 xvfb xauth
  # the package test: dpkg-shlibdeps and file for the dependencies, the validators
  dpkg-dev file desktop-file-utils appstream
)
if [ "${1:-}" = "--tools" ]; then
  # Only for remaking the assets: vector drawing and sound synthesis.
  pkgs+=(python3-cairo python3-numpy sox lame fonts-play fonts-comfortaa fonts-wqy-microhei)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
