# The terminal and the settings survive every way the program can end or
# pause: SIGTERM, SIGINT, SIGQUIT and SIGHUP, each at rest, during a message
# and during a search (in the middle of a scan over a list that reads
# slowly); SIGTSTP and SIGCONT in the same three states; ESC; SIGHUP when
# the settings cannot be saved; and the terminal closing under the program.
source "$(dirname "$0")/lib.sh"

shim=${E2E_SLOW_READ:-$(dirname "$E2E_PROGRAM")/libqth_slow_read.so}
[[ -f $shim ]] || { echo "slow-read library missing: $shim" >&2; exit 1; }

# A repeater list of 90,000 records far from JO61QM (over 90 blocks of the
# scan): with every file read slowed to 20 ms the radius scan takes about
# two seconds and finds nothing.
far=$(printf '%-6s %-28s %-9s %-5s  %-3s %-3s %-6s %-3s %s' JN58TD "Muenchen Olympiaturm" \
  QQ0MUC RV48 RPT FM QX0AA S01 A)
((${#far} == 73)) || { echo "the test's record is not 73 characters long" >&2; exit 1; }
{
  printf 'Relaisliste zum Warten\r\nLoc    QTH TX:\r\n'
  awk -v r="$far" 'BEGIN { for (i = 0; i < 90000; i++) printf "%s\r\n", r }'
} >"$E2E_DIR/slow.dat"

# run DIR LOCATOR [START]: starts a run in DIR with the slow list as
# relais.dat and file reads slowed, and types LOCATOR over the foreign one.
# START is e2e_start (the default) or e2e_start_job.
run() {
  local dir=$1 loc=$2 start=${3:-e2e_start}
  e2e_end_session
  mkdir -p "$E2E_DIR/$dir"
  cp "$E2E_DIR/slow.dat" "$E2E_DIR/$dir/relais.dat"
  E2E_ENV="LD_PRELOAD=$shim QTH_SLOW_READ_MS=20" "$start" "$E2E_DIR/$dir"
  e2e_wait_for "Fremder Locator: JN59NM"
  e2e_keys -l "$loc"
  e2e_wait_for "Fremder Locator: ${loc^^}"
}

# into STATE: brings the program into a state: rest, message (a refused
# key's message is showing) or search (a radius scan is under way).
into() {
  case $1 in
    rest) ;;
    message)
      e2e_keys y
      e2e_wait_for "Falsche Eingabe!"
      ;;
    search)
      e2e_keys F4
      e2e_wait_for "fuer den UMKREIS von"
      e2e_keys Enter
      e2e_wait_for "ES DAUERT ETWAS. ES SUCHT IM 150 KM UMKREIS"
      ;;
  esac
}

# ended WHAT CODE MS SENT: the program ended with CODE at most MS after SENT.
ended() {
  local code took
  code=$(e2e_wait_exit 10) || code="none"
  took=$(($(e2e_now_ms) - $4))
  [[ $code == "$2" ]] || e2e_fail "$1: exit code $code, expected $2"
  ((took <= $3)) || e2e_fail "$1: the program took $took ms to end"
}

# saved WHAT LOCATOR: the settings file is complete, with the default own
# locator and LOCATOR as the foreign one.
saved() {
  [[ $(stat -c %s "$E2E_APPDIR/qthcalc.cfg" 2>/dev/null) == 147 ]] ||
    e2e_fail "$1: no complete qthcalc.cfg"
  e2e_expect_cfg 0 "$(e2e_hex JO61QM) 00"
  e2e_expect_cfg 7 "$(e2e_hex "$2") 00"
}

