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

# Too small a window shows a message with its size and the ways on, wrapped
# to its width, and keys typed meanwhile would act unseen: they are ignored
# (a locator letter, Up, F1, a refused key). The full size brings the screen
# back as it was.
screen=$(e2e_capture)
e2e_resize 60 20
e2e_wait_for "Terminal zu klein (60x20), mindestens 80x25: Fenster"
e2e_expect_row 2 "vergrößern oder mit ESC beenden"
e2e_resize 70 22
e2e_wait_for "Terminal zu klein (70x22), mindestens 80x25: Fenster vergrößern oder"
e2e_keys k Up F1 y
sleep 0.3
e2e_resize 80 25
e2e_wait_for "BERECHNUNG MITTELS"
e2e_settle 5
[[ $(e2e_capture) == "$screen" ]] || e2e_fail "a key acted while the window was too small"
e2e_wait_cursor 21,13

# SIGHUP: the terminal is considered gone; the program ends quietly and
# leaves the terminal usable.
kill -HUP "$pid"
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "SIGHUP: wrong exit code"
e2e_expect_restored
e2e_on_screen "Vielen Dank" && e2e_fail "SIGHUP: sign-off shown on a hung-up terminal"

# ESC still ends the program while the window is too small.
e2e_end_session
e2e_start "$E2E_APPDIR"
e2e_wait_for "Fremder Locator: JN59NM"
e2e_resize 60 20
e2e_wait_for "Terminal zu klein"
e2e_keys Escape
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "ESC did not end the program in a small window"

# A terminal type without cursor addressing, or one that names no known
# terminal, is refused at the start: a message on stderr that names it, with
# its control bytes escaped (this one would retitle the window), exit status
# 1, and the terminal untouched.
e2e_end_session
refuse() {
  local term_printf=$1
  cat >"$E2E_DIR/refuse.sh" <<SCRIPT
cd '$E2E_APPDIR' && stty -g > '$E2E_DIR/stty.before'
TERM=\$(printf '$term_printf') ./qthcalc 2> '$E2E_DIR/stderr'
rc=\$?
stty -g > '$E2E_DIR/stty.after'
echo "EXIT:\$rc" > '$E2E_DIR/exit'
sleep 30
SCRIPT
  rm -f "$E2E_DIR/exit"
  tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    -e LANG=C.UTF-8 "sh '$E2E_DIR/refuse.sh'"
  tmux -L "$E2E_SOCKET" set -w -t "$E2E_SESSION" window-size manual >/dev/null
  title=$(e2e_pane '#{pane_title}')
  [[ $(e2e_wait_exit) == 1 ]] || e2e_fail "TERM=$term_printf: exit code is not 1"
  e2e_expect_restored
  [[ -z $(e2e_capture | tr -d '[:space:]') ]] || e2e_fail "TERM=$term_printf: the screen was written"
  [[ $(e2e_pane '#{pane_title}') == "$title" ]] || e2e_fail "TERM=$term_printf: the title changed"
  e2e_end_session
}
refuse dumb
grep -qF 'qthcalc: das Terminal "dumb" kann den Cursor nicht frei setzen' "$E2E_DIR/stderr" ||
  e2e_fail "no message for TERM=dumb: $(cat "$E2E_DIR/stderr")"
refuse '\033]2;x\007'
grep -qF 'qthcalc: unbekannter Terminaltyp "\e]2;x\x07"' "$E2E_DIR/stderr" ||
  e2e_fail "control bytes of TERM not escaped: $(cat -v "$E2E_DIR/stderr")"

e2e_finish
