#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the programs need.
# Idempotent: does nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build ccache pkg-config git lld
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

# A fresh machine often runs its automatic upgrades in the first minutes:
# while another package manager holds apt's or dpkg's lock, wait for it (at
# most ORVANE_APT_LOCK_TIMEOUT seconds in all, 900 by default) instead of
# failing. The update and the install share the one wait: it is announced
# once and ends at the one deadline set when the lock is first met.
lock_timeout=${ORVANE_APT_LOCK_TIMEOUT:-900}
lock_poll=${ORVANE_APT_LOCK_POLL:-5}
lock_deadline=""
lock_said=0

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

apt_waiting_for_lock() {
  local rc
  while true; do
    rc=0
    $SUDO env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || rc=$?
    if ((rc == 0)) || ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock directory' "$errors"; then
      cat "$errors" >&2
      return "$rc"
    fi
    lock_deadline=${lock_deadline:-$((SECONDS + lock_timeout))}
    if ((SECONDS >= lock_deadline)); then
      cat "$errors" >&2
      echo "install-deps: another package manager still holds the lock after ${lock_timeout} s; run this again once it has finished" >&2
      return "$rc"
    fi
    if ((lock_said == 0)); then
      echo "install-deps: another package manager holds the lock (automatic upgrades?); waiting for it, at most ${lock_timeout} s"
      lock_said=1
    fi
    sleep "$lock_poll"
  done
}

apt_waiting_for_lock update -q
apt_waiting_for_lock install -y -q --no-install-recommends "${missing[@]}"
