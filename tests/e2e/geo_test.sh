# Distance and headings on the real terminal: the start-up pair, a typed
# foreign locator, then the decimals and the earth circumference keys.
source "$(dirname "$0")/lib.sh"

# e2e_expect_whole N TEXT: all 80 columns of row N, trailing blanks included.
e2e_expect_whole() {
  local LC_ALL=C.UTF-8 text=$2
  while ((${#text} < 80)); do text+=" "; done
  e2e_expect_text "$1" 1 "$text"
}

e2e_start
e2e_wait_for "Fremder Locator: JN59NM"
e2e_wait_for "273.4 Km oder"
e2e_expect_whole 22 "          ENTFERNUNG:      273.4 Km oder      147.4 nautische Seemeilen"
e2e_expect_whole 23 "eigene BEAM-RICHTUNG:      216.4 °"
e2e_expect_whole 24 "fremde BEAM-RICHTUNG:       34.7 °"
e2e_expect_whole 25 ""

# The cursor starts on the foreign locator: type a new one over it.
e2e_keys f n 3 1 p r
e2e_wait_for "Fremder Locator: FN31PR"
e2e_wait_for "6275.9 Km oder"
e2e_expect_whole 22 "          ENTFERNUNG:     6275.9 Km oder     3383.0 nautische Seemeilen"
e2e_expect_whole 23 "eigene BEAM-RICHTUNG:      296.7 °"
e2e_expect_whole 24 "fremde BEAM-RICHTUNG:       48.2 °"
e2e_expect_whole 25 "           Long Path:    33753.1 Km Hierbei eigene/fremde Beamri. vertauschen!"
# The cursor stays on the last locator character (column 27, row 14).
e2e_wait_cursor 26,13

# PgUp: two decimals; the cursor goes to the start of the foreign locator.
e2e_keys PPage
e2e_wait_for "6275.87 Km oder"
e2e_expect_whole 22 "          ENTFERNUNG:    6275.87 Km oder    3383.04 nautische Seemeilen"
e2e_expect_whole 23 "eigene BEAM-RICHTUNG:     296.69 °"
e2e_expect_whole 24 "fremde BEAM-RICHTUNG:      48.15 °"
e2e_wait_cursor 21,13

# Alt-Up four times: 40033 km lies in the equator band; distances grow.
e2e_keys M-Up M-Up M-Up
e2e_wait_for "40032 Km ca. Mitte Breite30°-60°"
e2e_keys M-Up
e2e_wait_for "40033 Km ca. Äqua. Breite 0°-30°"
e2e_wait_for "6276.50 Km oder"
e2e_expect_text 5 48 "40033 Km ca. Äqua. Breite 0°-30°"
e2e_expect_whole 22 "          ENTFERNUNG:    6276.50 Km oder    3383.38 nautische Seemeilen"
e2e_expect_whole 23 "eigene BEAM-RICHTUNG:     296.69 °"
e2e_expect_whole 25 "           Long Path:   33756.50 Km Hierbei eigene/fremde Beamri. vertauschen!"

e2e_keys Escape
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "program did not end normally"

e2e_finish
