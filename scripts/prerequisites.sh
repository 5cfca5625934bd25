#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine lacks, and
# any further packages named as arguments.
set -euo pipefail

packages=(
    cmake ninja-build g++            # native build of the platform-free rules and their tests
    googletest                       # GoogleTest sources, built for both targets
    mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64   # the Windows x64 cross build
    wine wine64                      # runs the Windows program and its tests
    xvfb                             # a display for the notification area under Wine
    xdotool x11-apps                 # real clicks on the tray and a look at the screen (xwd)
    python3                          # the stand-in service and the end-to-end tests
    iproute2                         # loopback up in the tests' own network namespace
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
