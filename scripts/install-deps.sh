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
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core fonts-wqy-microhei python3 xvfb xauth
  # the package test: dpkg-shlibdeps and file for the dependencies, the validators
  dpkg-dev file desktop-file-utils appstream
)
arm64_pkgs=()
if [ "${1:-}" = "--tests" ]; then
  # Only for the test command: the pinned formatter, openssl (the social
  # tests' own certificate authority), and the ARM64 cross
  # compiler, its emulator and the cross build's libraries (Debian's arm64
  # packages, installed beside the host's).
  pkgs+=(clang-format-14 openssl g++-aarch64-linux-gnu qemu-user)
  arm64_pkgs+=(libjsoncpp-dev:arm64 libcurl4-openssl-dev:arm64 libpng-dev:arm64 libpugixml-dev:arm64)
fi
if [ "${1:-}" = "--tools" ]; then
  # Only for remaking the assets: vector drawing and sound synthesis; and
  # the balance report's plots.
  pkgs+=(python3-cairo python3-numpy sox lame fonts-play fonts-comfortaa fonts-wqy-microhei)
  pkgs+=(python3-matplotlib)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
arm64_missing=()
for p in "${arm64_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    arm64_missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ ${#arm64_missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#arm64_missing[@]} -ne 0 ]; then
  missing+=("${arm64_missing[@]}")
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
