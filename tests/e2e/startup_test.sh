# The first screen, the navigation keys, a refused key and the end with ESC,
# in a tmux-256color terminal.
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_wait_for "Fremder Locator: JN59NM"

# The fixed screen; the circumference is the start value, no settings file
# exists yet.
e2e_expect_row 1 "Strg- ↑↓ und Strg- ←→ - Cursor zur entsprechenden Änderung stellen. (Loc./Grd)"
e2e_expect_row 2 "                   ←→ - Cursor einstell. innerhalb von Loc./Grad. (die Stelle)"
e2e_expect_row 3 "  N/S O/W A-X und 0-9 - Bei Änderung direkt eintippbar."
e2e_expect_row 4 "      oder mittels ↑↓ - ändern (in normalen Loc.-Schritten, nicht bei Grad)"
e2e_expect_row 5 "              ALT- ↑↓ - Erd-Umfang einstellen: 40029 Km ca. Mitte Breite30°-60°"
e2e_expect_row 6 "          BILD↑ BILD↓ - Genauigkeits-Anzeige einstellen"
e2e_expect_row 7 "  F1/F4=Relais F2/F5=Digis - suchen nach Relais oder Digis (F4/F5 Km-Suche)"
e2e_expect_row 8 "  Return=weiter suchen  F3=Suchen beenden   ESC - Programm verlassen!"
e2e_expect_row 9 "╔════════ BERECHNUNG MITTELS LOCATOR ODER KOORDINATEN (hier einstellen) ═══════╗"
e2e_expect_row 10 "║                                         Länge          Breite                ║"
e2e_expect_row 16 "╠══════════════════════════════════════════════════════════════════════════════╣"
e2e_expect_row 18 "╚══════════════════════════════════════════════════════════════════════════════╝"
e2e_expect_text 22 1 "          ENTFERNUNG: "
e2e_expect_text 23 1 "eigene BEAM-RICHTUNG: "
e2e_expect_text 24 1 "fremde BEAM-RICHTUNG: "

# The cursor starts on the foreign locator (column 22, row 14). Ctrl-Right
# goes to the foreign decimal longitude, Right to its next digit, Ctrl-Down
# to the first digit of the degrees-minutes-seconds row below.
e2e_wait_cursor 21,13
[[ $(e2e_pane '#{cursor_flag}') == 1 ]] || e2e_fail "cursor hidden at start"
e2e_keys C-Right
e2e_wait_cursor 42,13
e2e_keys Right
e2e_wait_cursor 43,13
e2e_keys C-Down
e2e_wait_cursor 42,14

# A refused key: the message at column 40 of row 24, eight bells, erased
# after 1.6 seconds; the beam heading on the same row stays.
tmux -L "$E2E_SOCKET" pipe-pane -O -t "$E2E_SESSION" "cat >> '$E2E_DIR/output'"
heading=$(e2e_row 24)
e2e_keys y
e2e_wait_for "Falsche Eingabe!"
shown=$(e2e_now_ms)
e2e_expect_text 24 40 "Falsche Eingabe!"
e2e_wait_gone "Falsche Eingabe!" 5
took=$(($(e2e_now_ms) - shown))
((took >= 1300 && took <= 3000)) || e2e_fail "message shown for $took ms, expected about 1600"
e2e_expect_row 24 "$heading"
tmux -L "$E2E_SOCKET" pipe-pane -t "$E2E_SESSION"
bells=$(tr -cd '\a' <"$E2E_DIR/output" | wc -c)
[[ $bells == 8 ]] || e2e_fail "$bells bells, expected 8"
# The cursor is back on its field.
e2e_wait_cursor 42,14

# ESC alone ends the program at once (not after a long escape delay), with
# exit code 0; the shell gets its terminal back.
tmux -L "$E2E_SOCKET" pipe-pane -O -t "$E2E_SESSION" "cat >> '$E2E_DIR/signoff'"
sent=$(e2e_now_ms)
e2e_keys Escape
code=$(e2e_wait_exit)
took=$(($(e2e_now_ms) - sent))
[[ $code == 0 ]] || e2e_fail "exit code $code"
((took < 600)) || e2e_fail "ESC took $took ms to end the program"
e2e_expect_restored

# The sign-off is running text on the terminal's own screen: the shell's
# lines went up into the scrollback, the first line stands on row 12 from
# column 22 in light grey on black with the date in white on black, the
# second on row 15 from column 18, every other row is blank and the cursor is
# on row 25; then the colours are reset. Each row is captured alone, so that
# its colours are spelt out from the terminal's own.
e2e_wait_for "Vielen Dank und 73"
for row in $(seq 1 25); do
  case $row in
    12) want=$'\e[37m\e[40m'"$(printf '%21s')QTH-Rechner beendet. Stand vom "$'\e[97m'"22.12.2026" ;;
    15) want=$'\e[37m\e[40m'"$(printf '%17s')Vielen Dank und 73 - bis zum nächsten QSO!" ;;
    *) want="" ;;
  esac
  got=$(e2e_capture -e -S $((row - 1)) -E $((row - 1)))
  [[ $got == "$want" ]] || e2e_fail "sign-off row $row: [$(cat -v <<<"$got")], expected [$(cat -v <<<"$want")]"
done
[[ $(e2e_cursor) == 0,24 ]] || e2e_fail "cursor at $(e2e_cursor) after the sign-off, expected 0,24"
history=$(e2e_capture -S - -E -1)
grep -q "^Shell-Zeile 30$" <<<"$history" || e2e_fail "the shell's lines are not in the scrollback"
tmux -L "$E2E_SOCKET" pipe-pane -t "$E2E_SESSION"
[[ $(tail -c 12 "$E2E_DIR/signoff") == $'\e[m\x0f\e[39;49m' ]] ||
  e2e_fail "colours not reset after the sign-off: $(tail -c 20 "$E2E_DIR/signoff" | cat -v)"
# The line breaks go out in the terminal's own colours: a row scrolled in
# takes the background in force, and black belongs only under the text.
signoff=$(<"$E2E_DIR/signoff")
for text in 22.12.2026 "nächsten QSO!"; do
  [[ $signoff == *"$text"$'\e[m\x0f\e[39;49m\r'* ]] ||
    e2e_fail "no colour reset before the line break after \"$text\""
done

e2e_finish
