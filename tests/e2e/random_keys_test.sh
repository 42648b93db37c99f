# 2,000 seeded random keys typed into the running program in tmux, in bursts:
# navigation, field editing, locator steps, settings keys, text and radius
# searches over the sample files, and refused keys. The script follows the
# cursor with its own model of the entry fields, so that it types mostly keys
# the field under the cursor takes (a refused key costs 1.6 s of beeps) and
# checks the cursor after every burst. At the end the program still answers,
# ends with ESC and has saved what it showed. The bells tell refused keys:
# only those refused on purpose may beep.
# QTH_SEED=N replays a run; the seed is printed first.
source "$(dirname "$0")/lib.sh"

SEED=${QTH_SEED:-4711}
echo "seed $SEED (set QTH_SEED=$SEED to replay)"
RANDOM=$SEED

TOTAL=2000
MAX_REFUSED=10 # deliberately refused keys, 1.6 s each
MAX_SEARCHES=6 # searches, up to 5 s each when one reaches the end of its file

data=$(cd "$(dirname "$0")/../../data" && pwd)
dir=$E2E_DIR/prog
mkdir -p "$dir"
cp "$data/relais.dat" "$data/digi.dat" "$data/kanal.txt" "$dir"

# The record lines of a station list, for search texts that find something.
records() { LC_ALL=C sed -n '/TX:/,$p' "$1" | LC_ALL=C tail -n +2 | tr -d '\r'; }
mapfile -t RELAIS < <(records "$data/relais.dat")
mapfile -t DIGI < <(records "$data/digi.dat")

# --- The cursor model: column group cspa (1 locator, 2 longitude, 3
# latitude), field row czei (1 own decimal, 2 own degrees-minutes-seconds,
# 3 foreign decimal, 4 foreign degrees-minutes-seconds), locator row cloc
# (1 own, 2 foreign) and the screen column cx. Helpers set globals rather
# than print, so that $RANDOM is never drawn in a subshell.
declare -A COLS=(
  [loc]="22 23 24 25 26 27"
  [lon_dec]="43 44 45 47 48 49 50 51 54"
  [lon_dms]="43 44 45 47 48 50 51 54"
  [lat_dec]="58 59 61 62 63 64 65 68"
  [lat_dms]="58 59 61 62 64 65 68"
)
FIRST=(0 22 43 58)

# Settings keys and the ends of searches put the cursor on the foreign locator.
anchor() { cspa=1 czei=3 cloc=2 cx=22; }

FIELD_GROUPS=(none loc lon lat)
KINDS=(dms dec)
ROWS=(0 11 12 14 15)

field() {
  F=${FIELD_GROUPS[cspa]}
  ((cspa == 1)) || F+=_${KINDS[czei % 2]}
}

cursor_row() {
  if ((cspa == 1)); then CY=${ROWS[cloc * 2 - 1]}; else CY=${ROWS[czei]}; fi
}

# step +1|-1: Right or Left; the cursor skips separators and stops at the
# ends of its field.
step() {
  field
  local -a cols
  local i
  read -ra cols <<<"${COLS[$F]}"
  for i in "${!cols[@]}"; do
    if ((cols[i] == cx)); then
      i=$((i + $1))
      ((i < 0)) && i=0
      ((i >= ${#cols[@]})) && i=$((${#cols[@]} - 1))
      cx=${cols[i]}
      return
    fi
  done
}

ctrl_cloc() { cloc=$((czei <= 2 ? 1 : 2)); }
cpos() { cx=${FIRST[cspa]}; }

pick() { # pick WORDS...: one of them into P
  local a=("$@")
  P=${a[RANDOM % ${#a[@]}]}
}

digits() { # digits HIGHEST: a digit from 0 to HIGHEST, or a blank now and then
  if ((RANDOM % 10 == 0)); then P=Space; else P=$((RANDOM % ($1 + 1))); fi
}

# good_key: a key that the field under the cursor takes, into P.
good_key() {
  field
  local letters=ABCDEFGHIJKLMNOPQRSTUVWX
  case $F:$cx in
    loc:22 | loc:23) P=${letters:RANDOM % 18:1} ;;
    loc:24 | loc:25) P=$((RANDOM % 10)) ;;
    loc:*) P=${letters:RANDOM % 24:1} ;;
    lon_*:43) pick 0 Space ;;
    lon_*:44) digits 7 ;; # with a hundreds digit of 1 the value stays below 180
    lon_*:54) pick O W ;;
    lat_*:58) digits 8 ;;
    lat_*:68) pick N S ;;
    lon_dms:47 | lon_dms:50 | lat_dms:61 | lat_dms:64) digits 5 ;;
    *) digits 9 ;;
  esac
  ((RANDOM % 2)) && [[ $P == [A-Z] ]] && P=${P,,}
  return 0
}

