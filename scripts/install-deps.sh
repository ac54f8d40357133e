#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, and only the missing ones.
# Quiet and quick when everything is already there. Run as root (or with sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  firebird3.0-server-core firebird3.0-common libfbclient2 firebird-dev
  firebird3.0-server firebird3.0-utils
  libzip-dev libssl-dev libzint-dev
  libgtest-dev libgmock-dev
  libpoppler-qt6-dev libzbar-dev poppler-utils
  dpkg-dev librsvg2-bin desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
# No questions (the server package's debconf prompts included), through sudo
# too, which would drop an exported DEBIAN_FRONTEND. Where services may not
# start (containers), the server package installs without starting its own.
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
apt=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq "${missing[@]}" >/dev/null
