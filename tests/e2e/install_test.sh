# `cmake --install` into a folder: the program, the manual page and the
# sample files (a file of the same name already there is kept); started
# through PATH from another directory, the installed program finds its files.
# Under umask 077 too, what it installs may be read and started by anyone.
source "$(dirname "$0")/lib.sh"

build=$(dirname "$E2E_PROGRAM")
inst=$E2E_DIR/inst
mkdir -p "$inst"
printf 'Kanaltabelle des Benutzers TX:\r\n' >"$inst/kanal.txt"
cmake --install "$build" --prefix "$inst" >/dev/null

for f in qthcalc relais.dat digi.dat kanal.txt man/man1/qthcalc.1; do
  [[ -f $inst/$f ]] || e2e_fail "not installed: $f"
done
[[ -x $inst/qthcalc ]] || e2e_fail "qthcalc is not executable"
grep -q "Benutzers" "$inst/kanal.txt" || e2e_fail "an existing kanal.txt was overwritten"
cmp -s "$inst/relais.dat" "$(dirname "$0")/../../data/relais.dat" || e2e_fail "relais.dat differs"

# Under umask 077, into a new program folder and into the layout of
# /usr/local below DESTDIR: every folder made is 0755, every file 0644 but
# the program and the start script (0755).
mkdir -m 755 "$E2E_DIR/umask"
(umask 077 && cmake --install "$build" --prefix "$E2E_DIR/umask/folder/qthcalc" >/dev/null &&
  DESTDIR=$E2E_DIR/umask/dest cmake --install "$build" --prefix /usr/local >/dev/null) ||
  e2e_fail "cmake --install under umask 077 failed"
modes=$(cd "$E2E_DIR/umask" && find folder/qthcalc dest/usr -printf '%M %p\n' | sort -k2)
expected=$(
  cd "$E2E_DIR/umask" && find folder/qthcalc dest/usr -printf '%y %p\n' | sort -k2 |
    sed -E -e 's,^d ,drwxr-xr-x ,' \
      -e 's,^f (folder/qthcalc/qthcalc|dest/usr/local/(bin|lib/qthcalc)/qthcalc)$,-rwxr-xr-x \1,' \
      -e 's,^f ,-rw-r--r-- ,'
)
[[ $modes == "$expected" ]] || e2e_fail "modes under umask 077:"$'\n'"$(diff <(echo "$expected") <(echo "$modes"))"

# Start it by name through PATH, from an empty directory.
elsewhere=$E2E_DIR/elsewhere
mkdir -p "$elsewhere"
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -e LANG=C.UTF-8 \
  -e TERM=tmux-256color -c "$elsewhere" \
  "PATH='$inst':\$PATH qthcalc; echo \"EXIT:\$?\" > '$E2E_DIR/exit'; sleep 30"
tmux -L "$E2E_SOCKET" set -g status off >/dev/null
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys F1
e2e_wait_for "Zu suchenden Text eingeben"
e2e_keys -l dresden
e2e_keys Enter
e2e_wait_for "Fremder Locator: JO61WA"
e2e_keys F3
e2e_wait_for "Fremder Locator: JN59NM"
e2e_keys Escape
[[ $(e2e_wait_exit 5) == 0 ]] || e2e_fail "exit code is not 0"
[[ -f $inst/qthcalc.cfg ]] || e2e_fail "the configuration was not saved beside the program"
[[ ! -e $elsewhere/qthcalc.cfg ]] || e2e_fail "the configuration went into the current directory"
e2e_finish
