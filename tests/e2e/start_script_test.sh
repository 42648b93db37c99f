# The start script of an installation (packaging/qthcalc.in), filled in for
# a program and samples of its own here and run by an ordinary user (as
# root: by the user nobody) under umask 077: the folder it makes and uses,
# and the folders it refuses because another user could change them.
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/../.." && pwd)
chmod 755 "$E2E_DIR"
mkdir -p "$E2E_DIR/lib" "$E2E_DIR/share"
cp "$E2E_PROGRAM" "$E2E_DIR/lib/qthcalc"
cp "$root"/data/{relais.dat,digi.dat,kanal.txt} "$E2E_DIR/share"
chmod -R a+rX "$E2E_DIR/lib" "$E2E_DIR/share"
script=$E2E_DIR/qthcalc
sed -e "s|@QTH_PROGRAM@|$E2E_DIR/lib/qthcalc|" -e "s|@QTH_SAMPLES@|$E2E_DIR/share|" \
  "$root/packaging/qthcalc.in" >"$script"
chmod 755 "$script"
if command -v shellcheck >/dev/null; then
  shellcheck "$script" || e2e_fail "shellcheck reports the start script"
fi

# The user who runs it, and a home of that user's own.
if [[ $(id -u) -eq 0 ]]; then user=(setpriv --reuid=65534 --regid=65534 --clear-groups); else user=(); fi
home=$E2E_DIR/home
mkdir -m 700 "$home"
[[ $(id -u) -eq 0 ]] && chown 65534:65534 "$home"
as_user() { "${user[@]}" "$@"; }
folder=$home/.local/share/qthcalc

# start [VAR=VALUE]... -- ARG...: the script as the user from the home, with
# umask 077 and a bare environment; stdout and stderr in $E2E_DIR/out and
# $E2E_DIR/err. Returns its status.
start() {
  local -a vars=()
  while [[ $1 != -- ]]; do
    vars+=("$1")
    shift
  done
  shift
  (cd "$home" && umask 077 &&
    as_user env -i PATH=/usr/bin:/bin HOME="$home" "${vars[@]}" sh "$script" "$@" \
      </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err")
}

# The first start makes the folder, mode 0700, with the link and the
# samples, and the program finds them there.
start -- --check || e2e_fail "first start: status $?: $(cat "$E2E_DIR/err")"
[[ $(stat -c %a "$folder") == 700 ]] || e2e_fail "folder mode $(stat -c %a "$folder")"
[[ $(readlink "$folder/qthcalc") == "$E2E_DIR/lib/qthcalc" ]] || e2e_fail "no link to the program"
for f in relais.dat digi.dat kanal.txt; do
  cmp -s "$folder/$f" "$E2E_DIR/share/$f" || e2e_fail "$f is not the sample"
done
[[ $(ls -A "$folder" | sort | tr '\n' ' ') == "digi.dat kanal.txt qthcalc relais.dat " ]] ||
  e2e_fail "left in the folder: $(ls -A "$folder")"
start -- JN59NM || e2e_fail "a distance: $(cat "$E2E_DIR/err")"
grep -q "Km" "$E2E_DIR/out" || e2e_fail "no distance: $(cat "$E2E_DIR/out")"

# Names a start could write through: links planted under the next process
# ids lead nowhere, the sample comes back and the user's file stays.
as_user rm "$folder/kanal.txt"
as_user sh -c 'echo "meine Notizen" > "$1/notes.txt"' - "$home"
# (In one process, so that the ids are still to come.)
as_user env PATH=/usr/bin:/bin python3 -c '
import os, sys
last = int(open("/proc/sys/kernel/ns_last_pid").read())
for pid in range(last + 1, last + 200):
    os.symlink(sys.argv[1], "%s/.kanal.txt.%d" % (sys.argv[2], pid))
' "$home/notes.txt" "$folder"
start -- --check || e2e_fail "start with planted names: $(cat "$E2E_DIR/err")"
[[ $(cat "$home/notes.txt") == "meine Notizen" ]] || e2e_fail "a planted link was written through"
cmp -s "$folder/kanal.txt" "$E2E_DIR/share/kanal.txt" || e2e_fail "kanal.txt was not copied again"
as_user find "$folder" -name '.kanal.txt.*' -delete

# Folders others can change are refused with a message, and nothing is
# made in them; the program does not start.
as_user mkdir -m 700 "$home/open" "$home/sticky" "$home/group"
chmod 777 "$home/open"
chmod 1777 "$home/sticky"
while IFS='|' read -r what vars want; do
  read -ra assignments <<<"$vars"
  status=0
  start "${assignments[@]}" -- --check || status=$?
  if [[ $status != 1 ]] || ! grep -qF "$want" "$E2E_DIR/err" || [[ -s $E2E_DIR/out ]]; then
    e2e_fail "$what: status $status, stdout $(cat "$E2E_DIR/out"), stderr: $(cat "$E2E_DIR/err")"
  fi
done <<CASES
a folder anyone may write into|XDG_DATA_HOME=$home/open|Andere Benutzer dürfen "$home/open" ändern
below a folder anyone may write|XDG_DATA_HOME=$home/open/deeper|Andere Benutzer dürfen "$home/open" ändern
CASES
[[ -z $(ls -A "$home/open") ]] || e2e_fail "made in a folder others may write: $(ls -A "$home/open")"

# The folder itself writable by others, or by a shared group: refused.
# (A group write bit counts only for a group that is not the user's own.)
modes=(777)
[[ $(id -u) -eq 0 ]] && modes+=(770)
for mode in "${modes[@]}"; do
  as_user chmod "$mode" "$folder"
  status=0
  start -- --check || status=$?
  [[ $status == 1 ]] && grep -qF "andere dürfen darin schreiben" "$E2E_DIR/err" ||
    e2e_fail "folder mode $mode: status $status, stderr: $(cat "$E2E_DIR/err")"
done
as_user chmod 700 "$folder"

# A sticky folder (as /tmp) keeps others from renaming what is in it.
start "XDG_DATA_HOME=$home/sticky" -- --check || e2e_fail "sticky: $(cat "$E2E_DIR/err")"
[[ $(stat -c %a "$home/sticky/qthcalc") == 700 ]] || e2e_fail "no folder below the sticky one"

# The program out of reach, and missing: the message says which.
chmod 700 "$E2E_DIR/lib"
[[ $(id -u) -eq 0 ]] || chmod 000 "$E2E_DIR/lib"
status=0
start -- --check || status=$?
[[ $status == 1 ]] && grep -qF "ist nicht erreichbar: in den Ordner \"$E2E_DIR/lib\"" "$E2E_DIR/err" ||
  e2e_fail "program out of reach: status $status, stderr: $(cat "$E2E_DIR/err")"
chmod 755 "$E2E_DIR/lib"
rm "$E2E_DIR/lib/qthcalc"
status=0
start -- --check || status=$?
[[ $status == 1 ]] && grep -qF "fehlt; bitte qthcalc neu installieren" "$E2E_DIR/err" ||
  e2e_fail "program missing: status $status, stderr: $(cat "$E2E_DIR/err")"
e2e_finish
