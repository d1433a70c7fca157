#!/usr/bin/env bash
# CSV import against a Python peer on the same generated file: pandas
# read_csv + xarray to_netcdf (netCDF-4) against bench_import, which also
# times the import against its own floor in the same run.
# Usage: scripts/bench-csv-peer.sh [build folder [lines [columns]]]
#        (build 1000000 50)
# Installs python3-pandas, python3-xarray and python3-netcdf4 when missing and
# runs the peer with the system's interpreter, the one those packages serve.
set -euo pipefail

build=${1:-build}
lines=${2:-1000000}
columns=${3:-50}
root=$(cd "$(dirname "$0")/.." && pwd)

peer=(python3-pandas python3-xarray python3-netcdf4)
missing=()
for p in "${peer[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --build "$root/$build" --target bench_import >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv="$work/big.csv"

BENCH_CSV_KEEP="$csv" "$root/$build/bench/bench_import" "$lines" "$columns" 3 | tee "$work/ours.txt"
ours=$(sed -n 's/^median: import \([0-9.]*\) s.*/\1/p' "$work/ours.txt")

peer_seconds=()
for run in 1 2 3; do
  seconds=$(/usr/bin/python3 - "$csv" "$work/peer.nc" <<'PY'
import sys, time
import pandas as pd
import xarray as xr
start = time.monotonic()
frame = pd.read_csv(sys.argv[1], sep=";")
xr.Dataset.from_dataframe(frame).to_netcdf(sys.argv[2], format="NETCDF4", engine="netcdf4")
print(f"{time.monotonic() - start:.2f}")
PY
)
  rm -f "$work/peer.nc"
  echo "peer run $run: pandas read_csv + xarray to_netcdf $seconds s"
  peer_seconds+=("$seconds")
done
peer=$(printf '%s\n' "${peer_seconds[@]}" | sort -g | sed -n 2p)
python3 -c "import sys; o, p = float(sys.argv[1]), float(sys.argv[2]); print(f'median: import {o:.2f} s, peer {p:.2f} s, peer / import {p / o:.2f}x (target >= 2x)')" "$ours" "$peer"
