# The Debian package on a shared machine: built from a copy of the tree with
# dpkg-buildpackage under umask 077 and checked by lintian, installed with
# apt-get; two unprivileged users started through /usr/bin/qthcalc each keep
# their own settings in their own folder, and neither a shared group nor an
# ACL lets one of them into the other's files; the start script's refusals;
# reinstall, upgrade and removal leave the users' folders alone. Needs root
# (apt-get, useradd): otherwise it reports itself skipped.
source "$(dirname "$0")/lib.sh"

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing the package and adding test users needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' qthcalc 2>/dev/null | grep -q "install ok installed"; then
  echo "skipped: a qthcalc package is installed on this machine; the test would replace it"
  exit 77
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
users=("qthpkg$$a" "qthpkg$$b")
shared_group=qthpkg$$s
homes=$(mktemp -d /tmp/qthcalc-homes.XXXXXX)
chmod 755 "$homes"
installed=0

package_cleanup() {
  e2e_cleanup
  ((installed)) && dpkg -P qthcalc >/dev/null 2>&1
  local user
  for user in "${users[@]}"; do
    id "$user" >/dev/null 2>&1 && userdel -f -r "$user" >/dev/null 2>&1
  done
  getent group "$shared_group" >/dev/null && groupdel "$shared_group"
  rm -rf "$homes"
}
trap package_cleanup EXIT

# run_logged WHAT COMMAND...: runs COMMAND; its output is shown only when it fails.
run_logged() {
  local what=$1
  shift
  if ! "$@" >"$E2E_DIR/log" 2>&1; then
    cat "$E2E_DIR/log" >&2
    echo "$what failed" >&2
    exit 1
  fi
}

home_of() { echo "$homes/$1"; }
folder_of() { echo "$homes/$1/.local/share/qthcalc"; }