# bad_key: a key refused where the cursor stands, into P.
bad_key() {
  field
  local wrong
  case $F:$cx in
    loc:24 | loc:25) wrong=K ;;
    loc:*) wrong=5 ;;
    lon_*:43) wrong=2 ;;
    lon_*:54) wrong=E ;;
    lat_*:68) wrong=O ;;
    lon_dms:47 | lon_dms:50 | lat_dms:61 | lat_dms:64) wrong=6 ;;
    *) wrong=K ;;
  esac
  if ((cspa > 1)); then
    pick BSpace Enter y Z F3 . Up Down "$wrong"
  else
    pick BSpace Enter y Z F3 . "$wrong"
  fi
}

# search_text LINES...: 2 to 5 letters, digits and blanks of a record, in
# mixed case, with now and then a typo taken back with Backspace; into TEXT
# (the tmux keys).
search_text() {
  local LC_ALL=C lines=("$@") line start len s tries
  TEXT=()
  for ((tries = 0; tries < 50; tries++)); do
    line=${lines[RANDOM % ${#lines[@]}]}
    len=$((RANDOM % 4 + 2))
    start=$((RANDOM % (${#line} - len + 1)))
    s=${line:start:len}
    [[ $s =~ ^[A-Za-z0-9\ ]+$ ]] && break
  done
  local i c
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    if [[ $c == [A-Za-z] ]] && ((RANDOM % 2)); then
      [[ $c == [a-z] ]] && c=${c^^} || c=${c,,}
    fi
    [[ $c == " " ]] && c=Space
    TEXT+=("$c")
    if ((RANDOM % 6 == 0)); then TEXT+=(q BSpace); fi
  done
}

# --- Running the keys.
sent=0 refused=0 searches=0 mismatches=0 surprises=0
batch=()

# refuse_on_purpose: one more refused key, eight more bells.
refuse_on_purpose() {
  ((refused++)) || true
  ((bells_expected += 8)) || true
}

# check_bells: the bells so far are those of the keys refused on purpose (and
# of the rare equal-locator messages the random locators may bring).
bells_expected=0
check_bells() {
  local out=$E2E_DIR/output bells equal
  bells=$(tr -cd '\a' <"$out" | wc -c)
  equal=$(grep -aoE 'Gleiche Locators|FAST gleiche' "$out" | wc -l) || true
  if ((bells != bells_expected + 8 * equal)); then
    ((surprises++)) || true
    ((surprises > 3)) ||
      e2e_fail "after key $sent: $bells bells, expected $((bells_expected + 8 * equal));" \
        "a key the field should take was refused; last keys: ${batch[*]: -12}"
    bells_expected=$((bells - 8 * equal))
  fi
}

searching() { [[ $(e2e_pane '#{cursor_flag}') == 0 ]]; }

# check_cursor: after a burst, the cursor stands where the model says and is
# shown; a wrong one is reported and the model starts again from a settings key.
check_cursor() {
  cursor_row
  local want="$((cx - 1)),$((CY - 1))" got start=$SECONDS
  while got=$(e2e_cursor) && [[ $got != "$want" ]] && ((SECONDS - start < 3)); do sleep 0.05; done
  local shown
  shown=$(e2e_pane '#{cursor_flag}')
  if [[ $got != "$want" || $shown != 1 ]]; then
    ((mismatches++)) || true
    if ((mismatches <= 3)); then
      e2e_fail "after key $sent: cursor at $got (shown: $shown), expected $want;" \
        "last keys: ${batch[*]: -12}"
    fi
    searching && e2e_keys F3 && e2e_settle
    e2e_keys M-Down
    anchor
    e2e_settle
  fi
}

flush() {
  ((${#batch[@]})) || return 0
  e2e_keys "${batch[@]}"
  e2e_settle 30 || e2e_fail "after key $sent the program did not come to rest"
  check_cursor
  check_bells
  batch=()
}

# search: one search, started with its key, followed through until it is over.
search() {
  local key=$1 extra=()
  batch+=("$key")
  case $key in
    F1) search_text "${RELAIS[@]}" && batch+=("${TEXT[@]}" Enter) ;;
    F2) search_text "${DIGI[@]}" && batch+=("${TEXT[@]}" Enter) ;;
    *)
      pick Up Down
      local n=$((RANDOM % 8)) i
      for ((i = 0; i < n; i++)); do batch+=("$P"); done
      batch+=(Enter)
      ;;
  esac
  sent=$((sent + ${#batch[@]}))
  e2e_keys "${batch[@]}"
  e2e_settle 30 || e2e_fail "search $key did not come to rest"
  if searching; then
    # Showing a hit: the keys a search takes, then F3 if it still runs.
    local n=$((RANDOM % 4)) i
    for ((i = 0; i < n; i++)); do
      pick Enter PPage NPage M-Up M-Down
      extra+=("$P")
    done
    if ((refused < MAX_REFUSED && RANDOM % 3 == 0)); then
      pick k 7 Up Left BSpace
      extra+=("$P")
      refuse_on_purpose
    fi
    sent=$((sent + ${#extra[@]}))
    ((${#extra[@]})) && e2e_keys "${extra[@]}" && e2e_settle 30
    if searching; then
      e2e_keys F3
      ((sent++)) || true
      e2e_settle 30
    fi
  fi
  anchor
  check_cursor
  check_bells
  batch=()
}

began=$SECONDS
e2e_start "$dir"
e2e_wait_for "Fremder Locator: JN59NM"
tmux -L "$E2E_SOCKET" pipe-pane -O -t "$E2E_SESSION" "cat >> '$E2E_DIR/output'"
anchor
size=$((RANDOM % 60 + 20))
while ((sent < TOTAL)); do
  r=$((RANDOM % 1000))
  if ((r < 180)); then
    pick Left Right
    batch+=("$P")
    if [[ $P == Right ]]; then step 1; else step -1; fi
  elif ((r < 360)); then
    pick C-Left C-Right C-Up C-Down
    batch+=("$P")
    case $P in
      C-Left) ((cspa > 1)) && ((cspa--)); ctrl_cloc ;;
      C-Right) ((cspa < 3)) && ((cspa++)); ctrl_cloc ;;
      C-Down) ((czei < 4)) && ((czei++)); cloc=2 ;;
      C-Up) ((czei > 1)) && ((czei--)); cloc=1 ;;
    esac
    cpos
  elif ((r < 800)); then
    good_key
    batch+=("$P")
    step 1
  elif ((r < 880)); then
    # Locator steps; elsewhere Up and Down would be refused.
    if ((cspa == 1)); then pick Up Down; else good_key; fi
    batch+=("$P")
    ((cspa == 1)) || step 1
  elif ((r < 992)); then
    pick PPage NPage M-Up M-Down
    batch+=("$P")
    anchor
  elif ((r < 995)); then
    ((searches < MAX_SEARCHES)) || continue
    ((searches++)) || true
    flush
    pick F1 F2 F4 F5
    search "$P"
    continue
  else
    ((refused < MAX_REFUSED)) || continue
    refuse_on_purpose
    bad_key
    batch+=("$P")
  fi
  ((sent++)) || true
  if ((${#batch[@]} >= size)); then
    flush
    size=$((RANDOM % 60 + 20))
  fi
done
flush
echo "$sent keys, $searches searches, $refused refused on purpose, $((SECONDS - began)) s"

# --- Still answering: a search that might run is ended; a fresh foreign
# locator, the decimals and the Ctrl-arrows still work.
searching && e2e_keys F3 && e2e_settle
e2e_keys M-Up
anchor
e2e_settle
own=$(e2e_row 11 | grep -oE 'Eigener Locator: [A-R]{2}[0-9]{2}[A-X]{2}' | cut -c18-)
foreign=JN59NM
[[ $own == "$foreign" ]] && foreign=JO40HD
e2e_keys -l "$foreign"
e2e_wait_for "Fremder Locator: $foreign"
e2e_wait_cursor 26,13
e2e_keys C-Up
e2e_wait_cursor 21,10
e2e_keys C-Down
e2e_wait_cursor 21,13

want=""
decimals() {
  local row
  row=$(e2e_row 22)
  if [[ $row =~ ENTFERNUNG:\ +[0-9]+(\.([0-9]+))?\ Km ]]; then
    D=${#BASH_REMATCH[2]}
  else
    D=none
  fi
}
decimals
if [[ $D == none ]]; then
  e2e_fail "no distance shown: $(e2e_row 22)"
else
  want=$((D < 3 ? D + 1 : D - 1))
  e2e_keys "$( ((D < 3)) && echo PPage || echo NPage)"
  start=$SECONDS
  while decimals && [[ $D != "$want" ]] && ((SECONDS - start < 5)); do sleep 0.02; done
  [[ $D == "$want" ]] || e2e_fail "the decimals key did not answer: $(e2e_row 22)"
fi

# --- ESC ends the program; what it showed last is saved.
e2e_settle
check_bells
own=$(e2e_row 11 | grep -oE 'Eigener Locator: [A-R]{2}[0-9]{2}[A-X]{2}' | cut -c18-)
circ=$(e2e_row 5 | grep -oE '[0-9]{5} Km' | cut -c1-5)
e2e_keys Escape
code=$(e2e_wait_exit 10) || code=none
[[ $code == 0 ]] || e2e_fail "ESC after the random keys: exit code $code (seed $SEED)"
e2e_expect_restored
e2e_wait_for "Vielen Dank und 73"
e2e_expect_cfg 0 "$(e2e_hex "$own") 00 $(e2e_hex "$foreign") 00"
e2e_expect_cfg 18 "0$want"
saved_circ=$(od -An -tf4 -j14 -N4 "$E2E_APPDIR/qthcalc.cfg" | awk '{printf "%.0f", $1}')
[[ $saved_circ == "$circ" ]] || e2e_fail "circumference saved as $saved_circ, shown as $circ"

((mismatches == 0)) || e2e_fail "$mismatches bursts left the cursor off the model (seed $SEED)"
((surprises == 0)) || e2e_fail "$surprises bursts had keys refused unexpectedly (seed $SEED)"
e2e_finish
