#!/usr/bin/env bash
# Installs every Debian package the build, the data generator and the tests need.
# Does nothing when they are all present already.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libgl-dev libgl1-mesa-dri libopenal-dev libenet-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev xdg-utils
  libfreetype-dev libfontconfig-dev fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  libbullet-dev
  clang libclang-rt-14-dev
  imagemagick xvfb xauth xdotool evilwm iproute2 iputils-ping
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. Either run this script as root" >&2
    echo "(su -c scripts/install-deps.sh), or, as root, install the packages yourself:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "or install sudo and add your user to the sudo group (usermod -aG sudo USER), then log in again." >&2
    exit 1
  fi
  sudo=sudo
fi
# Another package installation (unattended upgrades, a second terminal) may
# hold apt's locks: wait for it, up to ten minutes, rather than fail at once.
# apt-get waits for the dpkg lock itself; the package-list lock of "update"
# is waited for here.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt() {
  local waited=0
  while :; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 | tee "$log"; then
      return 0
    fi
    grep -q "Could not get lock" "$log" && [ $waited -lt 600 ] || return 1
    [ $waited -eq 0 ] && echo "Waiting for another package installation to finish..."
    sleep 5
    waited=$((waited + 5))
  done
}
echo "Installing: ${missing[*]}"
apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"