# as_user USER [VAR=VALUE]... [-- ARG...]: /usr/bin/qthcalc ARG... as USER from
# USER's home, without a terminal, with only PATH, LANG and the VARs set;
# stdout and stderr in $E2E_DIR/out and $E2E_DIR/err. Returns its status.
as_user() {
  local user=$1
  shift
  local -a vars=()
  while (($#)) && [[ $1 != -- ]]; do
    vars+=("$1")
    shift
  done
  (($#)) && shift
  (cd "$(home_of "$user")" &&
    setpriv --reuid="$user" --regid="$user" --init-groups \
      env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${vars[@]}" qthcalc "$@" \
      </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err")
}

# start_as USER [DIR]: the full screen in tmux as USER, started by name
# through PATH (so /usr/bin/qthcalc) from DIR (USER's home by default), in a
# fresh login environment.
start_as() {
  local user=$1 home
  home=$(home_of "$user")
  local dir=${2:-$home}
  rm -f "$E2E_DIR/exit"
  printf 'set -g status off\nset -g default-terminal tmux-256color\nset -g escape-time 0\n' \
    >"$E2E_DIR/tmux.conf"
  tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    -c "$dir" \
    "setpriv --reuid=$user --regid=$user --init-groups env -i HOME='$home' USER=$user \
       LOGNAME=$user PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 qthcalc;
     echo \"EXIT:\$?\" > '$E2E_DIR/exit'; sleep 30"
  tmux -L "$E2E_SOCKET" set -w -t "$E2E_SESSION" window-size manual >/dev/null
}

# set_foreign_locator USER FROM TO: starts USER's full screen, which shows the
# foreign locator FROM, types TO over it and leaves with ESC.
set_foreign_locator() {
  local user=$1 from=$2 to=$3
  start_as "$user"
  e2e_wait_for "Fremder Locator: $from" || exit 1
  e2e_keys -l "${to,,}"
  e2e_wait_for "Fremder Locator: $to" || exit 1
  e2e_keys Escape
  [[ $(e2e_wait_exit 5) == 0 ]] || e2e_fail "$user: the program did not end with 0"
  e2e_end_session
}

# expect_user_folder USER LOCATOR: USER's own folder (mode 0700) holds the link
# to the installed program, the samples and the settings with LOCATOR as the
# foreign locator; nothing went into the home (the working directory).
expect_user_folder() {
  local user=$1 locator=$2 dir f
  dir=$(folder_of "$user")
  [[ $(stat -c '%a %U' "$dir" 2>/dev/null) == "700 $user" ]] ||
    e2e_fail "$user: folder $(stat -c '%a %U' "$dir" 2>&1), expected mode 700 and owner $user"
  [[ $(readlink "$dir/qthcalc") == /usr/lib/qthcalc/qthcalc ]] ||
    e2e_fail "$user: the link qthcalc points to '$(readlink "$dir/qthcalc")'"
  for f in relais.dat digi.dat kanal.txt; do
    cmp -s "$dir/$f" "/usr/share/qthcalc/$f" || e2e_fail "$user: $f is not the sample"
  done
  [[ $(stat -c '%s %U' "$dir/qthcalc.cfg" 2>/dev/null) == "147 $user" ]] ||
    e2e_fail "$user: qthcalc.cfg: $(stat -c '%s bytes, owner %U' "$dir/qthcalc.cfg" 2>&1)"
  E2E_APPDIR=$dir e2e_expect_cfg 7 "$(e2e_hex "$locator")"
  [[ ! -e $(home_of "$user")/qthcalc.cfg ]] || e2e_fail "$user: settings in the working directory"
}

# folder_state USER: names, sizes, modes, link targets and contents of USER's folder.
folder_state() {
  (cd "$(folder_of "$1")" && find . -printf '%p %s %m %l\n' | sort && find . -type f -print0 |
    sort -z | xargs -0 sha256sum)
}

expect_verified() {
  local out
  out=$(dpkg --verify qthcalc 2>&1) || e2e_fail "dpkg --verify failed: $out"
  [[ -z $out ]] || e2e_fail "installed files changed ($1): $out"
}

# command_line_checks USER: the command-line mode through /usr/bin/qthcalc as
# USER (see as_user); each check of it is one line here.
command_line_checks() {
  local user=$1 cfg before
  cfg=$(folder_of "$user")/qthcalc.cfg
  before=$(od -An -tx1 "$cfg")
  as_user "$user" "HOME=$(home_of "$user")" -- --near 50 ||
    e2e_fail "$user: qthcalc --near 50 failed: $(cat "$E2E_DIR/err")"
  grep -q "Elsterwerda" "$E2E_DIR/out" ||
    e2e_fail "$user: qthcalc --near 50 did not list the sample repeaters: $(cat "$E2E_DIR/out")"
  as_user "$user" "HOME=$(home_of "$user")" -- --check ||
    e2e_fail "$user: the samples fail qthcalc --check: $(cat "$E2E_DIR/out")"
  [[ $(od -An -tx1 "$cfg") == "$before" ]] || e2e_fail "$user: the command line changed qthcalc.cfg"
}

start_ms=$(e2e_now_ms)
"$root/scripts/deps.sh" >/dev/null

# Build the package from a copy of the tree (what git would commit, as it
# is now) under umask 077, then the same as a newer version for the upgrade.
src=$E2E_DIR/pkg/qthcalc
mkdir -p "$src"
(cd "$root" && git ls-files -z -co --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -C "$src" -xf -
(cd "$src" && umask 077 && run_logged "dpkg-buildpackage" dpkg-buildpackage -us -uc -b -j4)
mkdir "$E2E_DIR/first"
mv "$E2E_DIR"/pkg/*.deb "$E2E_DIR/first"
{
  printf 'qthcalc (99.0) unstable; urgency=medium\n\n  * A newer version.\n\n'
  printf ' -- Seed 6a493a0d maintainers <maintainers@users.noreply.c-seed-6a493a0d.example>  Fri, 25 Dec 2026 12:00:00 +0100\n\n'
  cat "$src/debian/changelog"
} >"$E2E_DIR/changelog" && mv "$E2E_DIR/changelog" "$src/debian/changelog"
(cd "$src" && umask 077 && run_logged "dpkg-buildpackage (newer version)" \
  dpkg-buildpackage -us -uc -b -j4)
deb=$(echo "$E2E_DIR"/first/qthcalc_*_"$(dpkg --print-architecture)".deb)
next=$(echo "$E2E_DIR"/pkg/qthcalc_99.0_*.deb)
[[ -f $deb && -f $next ]] || { echo "no package built:" "$E2E_DIR"/*/*.deb >&2; exit 1; }

# lintian, also with its informational and pedantic tags, has nothing to
# say (but its note on running as root).
for level in "" "-I --pedantic"; do
  # shellcheck disable=SC2086 # the options are words
  lintian $level "$deb" >"$E2E_DIR/lintian" 2>&1 || true
  if grep -v 'running with root privileges' "$E2E_DIR/lintian" | grep -q .; then
    cat "$E2E_DIR/lintian" >&2
    e2e_fail "lintian $level reports tags"
  fi
done

# Every folder and file of the package may be read (and the programs
# started) by anyone, whatever the umask of the build.
bad=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ { print $1, $6 }')
[[ -z $bad ]] || e2e_fail "permissions in the package: $bad"

# apt-get installs it with the libraries it needs.
run_logged "apt-get install" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "$deb"
installed=1
expect_verified "after the install"
libs=$(ldd /usr/lib/qthcalc/qthcalc)
for lib in libstdc++ libcsv libGeographicLib; do
  grep -q "$lib" <<<"$libs" || e2e_fail "not linked as a shared library: $lib"
done
[[ $(zcat /usr/share/man/man1/qthcalc.1.gz | head -1) == *'"qthcalc 1.0"'* ]] ||
  e2e_fail "manual page: $(zcat /usr/share/man/man1/qthcalc.1.gz | head -1)"
if command -v shellcheck >/dev/null; then
  shellcheck /usr/bin/qthcalc || e2e_fail "shellcheck reports /usr/bin/qthcalc"
fi

groupadd "$shared_group"
for user in "${users[@]}"; do
  useradd -m -d "$(home_of "$user")" -s /bin/sh -U -G "$shared_group" "$user"
done
a=${users[0]} b=${users[1]}

# Each user's first start: the sample foreign locator; ESC saves it in their folder.
set_foreign_locator "$a" JN59NM JO40HD
expect_user_folder "$a" JO40HD
set_foreign_locator "$b" JN59NM JO31MK
expect_user_folder "$b" JO31MK
expect_user_folder "$a" JO40HD
[[ ! -e /usr/lib/qthcalc/qthcalc.cfg ]] || e2e_fail "settings beside the installed program"
expect_verified "after both users' runs"

# A start from /usr/bin, and a copy of the program in a folder of the user's
# own started by its path: /usr/bin/qthcalc (the start script) is not the
# program, so neither takes /usr/bin for the program directory.
(cd /usr/bin && setpriv --reuid="$a" --regid="$a" --init-groups env -i PATH=/usr/bin:/bin \
  HOME="$(home_of "$a")" LANG=C.UTF-8 qthcalc --check >"$E2E_DIR/out" 2>"$E2E_DIR/err") ||
  e2e_fail "$a from /usr/bin: $(cat "$E2E_DIR/err")"
own=$(home_of "$a")/eigen
install -d -o "$a" -g "$a" -m 700 "$own"
install -o "$a" -g "$a" -m 755 "$E2E_PROGRAM" "$own/qthcalc"
install -o "$a" -g "$a" -m 644 "$root"/data/{relais.dat,digi.dat,kanal.txt} "$own"
(cd "$(home_of "$a")" && setpriv --reuid="$a" --regid="$a" --init-groups env -i \
  PATH=/usr/bin:/bin LANG=C.UTF-8 "$own/qthcalc" --check >"$E2E_DIR/out" 2>"$E2E_DIR/err") ||
  e2e_fail "$a's own copy, started by its path: $(cat "$E2E_DIR/err")"

# A folder of the group both users share (root's, setgid, as shared folders
# are made): b plants links named qthcalc (to the installed program) and
# qthcalc.cfg (to a's notes) there. a's full screen started there keeps its
# settings in a's own folder; the notes stay as they were.
shared=$homes/shared
install -d -o root -g "$shared_group" -m 2775 "$shared"
install -o "$a" -g "$a" -m 644 /dev/null "$(home_of "$a")/notes.txt"
echo "Notizen von $a" >"$(home_of "$a")/notes.txt"
setpriv --reuid="$b" --regid="$b" --init-groups sh -c \
  'ln -s /usr/lib/qthcalc/qthcalc "$1/qthcalc" && ln -s "$2" "$1/qthcalc.cfg"' - \
  "$shared" "$(home_of "$a")/notes.txt"
start_as "$a" "$shared"
e2e_wait_for "Fremder Locator: JO40HD" || exit 1
e2e_keys -l jo40hf
e2e_wait_for "Fremder Locator: JO40HF" || exit 1
e2e_keys Escape
[[ $(e2e_wait_exit 5) == 0 ]] || e2e_fail "$a in the shared folder: the program did not end with 0"
e2e_end_session
[[ $(cat "$(home_of "$a")/notes.txt") == "Notizen von $a" ]] ||
  e2e_fail "a link planted in the shared folder replaced $a's notes"
expect_user_folder "$a" JO40HF
# Nor does the start script take a folder there.
status=0
as_user "$a" "HOME=$(home_of "$a")" "XDG_DATA_HOME=$shared" -- --check || status=$?
[[ $status == 1 ]] && grep -qF "Andere Benutzer dürfen \"$shared\" ändern" "$E2E_DIR/err" ||
  e2e_fail "start script in the shared folder: status $status, $(cat "$E2E_DIR/err")"

# An ACL that lets b write a's folder: the start script refuses the folder,
# and the program started through its link there does not use it.
setfacl -m "u:$b:rwx" "$(folder_of "$a")"
status=0
as_user "$a" "HOME=$(home_of "$a")" -- --check || status=$?
[[ $status == 1 ]] && grep -qF "andere dürfen darin schreiben" "$E2E_DIR/err" ||
  e2e_fail "start script with an ACL for $b: status $status, $(cat "$E2E_DIR/err")"
status=0
(cd "$(home_of "$a")" && setpriv --reuid="$a" --regid="$a" --init-groups env -i \
  PATH=/usr/bin:/bin LANG=C.UTF-8 "$(folder_of "$a")/qthcalc" --check \
  >"$E2E_DIR/out" 2>"$E2E_DIR/err") || status=$?
[[ $status == 1 ]] && grep -qF "/usr/lib/qthcalc/relais.dat" "$E2E_DIR/err" ||
  e2e_fail "the program in a folder with an ACL for $b: status $status, $(cat "$E2E_DIR/err")"
setfacl -b "$(folder_of "$a")"
chmod 700 "$(folder_of "$a")"

# The start script without a usable folder: a German message, status 1, the
# program not started.
while IFS='|' read -r what vars want; do
  read -ra assignments <<<"$vars"
  status=0
  as_user "$b" "${assignments[@]}" || status=$?
  if [[ $status != 1 ]] || ! grep -qF "$want" "$E2E_DIR/err"; then
    e2e_fail "start script, $what: status $status, stderr: $(cat "$E2E_DIR/err")"
  fi
done <<'CASES'
HOME unset||HOME ist nicht gesetzt
HOME empty|HOME=|HOME ist nicht gesetzt
HOME relative|HOME=home|kein absoluter Pfad
HOME not writable|HOME=/usr/share|läßt sich nicht anlegen
XDG_DATA_HOME relative (ignored)|XDG_DATA_HOME=xdg|HOME ist nicht gesetzt
CASES
# An absolute XDG_DATA_HOME holds the folder (the program then finds no terminal).
as_user "$b" "HOME=$(home_of "$b")" "XDG_DATA_HOME=$(home_of "$b")/xdg" || true
[[ $(readlink "$(home_of "$b")/xdg/qthcalc/qthcalc") == /usr/lib/qthcalc/qthcalc ]] ||
  e2e_fail "no folder in XDG_DATA_HOME: $(cat "$E2E_DIR/err")"
grep -q "Terminal" "$E2E_DIR/err" || e2e_fail "the program did not start: $(cat "$E2E_DIR/err")"

# Reinstall and upgrade: the users' folders stay as they are.
state_a=$(folder_state "$a") state_b=$(folder_state "$b")
run_logged "apt-get install --reinstall" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --reinstall "$deb"
run_logged "apt-get install (upgrade)" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y "$next"
[[ $(dpkg-query -W -f='${Version}' qthcalc) == 99.0 ]] || e2e_fail "the upgrade did not happen"
expect_verified "after the upgrade"
# The manual page and the program name the version they were built as.
[[ $(zcat /usr/share/man/man1/qthcalc.1.gz | head -1) == *'"qthcalc 99.0"'* ]] ||
  e2e_fail "manual page after the upgrade: $(zcat /usr/share/man/man1/qthcalc.1.gz | head -1)"
as_user "$b" "HOME=$(home_of "$b")" -- --version || true
grep -q "99\.0" "$E2E_DIR/out" || e2e_fail "--version after the upgrade: $(cat "$E2E_DIR/out")"
[[ $(folder_state "$a") == "$state_a" && $(folder_state "$b") == "$state_b" ]] ||
  e2e_fail "reinstall or upgrade changed a user's folder"

# A link left by an installation that put the program elsewhere is renewed;
# the user's settings are back.
ln -sfn /usr/lib/qthcalc-old/qthcalc "$(folder_of "$a")/qthcalc"
chown -h "$a:" "$(folder_of "$a")/qthcalc"
set_foreign_locator "$a" JO40HF JO40HE
expect_user_folder "$a" JO40HE

# The command-line mode, for each user.
for user in "${users[@]}"; do command_line_checks "$user"; done

# Removal takes the installed files and leaves the users' folders alone.
state_a=$(folder_state "$a") state_b=$(folder_state "$b")
run_logged "dpkg -r" dpkg -r qthcalc
for f in /usr/bin/qthcalc /usr/lib/qthcalc /usr/share/qthcalc /usr/share/doc/qthcalc \
  /usr/share/man/man1/qthcalc.1.gz; do
  [[ ! -e $f ]] || e2e_fail "left after dpkg -r: $f"
done
[[ $(folder_state "$a") == "$state_a" && $(folder_state "$b") == "$state_b" ]] ||
  e2e_fail "dpkg -r changed a user's folder"
run_logged "dpkg -P" dpkg -P qthcalc
installed=0

echo "package test: $(($(e2e_now_ms) - start_ms)) ms"
e2e_finish
