# The rotator through Hamlib's rotctld with its dummy rotator (6 degrees a
# second), started here on a free loopback port: a signal ends
# `qthcalc --rotate` at once and cleanly while the rotator turns.
source "$(dirname "$0")/lib.sh"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rotctld -m 1 -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
rotctld_pid=$!
trap 'kill "$rotctld_pid" 2>/dev/null || true; e2e_cleanup' EXIT
start=$SECONDS
until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  ((SECONDS - start < 5)) || { echo "rotctld did not start" >&2; exit 1; }
  sleep 0.05
done
address=127.0.0.1:$port

# rotctld's answer to "p": the azimuth.
azimuth() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  echo p >&3
  local az
  read -r -t 2 az <&3
  exec 3<&-
  echo "$az"
}

# JO61QM to FN31PR: 296.7 degrees, sent as -63.3 to the dummy at 0 (about
# 10 s of turning). SIGINT and SIGTERM a second in: exit status 1 at once,
# what was sent on stdout, the reason on stderr.
for signal in INT TERM; do
  LC_ALL=C.UTF-8 "$E2E_PROGRAM" --rotate --rotator "$address" JO61QM FN31PR \
    >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
  pid=$!
  sleep 1
  sent=$(e2e_now_ms)
  kill -s "$signal" "$pid"
  rc=0
  wait "$pid" || rc=$?
  took=$(($(e2e_now_ms) - sent))
  [[ $rc == 1 ]] || e2e_fail "SIG$signal: exit status $rc, not 1"
  ((took < 1000)) || e2e_fail "SIG$signal: ended after $took ms"
  grep -qxF "qthcalc: abgebrochen; der Rotor dreht weiter nach -63.3°" "$E2E_DIR/err" ||
    e2e_fail "SIG$signal: message: $(cat "$E2E_DIR/err")"
  grep -qxF "          ROTOR-ZIEL:      -63.3 °" "$E2E_DIR/out" ||
    e2e_fail "SIG$signal: output: $(cat "$E2E_DIR/out")"
done
# The rotator was left turning towards the target.
az=$(azimuth)
awk -v az="$az" 'BEGIN { exit !(az < -1 && az > -63.3) }' || e2e_fail "rotator at $az"

e2e_finish
