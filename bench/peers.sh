#!/usr/bin/env bash
# Tapwise side by side with the children's games people already use.
#
# Under a virtual display (Xvfb) it starts Tapwise, tuxmath and gcompris-qt
# one after another, each with a fresh home folder, and prints for each:
#   - time from start to the first visible window (ms),
#   - time from start to the first picture in it (ms): the screen first holds
#     16 colours or more (bench/first_picture.py reads it every few ms),
#   - peak resident memory 8 s after start (MB, the process and its children),
#   - CPU used over 10 s idle on the first screen (% of one core),
# then Tapwise's ratio to each of the other two.
#
# It installs what it needs from Debian (tuxmath, gcompris-qt, xvfb, xdotool)
# and sends nothing off the machine: audio goes to SDL's dummy driver.
#
#   bench/peers.sh [path/to/tapwise]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source bench/need_packages.sh

TAPWISE=${1:-build/src/tapwise}
# Debian puts games in /usr/games, which a root or CI shell's PATH often lacks.
export PATH="$PATH:/usr/games"
NEEDED=(tuxmath gcompris-qt xvfb xauth xdotool python3)

needPackages peers "${NEEDED[@]}"
[[ -x "$TAPWISE" ]] || { echo "peers: $TAPWISE is missing; run ./run build first" >&2; exit 1; }

# Processes of a tree: the pid and its descendants.
tree() {
  local pid=$1 kids
  echo "$pid"
  kids=$(pgrep -P "$pid" || true)
  for k in $kids; do tree "$k"; done
}
# Sum of peak resident memory (VmHWM, kB) over the tree.
peak_kb() {
  local total=0 v
  for p in $(tree "$1"); do
    v=$(awk '/^VmHWM:/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
# CPU ticks (user + system) used so far by the tree.
cpu_ticks() {
  local total=0 v
  for p in $(tree "$1"); do
    v=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

measure() {  # name, command...
  local name=$1; shift
  local home; home=$(mktemp -d)
  local t0 pid shown=0 t1 ms
  t0=$(date +%s%N)
  python3 bench/first_picture.py "$t0" 8 >"$home/picture.txt" 2>/dev/null &
  local poller=$!
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" SDL_AUDIODRIVER=dummy "$@" >"$home/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 3000); do  # up to 30 s
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then shown=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  t1=$(date +%s%N)
  ms=$(( (t1 - t0) / 1000000 ))
  [[ $shown == 1 ]] || ms=NA
  wait "$poller" 2>/dev/null || true
  local pic; pic=$(cat "$home/picture.txt" 2>/dev/null); pic=${pic:-NA}
  sleep_until=$(( t0 / 1000000 + 8000 ))
  while (( $(date +%s%N) / 1000000 < sleep_until )); do sleep 0.1; done
  local mem; mem=$(peak_kb "$pid")
  local hz; hz=$(getconf CLK_TCK)
  local c0 c1; c0=$(cpu_ticks "$pid"); sleep 10; c1=$(cpu_ticks "$pid")
  local cpu; cpu=$(awk -v a="$c0" -v b="$c1" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / 10 }')
  kill -TERM $(tree "$pid") 2>/dev/null || true
  sleep 1
  kill -KILL $(tree "$pid") 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  printf '%s %s %s %s %s\n' "$name" "$ms" "$pic" "$(( mem / 1024 ))" "$cpu"
}

run_all() {
  measure tapwise "$TAPWISE"
  measure tuxmath tuxmath
  measure gcompris-qt gcompris-qt
}

# xvfb-run is a /bin/sh script, and dash drops exported bash functions from the
# environment: hand the functions over in the command itself.
export TAPWISE
results=$(xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$(declare -f tree peak_kb cpu_ticks measure run_all); run_all")

printf '%-12s %16s %17s %14s %14s\n' program "first window ms" "first picture ms" "peak MB (8 s)" "idle CPU %"
echo "$results" | while read -r n ms pic mb cpu; do
  printf '%-12s %16s %17s %14s %14s\n' "$n" "$ms" "$pic" "$mb" "$cpu"
done
read -r _ tms tpic tmb tcpu <<<"$(echo "$results" | grep '^tapwise ')"
echo
echo "$results" | grep -v '^tapwise ' | while read -r n ms pic mb cpu; do
  awk -v n="$n" -v a="$tms" -v b="$ms" -v p="$tpic" -v q="$pic" -v c="$tmb" -v d="$mb" -v e="$tcpu" -v f="$cpu" 'BEGIN {
    printf "tapwise / %-11s first window %s, first picture %s, peak memory %s, idle CPU %s\n", n,
      (a == "NA" || b == "NA" || b == 0) ? "NA" : sprintf("%.2f", a / b),
      (p == "NA" || q == "NA" || q == 0) ? "NA" : sprintf("%.2f", p / q),
      (d == 0) ? "NA" : sprintf("%.2f", c / d),
      (f == 0) ? "NA" : sprintf("%.2f", e / f) }'
done
