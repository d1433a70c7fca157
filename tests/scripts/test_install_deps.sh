#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo:
# one package missing, apt's lock held by "another package manager" for the
# first calls of the update, of the install or of both.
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
# Locked for the first N calls of each "command:N" of $LOCKED ("update:2
# install:3", "-" for none), then $OUTCOME.
n=$(( $(cat "$STATE/calls" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$STATE/calls"
echo "$*" >>"$STATE/args"
echo "$EPOCHREALTIME" >>"$STATE/times"
command_n=$(grep -c "^$1 " "$STATE/args")
locked=0
for lock in $LOCKED; do
  [[ ${lock%:*} == "$1" ]] && (( command_n <= ${lock#*:} )) && locked=1
done
if (( locked )); then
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
# In every case the waits of the update and the install together stay within
# the timeout, give or take a poll: the time from the first apt-get call to
# the last is at most the timeout + 0.5 s.
# name | locked calls | outcome after | lock timeout (s) | expected rc | expected apt-get calls | waiting messages | text expected
cases=(
  "freed after two calls|update:2|ok|30|0|4|1|waiting for it"
  "held past the timeout|update:1000|ok|1|100|*|1|still holds the lock after 1 s"
  "other failure, no wait|-|broken|30|100|1|0|Unable to locate package"
  "update and install both wait|update:2 install:2|ok|30|0|6|1|waiting for it"
  "update waits, install held past the timeout|update:20 install:100000|ok|4|100|*|1|still holds the lock after 4 s"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name locked outcome timeout want_rc want_calls want_said want_text <<<"$row"
  state="$work/state-${name// /_}"
  mkdir "$state"
  out=$(PATH="$work/bin:$PATH" STATE="$state" LOCKED="$locked" OUTCOME="$outcome" \
    ORVANE_APT_LOCK_TIMEOUT="$timeout" ORVANE_APT_LOCK_POLL=0.1 bash "$script" 2>&1)
  rc=$?
  calls=$(cat "$state/calls" 2>/dev/null || echo 0)
  said=$(grep -c "waiting for it" <<<"$out")
  # From the first apt-get call to the last, in microseconds.
  waited_us=0
  if [[ -s $state/times ]]; then
    first=$(head -n 1 "$state/times") last=$(tail -n 1 "$state/times")
    waited_us=$((10#${last//[.,]/} - 10#${first//[.,]/}))
  fi
  ok=1
  [[ $rc == "$want_rc" ]] || ok=0
  [[ $want_calls == "*" || $calls == "$want_calls" ]] || ok=0
  [[ $said == "$want_said" ]] || ok=0
  ((waited_us <= timeout * 1000000 + 500000)) || ok=0
  grep -qF -- "$want_text" <<<"$out" || ok=0
  if [[ $name == "freed after two calls" ]]; then
    # Updated and installed the missing package after the wait.
    [[ $(tail -n 1 "$state/args") == "install -y -q --no-install-recommends xauth" ]] || ok=0
  fi
  if ((ok)); then
    echo "PASS: $name"
  else
    echo "FAIL: $name (rc $rc, want $want_rc; apt-get calls $calls, want $want_calls;" \
      "waiting messages $said, want $want_said; waited $((waited_us / 1000)) ms, at most ${timeout} s)"
    sed 's/^/  | /' <<<"$out"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
