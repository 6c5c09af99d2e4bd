#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libfmt-dev
  libssl-dev libsqlite3-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core
  locales
)

# Locales with a decimal comma, which the number-format tests run under.
comma_locales=(ru_RU.UTF-8 de_DE.UTF-8)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# `locale -a` lists them as, for example, "ru_RU.utf8".
generate=()
for l in "${comma_locales[@]}"; do
  if ! locale -a 2>/dev/null | grep -qx "${l%.UTF-8}.utf8"; then
    generate+=("$l")
  fi
done
if [ ${#generate[@]} -gt 0 ]; then
  echo "Generating locales: ${generate[*]}"
  for l in "${generate[@]}"; do
    if grep -q "^# *${l} UTF-8\$" /etc/locale.gen; then
      $sudo sed -i "s/^# *${l} UTF-8\$/${l} UTF-8/" /etc/locale.gen
    elif ! grep -q "^${l} UTF-8\$" /etc/locale.gen; then
      echo "${l} UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  done
  $sudo locale-gen
fi
