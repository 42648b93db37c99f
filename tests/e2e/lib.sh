# Helpers for end-to-end journeys: the real program in a detached tmux pane
# of exactly 80x25. Source this file; the test script gets the program path
# as its first argument.
set -euo pipefail

E2E_PROGRAM=$(readlink -f "$1")
E2E_SOCKET="qthcalc-e2e-$$-$RANDOM"
E2E_SESSION=qth
E2E_DIR=$(mktemp -d)
E2E_FAILED=0
# Extra environment for the program, e.g. E2E_ENV="TERM=screen" before
# e2e_start runs it under another terminal type.
E2E_ENV=${E2E_ENV:-}
# Arguments for the program in e2e_start, e.g. E2E_ARGS="--rotator HOST:PORT".
E2E_ARGS=${E2E_ARGS:-}

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  # The program may still be saving its settings on the hangup the end of
  # the server sent it: remove the folder once nothing writes into it.
  local tries=0
  until rm -rf "$E2E_DIR" 2>/dev/null; do
    ((++tries < 50)) || { rm -rf "$E2E_DIR"; return; }
    sleep 0.1
  done
}
trap e2e_cleanup EXIT

e2e_write_conf() {
  cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal tmux-256color
set -g escape-time 0
CONF
}

# e2e_start [DIR]: copies the program into DIR (a fresh folder by default),
# so that its data files are looked for there, and starts it in tmux. The
# pane's shell first fills the screen with lines of its own ("Shell-Zeile
# 1" to "Shell-Zeile 30"), then notes the terminal modes before and after
# the run, the program's process id and its exit code.
e2e_start() {
  local dir=${1:-$E2E_DIR/prog}
  mkdir -p "$dir"
  cp "$E2E_PROGRAM" "$dir/qthcalc"
  E2E_APPDIR=$dir
  rm -f "$E2E_DIR/exit" "$E2E_DIR/pid" "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"
  e2e_write_conf
  local d=$E2E_DIR
  tmux -L "$E2E_SOCKET" -f "$d/tmux.conf" new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    -e LANG=C.UTF-8 -c "$dir" \
    "seq -f 'Shell-Zeile %g' 30; cd '$dir' && stty -g > '$d/stty.before';
     sh -c 'echo \$\$ > \"$d/pid\"; exec env $E2E_ENV ./qthcalc $E2E_ARGS'; rc=\$?;
     stty -g > '$d/stty.after'; echo \"EXIT:\$rc\" > '$d/exit'; sleep 30"
  tmux -L "$E2E_SOCKET" set -w -t "$E2E_SESSION" window-size manual >/dev/null
}

# e2e_start_job [DIR]: as e2e_start, but the program runs as a job of an
# interactive shell with job control, so that Ctrl-Z stops it and "fg"
# (e2e_resume_job) brings it back as in a user's terminal. The job is the
# program itself, as when a user starts it.
e2e_start_job() {
  local dir=${1:-$E2E_DIR/prog} d=$E2E_DIR
  mkdir -p "$dir"
  cp "$E2E_PROGRAM" "$dir/qthcalc"
  E2E_APPDIR=$dir
  rm -f "$d/exit" "$d/pid" "$d/stty.before" "$d/stty.after"
  e2e_write_conf
  tmux -L "$E2E_SOCKET" -f "$d/tmux.conf" new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    -e LANG=C.UTF-8 -c "$dir" "bash --norc --noprofile -i"
  tmux -L "$E2E_SOCKET" set -w -t "$E2E_SESSION" window-size manual >/dev/null
  e2e_keys "stty -g > '$d/stty.before'; env $E2E_ENV ./qthcalc; $(e2e_job_done)" Enter
  local tty start=$SECONDS
  tty=$(e2e_pane '#{pane_tty}')
  while ((SECONDS - start < 5)); do
    ps -t "$tty" -o pid=,comm= | awk '$2 == "qthcalc" { print $1 }' >"$d/pid"
    [[ -s $d/pid ]] && break
    sleep 0.02
  done
}

