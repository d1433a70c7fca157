#!/usr/bin/env bash
# scripts/run.sh in a copy of the tree with stand-ins for the package and
# build steps and for the program: what it leaves in the program's home.
#   test_run.sh <run.sh> <default.wks> <default_kwtr.wks>
set -uo pipefail
script=$1
factory=$2
factory_kwtr=$3
# The seeded copy tells which factory file it came from only when they differ.
if cmp -s "$factory" "$factory_kwtr"; then
  echo "FAIL: the two factory workspaces are the same"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root="$work/root"
mkdir -p "$root/scripts" "$root/build/src/gmlx_desktop" "$root/build/sample-data/sample/Valmora" "$work/bin"
cp "$script" "$root/scripts/run.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/bin/cmake"
# The program notes the home it was started with.
printf '#!/usr/bin/env bash\necho "$HOME" >"%s/started"\n' "$work" >"$root/build/src/gmlx_desktop/gmlx_desktop"
chmod +x "$root/scripts/"*.sh "$work/bin/cmake" "$root/build/src/gmlx_desktop/gmlx_desktop"
cp "$factory" "$factory_kwtr" "$root/build/src/gmlx_desktop/"
echo session >"$root/build/sample-data/sample/Valmora/001_Valmora.hdf5"

home="$root/build/run-home"
kwtr="$home/.QVN/workspace/kwtr.wks"
failures=0
check() { # name, condition...
  local name=$1
  shift
  if "$@"; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    failures=$((failures + 1))
  fi
}
run() {
  rm -f "$work/started"
  PATH="$work/bin:$PATH" bash "$root/scripts/run.sh" >"$work/out" 2>&1
  local rc=$?
  [[ $rc == 0 && $(cat "$work/started" 2>/dev/null) == "$home" ]] || {
    echo "run.sh: rc $rc, started with: $(cat "$work/started" 2>/dev/null)"
    sed 's/^/  | /' "$work/out"
    return 1
  }
}

# A first run: the second vehicle's workspace is its factory file, whole.
run
check "first run seeds the second vehicle's factory workspace" cmp -s "$kwtr" "$factory_kwtr"
check "no partial copy left" eval '[[ -z $(ls "$home/.QVN/workspace" | grep -v "^kwtr.wks$") ]]'

# The user's own workspace is never replaced.
echo "the user's layouts" >"$kwtr"
run
check "a later run keeps the user's workspace" eval '[[ $(cat "$kwtr") == "the user'"'"'s layouts" ]]'

# A home of an earlier run that lacks it gets it.
rm "$kwtr"
run
check "a home without it gets it" cmp -s "$kwtr" "$factory_kwtr"

exit $((failures > 0))
