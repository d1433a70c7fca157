#!/usr/bin/env bash
# Builds gmlx_desktop (with its video player Kinevo) and the sample sessions
# and starts the program with a home of its own under build/ (build/run-home).
# The first run seeds that home with the sample sessions and their videos and
# stores the first of them as the session to reopen; later runs keep whatever
# the home holds. The second vehicle's workspace is seeded from its factory
# file whenever the home lacks it, as the program seeds the normal one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh"

export CCACHE_BASEDIR="$root"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target gmlx_desktop gmlx_sample_files

home="$root/build/run-home"
tracks="$home/.QVN/tracks"
mkdir -p "$tracks"
for circuit in build/sample-data/sample/*/; do
  name=$(basename "$circuit")
  if [ ! -e "$tracks/$name" ]; then
    cp -r "$circuit" "$tracks/$name"
  fi
done
workspaces="$home/.QVN/workspace"
mkdir -p "$workspaces"
if [ ! -e "$workspaces/kwtr.wks" ]; then
  cp build/src/gmlx_desktop/default_kwtr.wks "$workspaces/kwtr.wks.partial"
  mv "$workspaces/kwtr.wks.partial" "$workspaces/kwtr.wks"
fi
settings="$home/.QVN/settings3.ini"
if [ ! -e "$settings" ]; then
  session=$(ls "$tracks"/*/001_*.hdf5 | head -n 1)
  printf '[dataSession]\nsession=%s\n' "$session" >"$settings"
fi

# The display's credentials stay where they were before HOME moves.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
export HOME="$home"
# The WebEngine sandbox cannot run as root: only then is it switched off.
if [ "$(id -u)" = "0" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$root/build/src/gmlx_desktop/gmlx_desktop" "$@"
