# A text search and a radius search over the sample station lists, with the
# sample channel table, in a real terminal.
source "$(dirname "$0")/lib.sh"

data=$(cd "$(dirname "$0")/../../data" && pwd)
dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$data/relais.dat" "$data/digi.dat" "$data/kanal.txt" "$dir"
e2e_start "$dir"
e2e_wait_for "Fremder Locator: JN59NM"

# F1 and part of a town's name: the first repeater that holds it becomes the
# foreign station, with its record and the frequencies of its channel.
e2e_keys F1
e2e_wait_for "Zu suchenden Text eingeben (min. 2Zeich.) ==> "
e2e_keys -l dresden
e2e_wait_for "dresden"
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61WA"
e2e_expect_text 16 32 " RELAIS-SUCHE "
e2e_expect_text 17 7 " Dresden Fernsehturm          QQ0DRS    RU692  RPT FM  QX0AA  S01 A"
e2e_expect_text 18 1 "╠═══   QTH (vollständig) ══════════ Call ════ Kanal  Art Mod Verant Dis S   ═══╣"
e2e_expect_text 19 1 "║      RU692             438.6500            431.0500"
e2e_expect_text 20 1 "╚═════ Kanal ═══════════ RX in MHz ═════════ TX in MHz ════"
[[ $(e2e_pane '#{cursor_flag}') == 0 ]] || e2e_fail "cursor shown while searching"

# Return: the next repeater that holds the text.
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61VC"
e2e_expect_text 17 7 " Dresden Nord "
e2e_expect_text 19 8 "RV58              145.7250            145.1250"

# F3: the own foreign locator is back, the panel is normal again.
e2e_keys F3
e2e_wait_for "Fremder Locator: JN59NM"
e2e_expect_text 17 5 "Normale Locator / Grad - Eingabe! Kein besonderer Ort ausgewählt!"
e2e_expect_row 18 "╚══════════════════════════════════════════════════════════════════════════════╝"
e2e_wait_cursor 21,13
[[ $(e2e_pane '#{cursor_flag}') == 1 ]] || e2e_fail "cursor hidden after the search"

# F4, two Up presses (150 -> 160 km) and Return: the repeaters within 160 km
# of JO61QM, one after the other.
e2e_keys F4
e2e_wait_for "fuer den UMKREIS von 150 KM"
e2e_keys Up Up
e2e_wait_for "fuer den UMKREIS von 160 KM"
e2e_expect_text 16 14 " KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "
e2e_expect_text 17 5 "Ändern mit ↑↓ // Suchbeginn mit Return // fuer den UMKREIS von 160 KM"
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61WA"
e2e_expect_text 16 13 " 160KM-UMKREIS-RELAIS-SUCHE VOM EIGENEN LOCATOR AUS "
e2e_expect_text 19 8 "RU692             438.6500            431.0500"
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61VC"
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61RD"
e2e_expect_text 17 7 " Meißen Burgberg "
e2e_keys F3
e2e_wait_for "Fremder Locator: JN59NM"
e2e_expect_text 16 12 "═════════════════════════════════════════════════════════"
e2e_expect_text 17 5 "Normale Locator / Grad - Eingabe! Kein besonderer Ort ausgewählt!"

# ESC ends the program normally.
e2e_keys Escape
code=$(e2e_wait_exit)
[[ $code == 0 ]] || e2e_fail "exit code $code"

e2e_finish
