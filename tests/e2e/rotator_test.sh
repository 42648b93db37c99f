# The rotator through Hamlib's rotctld with its dummy rotator (6 degrees a
# second), started here on a free loopback port: a signal ends
# `qthcalc --rotate` at once and cleanly while the rotator turns.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/rotctld.sh"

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
