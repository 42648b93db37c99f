# The full screen with a rotator: Hamlib's rotctld with its dummy rotator
# (6 degrees a second), started here on a free loopback port. F6 turns it to
# the own beam heading shown in row 23 while the keys go on, read back with
# "p"; a signal during a turn ends the program cleanly and at once; without
# a rotator F7 stays refused; a faulty QTHCALC_ROTATOR is refused before the
# screen starts.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/rotctld.sh"
# near A B: A lies within 2 degrees of B.
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 2 && d >= -2) }'; }

# F6 with --rotator: JO61QM to JP90MM, 17.1 degrees on row 23.
E2E_ARGS="--rotator $address" e2e_start
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys -l jp90mm
e2e_wait_for "Fremder Locator: JP90MM"
e2e_wait_for "      17.1 °"
e2e_expect_text 23 23 "      17.1 °"
e2e_keys F6
e2e_wait_for ", Ziel 17.1°" 3 || e2e_fail "F6: no progress at the message place"
# A key while the rotator turns: a second decimal at once, the turn goes on.
e2e_keys PPage
e2e_wait_for "     17.06 °" 2 || e2e_fail "PgUp not served while the rotator turns"
e2e_on_screen "Rotor bei " || e2e_fail "the turn's progress is gone after PgUp"
e2e_wait_for "Ziel 17.1°: Rotor steht bei " 15 || e2e_fail "F6: no outcome"
az=$(azimuth)
near "$az" 17.1 || e2e_fail "F6: the rotator stands at $az, not at 17.1"
e2e_wait_gone "Rotor steht bei" 5 || e2e_fail "the outcome was not erased"
e2e_keys Escape
[[ $(e2e_wait_exit 5) == 0 ]] || e2e_fail "ESC after the turn: no orderly end"
e2e_expect_restored

# SIGTERM while the rotator turns (the address from QTHCALC_ROTATOR): from
# about 17 degrees, 216.4 is sent as -143.6, some 27 s of turning. The
# program ends at once, signs off and saves its settings; rotctld serves on.
e2e_end_session
E2E_ENV="QTHCALC_ROTATOR=$address" e2e_start "$E2E_DIR/term"
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys F6
e2e_wait_for ", Ziel -143.6°" 3 || e2e_fail "F6 from the environment: no progress"
sleep 0.5
sent=$(e2e_now_ms)
kill -TERM "$(e2e_pid)"
code=$(e2e_wait_exit 5) || code=none
took=$(($(e2e_now_ms) - sent))
[[ $code == 0 ]] || e2e_fail "SIGTERM during a turn: exit status $code"
((took < 1000)) || e2e_fail "SIGTERM during a turn: ended after $took ms"
e2e_expect_restored
e2e_wait_for "Vielen Dank und 73" || e2e_fail "SIGTERM during a turn: no sign-off"
[[ $(stat -c %s "$E2E_APPDIR/qthcalc.cfg" 2>/dev/null) == 147 ]] ||
  e2e_fail "SIGTERM during a turn: no complete qthcalc.cfg"
az=$(azimuth)
awk -v az="$az" 'BEGIN { exit !(az < 15 && az > -143.6) }' || e2e_fail "rotator at $az"

# Without a rotator F7 is refused as before.
e2e_end_session
E2E_ENV="" e2e_start "$E2E_DIR/plain"
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys F7
e2e_wait_for "Falsche Eingabe!" 2 || e2e_fail "F7 without a rotator not refused"

# A faulty address in the environment: refused before the screen starts.
rc=0
QTHCALC_ROTATOR=rotor:99999 "$E2E_PROGRAM" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err" || rc=$?
[[ $rc == 2 ]] || e2e_fail "faulty QTHCALC_ROTATOR: exit status $rc"
grep -q "^qthcalc: QTHCALC_ROTATOR: " "$E2E_DIR/err" ||
  e2e_fail "faulty QTHCALC_ROTATOR: $(cat "$E2E_DIR/err")"

e2e_finish
