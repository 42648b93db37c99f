# The settings survive a restart: change the foreign locator and the decimals,
# end with ESC, start again in the same directory.
source "$(dirname "$0")/lib.sh"

cfg_file() { echo "$E2E_APPDIR/qthcalc.cfg"; }

# wait_three_decimals: polls until row 22 shows both distances with three decimals.
wait_three_decimals() {
  local start=$SECONDS
  while ((SECONDS - start < 5)); do
    local row
    row=$(e2e_row 22)
    if grep -qE '^ +ENTFERNUNG: +[0-9]+\.[0-9]{3} Km oder +[0-9]+\.[0-9]{3} ' <<<"$row"; then
      return 0
    fi
    sleep 0.02
  done
  echo "row 22 does not show three decimals:" >&2
  e2e_row 22 >&2
  E2E_FAILED=1
}

# First run, without a configuration file: the start values.
e2e_start
e2e_wait_for "Fremder Locator: JN59NM"
[[ ! -e $(cfg_file) ]] || { echo "a configuration file exists before the first end" >&2; exit 1; }

# The cursor starts on the foreign locator; lower case is taken as upper case.
e2e_keys j o 4 0 h d
e2e_wait_for "Fremder Locator: JO40HD"
e2e_keys PPage PPage
wait_three_decimals
e2e_keys Escape
[[ $(e2e_wait_exit) == 0 ]] || { echo "program did not end normally" >&2; E2E_FAILED=1; }

size=$(stat -c %s "$(cfg_file)" 2>/dev/null || echo "no file:")
if [[ $size != 147 ]]; then
  echo "configuration file: $size bytes, expected 147" >&2
  E2E_FAILED=1
fi
# Own locator, foreign locator, U = 40029.0, three decimals.
head=$(head -c 19 "$(cfg_file)" | od -An -tx1 | tr -s ' \n' ' ')
want=" 4a 4f 36 31 51 4d 00 4a 4f 34 30 48 44 00 00 5d 1c 47 03 "
if [[ $head != "$want" ]]; then
  echo "first bytes differ:" >&2
  echo "  expected: [$want]" >&2
  echo "  got:      [$head]" >&2
  E2E_FAILED=1
fi

# Second run in the same directory: the saved values are back.
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"
rm -f "$E2E_DIR/exit"
e2e_start "$E2E_APPDIR"
e2e_wait_for "Fremder Locator: JO40HD"
wait_three_decimals
e2e_keys Escape
e2e_wait_exit >/dev/null

# A save that fails (a directory stands in the file's place, which stops root
# too): the message on row 8 from column 1, light grey on black as the
# sign-off, then exit status 1.
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"
rm -f "$E2E_DIR/exit"
mkdir -p "$E2E_DIR/unsaved/qthcalc.cfg"
e2e_start "$E2E_DIR/unsaved"
e2e_wait_for "Fremder Locator: JN59NM" || E2E_FAILED=1
e2e_keys Escape
e2e_wait_for "sich nicht speichern!" || E2E_FAILED=1
row8=$(e2e_capture -e -S 7 -E 7)
[[ $row8 == $'\e[37m\e[40m Datei "qthcalc.cfg" läßt sich nicht speichern!' ]] ||
  e2e_fail "failed-save row 8: [$(cat -v <<<"$row8")]"
[[ $(e2e_wait_exit 10) == 1 ]] || e2e_fail "the failed save did not end with exit status 1"
# The shell goes on at the start of the line below, as after the sign-off.
[[ $(e2e_cursor) == 0,8 ]] || e2e_fail "cursor at $(e2e_cursor) after the failed save, expected 0,8"
E2E_APPDIR=$E2E_DIR/prog

# As an ordinary user (only when this test runs as root, which can switch to
# "nobody"): a settings file the user may not write is neither read nor
# replaced, even in a directory the user may write; the user's own file is
# read, saved and keeps its permission bits.
if (($(id -u) != 0)); then
  echo "skipped: the runs as user nobody need root"
  e2e_finish
  exit 0
fi
tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION"
rm -f "$E2E_DIR/exit"
saved=$E2E_DIR/saved.cfg
cp "$(cfg_file)" "$saved"
user_dir=$E2E_DIR/user
mkdir -p "$user_dir"
chmod 711 "$E2E_DIR"
chown nobody "$user_dir"
install -m 644 "$saved" "$user_dir/qthcalc.cfg"
# env runs the rest of the line as the command: the program as nobody.
E2E_ENV="setpriv --reuid=nobody --regid=nogroup --clear-groups"
e2e_start "$user_dir"
e2e_wait_for "Fremder Locator: JN59NM" || E2E_FAILED=1
e2e_keys Escape
e2e_wait_for "sich nicht speichern!" || E2E_FAILED=1
[[ $(e2e_wait_exit 10) == 1 ]] || e2e_fail "nobody: the failed save did not end with exit status 1"
cmp -s "$saved" "$user_dir/qthcalc.cfg" || e2e_fail "nobody replaced root's qthcalc.cfg"
[[ $(stat -c %U:%a "$user_dir/qthcalc.cfg") == root:644 ]] ||
  e2e_fail "root's qthcalc.cfg changed hands: $(stat -c %U:%a "$user_dir/qthcalc.cfg")"

e2e_end_session
chown nobody:nogroup "$user_dir/qthcalc.cfg"
chmod 600 "$user_dir/qthcalc.cfg"
e2e_start "$user_dir"
e2e_wait_for "Fremder Locator: JO40HD" || E2E_FAILED=1
wait_three_decimals
e2e_keys NPage
e2e_keys Escape
[[ $(e2e_wait_exit) == 0 ]] || e2e_fail "nobody: program did not end normally with its own file"
e2e_expect_cfg 7 "$(e2e_hex JO40HD) 00"
e2e_expect_cfg 18 02
[[ $(stat -c %U:%a "$user_dir/qthcalc.cfg") == nobody:600 ]] ||
  e2e_fail "nobody's qthcalc.cfg: $(stat -c %U:%a "$user_dir/qthcalc.cfg"), expected nobody:600"

e2e_finish
