#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo:
# one package missing, apt's lock held by "another package manager" for the
# first calls of each case.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Every package installed but xauth.
[[ "${!#}" == xauth ]] && exit 1
printf 'install ok installed'
STUB

cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
# Locked for the first $LOCKED_CALLS calls, then $OUTCOME.
n=$(( $(cat "$STATE/calls" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$STATE/calls"
echo "$*" >>"$STATE/args"
if (( n <= LOCKED_CALLS )); then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
if [[ $OUTCOME == broken ]]; then
  echo "E: Unable to locate package xauth" >&2
  exit 100
fi
exit 0
STUB

printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
# name | calls locked | outcome after | lock timeout (s) | expected rc | expected apt-get calls | text expected
cases=(
  "freed after two calls|2|ok|30|0|4|waiting for it"
  "held past the timeout|1000|ok|1|100|*|still holds the lock after 1 s"
  "other failure, no wait|0|broken|30|100|1|Unable to locate package"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name locked outcome timeout want_rc want_calls want_text <<<"$row"
  state="$work/state-${name// /_}"
  mkdir "$state"
  out=$(PATH="$work/bin:$PATH" STATE="$state" LOCKED_CALLS="$locked" OUTCOME="$outcome" \
    ORVANE_APT_LOCK_TIMEOUT="$timeout" ORVANE_APT_LOCK_POLL=0.1 bash "$script" 2>&1)
  rc=$?
  calls=$(cat "$state/calls" 2>/dev/null || echo 0)
  ok=1
  [[ $rc == "$want_rc" ]] || ok=0
  [[ $want_calls == "*" || $calls == "$want_calls" ]] || ok=0
  grep -qF -- "$want_text" <<<"$out" || ok=0
  if [[ $name == "freed after two calls" ]]; then
    # Waited once, said so once, then updated and installed the missing package.
    [[ $(grep -c "waiting for it" <<<"$out") == 1 ]] || ok=0
    [[ $(tail -n 1 "$state/args") == "install -y -q --no-install-recommends xauth" ]] || ok=0
  fi
  if ((ok)); then
    echo "PASS: $name"
  else
    echo "FAIL: $name (rc $rc, want $want_rc; apt-get calls $calls, want $want_calls)"
    sed 's/^/  | /' <<<"$out"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
