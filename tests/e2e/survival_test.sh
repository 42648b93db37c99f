# The terminal and the settings survive every way the program can end: ESC,
# SIGTERM (here in the middle of a message), SIGHUP, SIGHUP when the settings
# cannot be saved, and the terminal closing under the program.
source "$(dirname "$0")/lib.sh"

# run DIR LOCATOR KEYS...: starts a run in DIR, types LOCATOR over the foreign
# one and presses KEYS (decimal settings), and waits until both show.
run() {
  local dir=$1 loc=$2
  shift 2
  e2e_end_session
  e2e_start "$E2E_DIR/$dir"
  e2e_wait_for "Fremder Locator: JN59NM"
  e2e_keys -l "$loc"
  e2e_wait_for "Fremder Locator: ${loc^^}"
  e2e_keys "$@"
}

# wait_decimals N: row 22 shows the distance with N decimals.
wait_decimals() {
  local pattern='[0-9]+ Km oder'
  (($1 > 0)) && pattern="[0-9]+\.[0-9]{$1} Km oder"
  local start=$SECONDS
  while ((SECONDS - start < 5)); do
    grep -qE "ENTFERNUNG: +$pattern" <<<"$(e2e_row 22)" && return 0
    sleep 0.02
  done
  e2e_fail "row 22 does not show $1 decimals: $(e2e_row 22)"
}

# ended_within MS SENT WHAT: the program ended with code 0 at most MS after SENT.
ended_within() {
  local code took
  code=$(e2e_wait_exit 10) || code="none"
  took=$(($(e2e_now_ms) - $2))
  [[ $code == 0 ]] || e2e_fail "$3: exit code $code"
  ((took <= $1)) || e2e_fail "$3: the program took $took ms to end"
}

# saved WHAT LOCATOR STELLE: the own locator is the default one; the foreign
# locator and the decimals are those of the run.
saved() {
  [[ $(stat -c %s "$E2E_APPDIR/qthcalc.cfg" 2>/dev/null) == 147 ]] ||
    e2e_fail "$1: no complete qthcalc.cfg"
  e2e_expect_cfg 0 "$(e2e_hex JO61QM) 00"
  e2e_expect_cfg 7 "$(e2e_hex "$2") 00"
  e2e_expect_cfg 18 "$3"
}

# ESC, with two decimals.
run esc io91wm PPage
wait_decimals 2
sent=$(e2e_now_ms)
e2e_keys Escape
ended_within 1000 "$sent" ESC
e2e_expect_restored
e2e_wait_for "Vielen Dank und 73"
saved ESC IO91WM 02

# SIGTERM while a refused key's message beeps: the wait is cut short, the
# program ends normally with its sign-off.
run term fn31pr PPage PPage
wait_decimals 3
e2e_keys y
e2e_wait_for "Falsche Eingabe!"
sent=$(e2e_now_ms)
kill -TERM "$(e2e_pid)"
ended_within 1000 "$sent" SIGTERM
e2e_expect_restored
e2e_wait_for "Vielen Dank und 73"
saved SIGTERM FN31PR 03

# SIGHUP, with no decimals: quiet, prompt, saved.
run hup km72ab PPage NPage NPage
wait_decimals 0
sent=$(e2e_now_ms)
kill -HUP "$(e2e_pid)"
ended_within 1000 "$sent" SIGHUP
e2e_expect_restored
saved SIGHUP KM72AB 00

# SIGHUP when the settings cannot be saved (a directory stands in the way):
# nobody could read the failure message, so there is no 5-second wait.
mkdir -p "$E2E_DIR/blocked/qthcalc.cfg"
run blocked jo40hd PPage
wait_decimals 2
sent=$(e2e_now_ms)
kill -HUP "$(e2e_pid)"
ended_within 1000 "$sent" "SIGHUP, unsaveable"
e2e_expect_restored
[[ -d $E2E_APPDIR/qthcalc.cfg ]] || e2e_fail "the directory in the way of qthcalc.cfg is gone"

# The terminal goes away under the program: it ends at once and saves.
run closed ll44uu PPage PPage
wait_decimals 3
pid=$(e2e_pid)
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"
start=$(e2e_now_ms)
if e2e_gone "$pid" 5; then
  took=$(($(e2e_now_ms) - start))
  ((took <= 1000)) || e2e_fail "terminal closed: the program took $took ms to end"
  saved "terminal closed" LL44UU 03
else
  e2e_fail "terminal closed: the program still runs"
  kill -KILL "$pid" 2>/dev/null || true
fi

e2e_finish