# A stop signal in each state: an orderly end at once, the terminal
# restored, the settings saved with the foreign locator from before a
# search, and after SIGHUP no sign-off. In a scan the signal is noticed
# between two blocks.
locators=(io91wm fn31pr km72ab ll44uu)
n=0
for sig in TERM INT QUIT HUP; do
  for state in rest message search; do
    loc=${locators[n++ % 4]}
    what="SIG$sig, $state"
    run "$sig-$state" "$loc"
    into "$state"
    limit=1000
    [[ $state == search ]] && limit=250
    sent=$(e2e_now_ms)
    kill -"$sig" "$(e2e_pid)"
    ended "$what" 0 "$limit" "$sent"
    e2e_expect_restored
    if [[ $sig == HUP ]]; then
      e2e_on_screen "Vielen Dank" && e2e_fail "$what: sign-off on a hung-up terminal"
    else
      e2e_wait_for "Vielen Dank und 73" || e2e_fail "$what: no sign-off"
    fi
    saved "$what" "${loc^^}"
  done
done

# Ctrl-Z (SIGTSTP) in a shell with job control gives the terminal back as
# the shell had it and stops the program; "fg" (SIGCONT) brings its screen
# back whole, and it goes on where it was.
state_of() { awk '{print $3}' "/proc/$1/stat"; }
for state in rest message search; do
  what="SIGTSTP, $state"
  run "TSTP-$state" km72ab e2e_start_job
  e2e_settle 5
  before=$(e2e_capture)
  into "$state"
  pid=$(e2e_pid)
  e2e_keys C-z
  start=$SECONDS
  while [[ $(state_of "$pid") != T ]] && ((SECONDS - start < 5)); do sleep 0.02; done
  [[ $(state_of "$pid") == T ]] || e2e_fail "$what: the program did not stop"
  e2e_wait_for "Stopped" || e2e_fail "$what: the shell did not get its terminal back"
  [[ $(e2e_pane '#{alternate_on},#{cursor_flag}') == 0,1 ]] ||
    e2e_fail "$what: the program's screen is still up while it is stopped"
  e2e_resume_job
  case $state in
    rest)
      e2e_wait_for "BERECHNUNG MITTELS"
      e2e_settle 5
      [[ $(e2e_capture) == "$before" ]] || e2e_fail "$what: screen not painted whole on resume"
      ;;
    message)
      e2e_wait_for "BERECHNUNG MITTELS"
      e2e_wait_gone "Falsche Eingabe!" 5
      e2e_settle 5
      [[ $(e2e_capture) == "$before" ]] || e2e_fail "$what: screen not as before the message"
      ;;
    search)
      # The scan goes on to the end of the list and the search ends.
      e2e_wait_for "Das Ende des Such-Files ist erreicht!" 10
      e2e_wait_for "Normale Locator / Grad - Eingabe!" 10
      e2e_wait_for "Fremder Locator: KM72AB"
      ;;
  esac
  e2e_keys Escape
  ended "$what" 0 1000 "$(e2e_now_ms)"
  e2e_expect_restored
  saved "$what" KM72AB
done

# SIGHUP when the settings cannot be saved (a directory stands in the way):
# nobody could read the failure message, so there is no 5-second wait; the
# failed save gives exit status 1.
mkdir -p "$E2E_DIR/blocked/qthcalc.cfg"
run blocked jo40hd
sent=$(e2e_now_ms)
kill -HUP "$(e2e_pid)"
ended "SIGHUP, unsaveable" 1 1000 "$sent"
e2e_expect_restored
[[ -d $E2E_APPDIR/qthcalc.cfg ]] || e2e_fail "the directory in the way of qthcalc.cfg is gone"

# ESC during a scan only brings the reminder (after the scan); the terminal
# going away under the program in the middle of a scan ends it at once,
# saved with the foreign locator from before the search.
run closed ll44uu
into search
pid=$(e2e_pid)
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"
start=$(e2e_now_ms)
if e2e_gone "$pid" 5; then
  took=$(($(e2e_now_ms) - start))
  ((took <= 250)) || e2e_fail "terminal closed in a scan: the program took $took ms to end"
  saved "terminal closed" LL44UU
else
  e2e_fail "terminal closed: the program still runs"
  kill -KILL "$pid" 2>/dev/null || true
fi

e2e_finish
