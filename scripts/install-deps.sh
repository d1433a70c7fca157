#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the programs need.
# Idempotent: does nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5svg5-dev
  qtwebengine5-dev libqt5webchannel5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  qtdeclarative5-dev qml-module-qtquick2 qml-module-qtquick-window2
  qml-module-qtmultimedia qml-module-qtquick-controls2 qml-module-qtquick-layouts
  # plots
  libqwt-qt5-dev
  # archives
  libnetcdf-dev netcdf-bin libhdf5-dev
  # media back end of QtMultimedia
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # the test video of the player, made at test time
  gstreamer1.0-tools
  # headless display for widget, QML and WebEngine tests
  xvfb xauth
  # fonts compiled into the application
  fonts-dejavu-core fonts-dejavu-extra fonts-crosextra-carlito
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
