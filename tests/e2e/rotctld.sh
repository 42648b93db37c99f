# Hamlib's rotctld with its dummy rotator, started on a free loopback port
# for the rotator journeys and stopped when the journey ends. Source it after
# lib.sh; it sets port, address (HOST:PORT) and rotctld_pid, and gives
# azimuth, the rotator's answer to "p".
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rotctld -m 1 -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
rotctld_pid=$!
trap 'kill "$rotctld_pid" 2>/dev/null || true; e2e_cleanup' EXIT
start=$SECONDS
until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
  ((SECONDS - start < 5)) || { echo "rotctld did not start" >&2; exit 1; }
  sleep 0.05
done
address=127.0.0.1:$port

# rotctld's answer to "p": the azimuth.
azimuth() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  echo p >&3
  local az
  read -r -t 2 az <&3
  exec 3<&-
  echo "$az"
}
