#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the program; does nothing when all is there.
set -euo pipefail
packages=(cmake g++ ninja-build qt6-base-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
          pkg-config clang libclang-rt-14-dev libreoffice-writer-nogui poppler-utils fonts-liberation2
          fonts-crosextra-carlito dpkg-dev desktop-file-utils shared-mime-info acl libxcb1-dev)
missing=()
# The word-processor bridge's tests run the shells a choice may name (of each family the launcher reads: the
# Bourne shells, zsh, the two Korn shells, busybox's), and compare the default RTF program with the desktop's
# own query.
packages+=(dash zsh ksh mksh busybox xdg-utils)
# A figure must read the same under a decimal-comma locale: its test compiles one from the C library's sources.
packages+=(locales)
# The tests of a shared case folder act as an office's users (useradd), run again on a ramfs in a mount
# namespace of their own (unshare, mount), and save on an ext4 disk of their own that fails (mke2fs).
packages+=(passwd util-linux mount e2fsprogs)
# The windows' tests also run on a private X display under six window managers (scripts/on_x_display.sh);
# xfwm4 and mutter keep their settings on the session bus the run starts, kwin its global shortcuts, and xprop
# tells when xfwm4, icewm, mutter, fluxbox and kwin are up.
packages+=(qt6-qpa-plugins xvfb openbox xfwm4 icewm mutter fluxbox kwin-x11 dbus-daemon x11-utils xdotool)
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
