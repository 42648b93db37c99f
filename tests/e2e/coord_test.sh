# A coordinate edit in the running program: the own latitude is overtyped on
# its degrees-minutes-seconds row, and the locator, the decimal row, the
# distance and the headings follow at once.
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_wait_for "Fremder Locator: JN59NM"
e2e_wait_for "273.4 Km oder"

# From the foreign locator up to the own one, then right twice: the tens of
# degrees of the own latitude (column 58, row 12; tmux counts from 0).
e2e_keys C-Up C-Right C-Right
e2e_wait_cursor 57,11
e2e_keys 4
e2e_wait_for "Eigener Locator: JN61QM"
e2e_wait_cursor 58,11
e2e_expect_row 11 "║   Eigener Locator: JN61QM  dez. Koord.:  13.37500° O   41.52056° N           ║"
e2e_expect_row 12 "║                                oder so:  13°22'30''O   41°31'14''N           ║"
# The edit leaves every coordinate in whole seconds, the foreign one as well.
e2e_expect_row 14 "║   Fremder Locator: JN59NM  dez. Koord.:  11.12500° O   49.52056° N           ║"
e2e_expect_row 22 "          ENTFERNUNG:      906.5 Km oder      488.7 nautische Seemeilen"
e2e_expect_row 23 "eigene BEAM-RICHTUNG:      349.6 °"
e2e_expect_row 24 "fremde BEAM-RICHTUNG:      168.0 °"

# The tens of minutes take no 6: the error message, and the cursor stays.
e2e_keys Right 6
e2e_wait_for "Falsche Eingabe!"
e2e_wait_gone "Falsche Eingabe!"
e2e_wait_cursor 60,11
e2e_expect_row 12 "║                                oder so:  13°22'30''O   41°31'14''N           ║"

# The hemisphere letter in lower case: south of the equator.
e2e_keys Right Right Right Right s
e2e_wait_for "41°31'14''S"
e2e_wait_cursor 67,11
e2e_expect_row 11 "║   Eigener Locator: JE68QL  dez. Koord.:  13.37500° O   41.52056° S           ║"

e2e_keys Escape
[[ $(e2e_wait_exit) == 0 ]] || { echo "program did not end normally" >&2; E2E_FAILED=1; }
e2e_finish