# What the shell does when the job ends: notes the modes and the exit
# code; a job that only stopped (status 148) has not ended.
e2e_job_done() {
  echo "rc=\$?; [ \$rc = 148 ] || { stty -g > '$E2E_DIR/stty.after'; echo EXIT:\$rc > '$E2E_DIR/exit'; }"
}

# e2e_resume_job: "fg" in the shell of e2e_start_job.
e2e_resume_job() { e2e_keys "fg; $(e2e_job_done)" Enter; }

# The whole capture is taken before it is searched: a reader that stops early
# would make tmux fail on the broken pipe.
e2e_capture() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_SESSION" "$@"; }
e2e_row() {
  local screen
  screen=$(e2e_capture)
  sed -n "${1}p" <<<"$screen"
}
e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" "$@"; }
e2e_cursor() { tmux -L "$E2E_SOCKET" display -p -t "$E2E_SESSION" '#{cursor_x},#{cursor_y}'; }
e2e_pane() { tmux -L "$E2E_SOCKET" display -p -t "$E2E_SESSION" "$1"; }
e2e_resize() { tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

# e2e_pid: the program's process id (once it runs).
e2e_pid() {
  local start=$SECONDS
  while [[ ! -s $E2E_DIR/pid ]] && ((SECONDS - start < 5)); do sleep 0.02; done
  cat "$E2E_DIR/pid"
}

# e2e_now_ms: a clock in milliseconds, for measuring waits.
e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# e2e_on_screen TEXT: TEXT is on the screen now.
e2e_on_screen() {
  local screen
  screen=$(e2e_capture 2>/dev/null) || return 1
  grep -qF -- "$1" <<<"$screen"
}

# e2e_wait_for TEXT [SECONDS]: polls the screen until TEXT appears.
e2e_wait_for() {
  local text=$1 limit=${2:-5} start=$SECONDS
  while ((SECONDS - start < limit)); do
    if e2e_on_screen "$text"; then return 0; fi
    sleep 0.02
  done
  echo "timed out waiting for: $text" >&2
  e2e_capture >&2 || true
  return 1
}

# e2e_wait_gone TEXT [SECONDS]: polls until TEXT is no longer on screen.
e2e_wait_gone() {
  local text=$1 limit=${2:-5} start=$SECONDS
  while ((SECONDS - start < limit)); do
    if ! e2e_on_screen "$text"; then return 0; fi
    sleep 0.02
  done
  echo "still on screen: $text" >&2
  return 1
}

# e2e_wait_cursor X,Y [SECONDS]: 0-based cursor position as tmux reports it.
e2e_wait_cursor() {
  local want=$1 limit=${2:-5} start=$SECONDS
  while ((SECONDS - start < limit)); do
    [[ $(e2e_cursor) == "$want" ]] && return 0
    sleep 0.02
  done
  echo "cursor at $(e2e_cursor), expected $want" >&2
  E2E_FAILED=1
  return 1
}

# e2e_wait_exit [SECONDS]: waits for the program to end; prints its exit code.
e2e_wait_exit() {
  local limit=${1:-5} start=$SECONDS
  while ((SECONDS - start < limit)); do
    if [[ -f $E2E_DIR/exit ]]; then sed 's/EXIT://' "$E2E_DIR/exit"; return 0; fi
    sleep 0.02
  done
  echo "program did not end" >&2
  return 1
}

# e2e_expect_row N TEXT: row N (1-based) equals TEXT, trailing blanks trimmed.
e2e_expect_row() {
  local got
  got=$(e2e_row "$1")
  if [[ "$got" != "$2" ]]; then
    echo "row $1 differs:" >&2
    echo "  expected: [$2]" >&2
    echo "  got:      [$got]" >&2
    E2E_FAILED=1
  fi
}

# e2e_expect_text N X TEXT: row N holds TEXT from column X (both 1-based).
e2e_expect_text() {
  local LC_ALL=C.UTF-8 row got
  row=$(e2e_capture -N | sed -n "${1}p")
  got=${row:$(($2 - 1)):${#3}}
  if [[ "$got" != "$3" ]]; then
    echo "row $1 from column $2 differs:" >&2
    echo "  expected: [$3]" >&2
    echo "  got:      [$got]" >&2
    E2E_FAILED=1
  fi
}

# e2e_expect_restored: after the program ended, the terminal is as before:
# the same modes, the normal screen, the cursor shown.
e2e_expect_restored() {
  if ! cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"; then
    echo "terminal modes not restored:" >&2
    echo "  before: $(cat "$E2E_DIR/stty.before")" >&2
    echo "  after:  $(cat "$E2E_DIR/stty.after" 2>/dev/null)" >&2
    E2E_FAILED=1
  fi
  local state
  state=$(e2e_pane '#{alternate_on},#{cursor_flag}')
  if [[ $state != 0,1 ]]; then
    echo "terminal left on the program's screen or without cursor (alternate,cursor: $state)" >&2
    E2E_FAILED=1
  fi
}

# e2e_end_session: closes the pane of a run that has ended, so that
# e2e_start can begin the next run.
e2e_end_session() {
  tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION" 2>/dev/null || true
  rm -f "$E2E_DIR/exit"
}

# e2e_gone PID [SECONDS]: waits until process PID has ended. A process whose
# parent died with the terminal may stay a zombie for a while; it has ended.
e2e_gone() {
  local limit=${2:-5} start=$SECONDS state
  while ((SECONDS - start < limit)); do
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || state=""
    [[ -z $state || $state == Z ]] && return 0
    sleep 0.02
  done
  echo "process $1 still runs" >&2
  return 1
}

# e2e_cfg_hex OFFSET COUNT: COUNT bytes of the program's qthcalc.cfg from
# OFFSET, as hex pairs separated by blanks.
e2e_cfg_hex() {
  local -a bytes
  read -ra bytes -d '' \
    < <(od -An -tx1 -v -j "$1" -N "$2" "$E2E_APPDIR/qthcalc.cfg" 2>/dev/null) || true
  echo "${bytes[*]}"
}

# e2e_hex TEXT: the bytes of TEXT as hex pairs, in the form of e2e_cfg_hex.
e2e_hex() {
  local -a bytes
  read -ra bytes -d '' < <(printf '%s' "$1" | od -An -tx1 -v) || true
  echo "${bytes[*]}"
}

# e2e_expect_cfg OFFSET HEX...: the saved settings hold these bytes at OFFSET.
e2e_expect_cfg() {
  local offset=$1 got
  shift
  local -a want
  read -ra want <<<"$*"
  got=$(e2e_cfg_hex "$offset" "${#want[@]}")
  if [[ $got != "${want[*]}" ]]; then
    echo "qthcalc.cfg from byte $offset differs:" >&2
    echo "  expected: [${want[*]}]" >&2
    echo "  got:      [$got]" >&2
    E2E_FAILED=1
  fi
}

# e2e_busy SCREEN: SCREEN shows a passing state: a message at column 40 of
# row 24, a search at work or the end-of-file notice of a search.
e2e_busy() {
  local LC_ALL=C.UTF-8 row24
  row24=$(sed -n 24p <<<"$1")
  [[ -n ${row24:39} && ${row24:39} == *[![:space:]]* ]] && return 0
  grep -qE 'ES DAUERT ETWAS|Das Ende des Such-Files' <<<"$1"
}

# e2e_settle [SECONDS]: waits until the program has worked off the keys sent:
# screen and cursor unchanged for 200 ms and no passing state shown.
e2e_settle() {
  local limit=${1:-15} start=$SECONDS last="" now since
  since=$(e2e_now_ms)
  while ((SECONDS - start < limit)); do
    now=$(e2e_capture 2>/dev/null && e2e_pane '#{cursor_x},#{cursor_y},#{cursor_flag}') || now=""
    if [[ -z $now || $now != "$last" ]] || e2e_busy "$now"; then
      last=$now
      since=$(e2e_now_ms)
    elif (($(e2e_now_ms) - since >= 200)); then
      return 0
    fi
    sleep 0.02
  done
  echo "screen did not settle within $limit s" >&2
  e2e_capture >&2 || true
  return 1
}

e2e_fail() {
  echo "$*" >&2
  E2E_FAILED=1
}

e2e_finish() {
  if ((E2E_FAILED)); then echo "FAILED"; exit 1; fi
  echo "ok"
}
