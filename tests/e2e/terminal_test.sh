# The terminal back end under other terminal types: modified arrow keys,
# resizing, stop signals and sleeping while idle.
source "$(dirname "$0")/lib.sh"

TITLE="╔════════ BERECHNUNG MITTELS LOCATOR ODER KOORDINATEN (hier einstellen) ═══════╗"
circumference() { e2e_row 5 | grep -oE '[0-9]{5} Km'; }

# screen: eight colours, the modified arrows absent from its terminfo entry;
# the C locale, which has no UTF-8 of its own.
E2E_ENV="TERM=screen LC_ALL=C"
e2e_start
e2e_wait_for "Fremder Locator: JN59NM"
e2e_expect_row 9 "$TITLE"
# Light green as bold green; black painted, not left to the terminal.
[[ $(e2e_capture -e | sed -n 1p) == $'\e[1m\e[32m\e[40mStrg- ↑↓'* ]] ||
  e2e_fail "row 1 not in bold green on black: $(e2e_capture -e | sed -n 1p | cat -v)"
e2e_keys C-Right
e2e_wait_cursor 42,13
e2e_keys C-Down
e2e_wait_cursor 42,14
e2e_keys C-Left
e2e_wait_cursor 21,13
# Alt-Up as xterm sends it, then with Alt as an ESC prefix.
e2e_keys M-Up
e2e_wait_for "40030 Km"
e2e_keys -H 1b 1b 5b 41
e2e_wait_for "40031 Km"
# SIGTERM ends the program normally: settings saved, sign-off shown.
kill -TERM "$(e2e_pid)"
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "SIGTERM: wrong exit code"
e2e_expect_restored
e2e_wait_for "Vielen Dank und 73"
[[ -s $E2E_APPDIR/qthcalc.cfg ]] || e2e_fail "SIGTERM: settings not saved"
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"

# xterm-256color, starting in the same directory: the saved circumference.
E2E_ENV="TERM=xterm-256color"
e2e_start "$E2E_APPDIR"
e2e_wait_for "40031 Km"
[[ $(e2e_capture -e | sed -n 1p) == $'\e[92m\e[40mStrg- ↑↓'* ]] ||
  e2e_fail "row 1 not in light green on black: $(e2e_capture -e | sed -n 1p | cat -v)"
e2e_keys C-Up
e2e_wait_cursor 21,10
e2e_keys C-Down
e2e_wait_cursor 21,13
e2e_keys M-Down
e2e_wait_for "40030 Km"
e2e_keys -H 1b 1b 4f 42
e2e_wait_for "40029 Km"

# Keys the program does not use are refused, each exactly once: two whole
# sequences of keys the PC keyboard does not report (ESC [ 9 9 ~ and
# Ctrl-Alt-Up), Alt-Esc (ESC ESC arriving together), and Ctrl-S and Ctrl-Q,
# which must not stop and start the output (no flow control). None of their
# bytes arrives as a key of its own.
tmux -L "$E2E_SOCKET" pipe-pane -O -t "$E2E_SESSION" "cat >> '$E2E_DIR/bells'"
before=$(e2e_capture)
e2e_keys -H 1b 5b 39 39 7e 1b 5b 31 3b 37 41 1b 1b 13 11
e2e_wait_for "Falsche Eingabe!"
# Five refusals of eight bells and 1.6 s each, then the screen is as it was.
bells() { tr -cd '\a' <"$E2E_DIR/bells" | wc -c; }
start=$SECONDS
while (($(bells) < 40 && SECONDS - start < 15)); do sleep 0.05; done
e2e_wait_gone "Falsche Eingabe!" 3
sleep 0.3
tmux -L "$E2E_SOCKET" pipe-pane -t "$E2E_SESSION"
[[ $(bells) == 40 ]] || e2e_fail "$(bells) bells for five unused keys, expected 40"
[[ $(e2e_capture) == "$before" ]] || e2e_fail "an unused key changed the screen"
[[ $(e2e_wait_exit 0.2 2>/dev/null) == "" ]] || e2e_fail "Alt-Esc ended the program"

# Idle: the program sleeps in its key wait and uses no CPU time.
pid=$(e2e_pid)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu)
sleep 1
after=$(cpu)
[[ $before == "$after" ]] || e2e_fail "CPU used while idle: $before -> $after ticks"

# Too small a window shows a message; the full size brings the screen back.
screen=$(e2e_capture)
e2e_resize 60 20
e2e_wait_for "Terminal zu klein: mindestens 80x25 Zeichen nötig"
e2e_resize 80 25
e2e_wait_for "BERECHNUNG MITTELS"
[[ $(e2e_capture) == "$screen" ]] || e2e_fail "screen not repainted after the resize"
e2e_wait_cursor 21,13

# SIGHUP: the terminal is considered gone; the program ends quietly and
# leaves the terminal usable.
kill -HUP "$pid"
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "SIGHUP: wrong exit code"
e2e_expect_restored
e2e_on_screen "Vielen Dank" && e2e_fail "SIGHUP: sign-off shown on a hung-up terminal"

e2e_finish
