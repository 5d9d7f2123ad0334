#!/usr/bin/env bash
# What the app costs in a real window while a child looks at it.
#
# Under a virtual display (Xvfb, SDL's software renderer, the app's default)
# it starts the whole program with a fresh home folder and the sound on SDL's
# dummy driver, walks to a screen with real mouse clicks (xdotool), lets it
# settle, and reads:
#   - CPU used over the next SECONDS (default 20) on that screen (% of one core),
#   - resident memory at the end (VmRSS, MB) and its peak (VmHWM, MB).
# The scenario "trips" instead goes back and forth between the category screen
# and a game TRIPS times (default 200) and prints VmRSS every 20 trips.
#
#   bench/window_cpu.sh [--app PATH] [--size WxH] [--seconds S] [--trips N] [SCENARIO...]
#
# Scenarios: title, categories, multiplication (category 1), bubbles (2),
# addition (4), place-value (6), trips. Default: all but trips.
# With ads: banner (an addition question waiting, the banner strip along the
# bottom) and interstitial (the placeholder interstitial open over the title
# after four trips through the Play and home buttons). For these the script
# serves the samples of docs/samples/ads on 127.0.0.1 itself (the interstitial
# with a configuration that always draws the interstitial that stays open).
# Clicks aim at the 1024x768 board fitted into the window (bars where the
# window's shape differs), so any --size works. Nothing leaves the machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source bench/need_packages.sh

APP=build/src/tapwise
SIZE=1024x768
SECONDS_ON=20
TRIPS=200
SCENARIOS=()
while (($#)); do
  case "$1" in
    --app) APP=$2; shift 2 ;;
    --size) SIZE=$2; shift 2 ;;
    --seconds) SECONDS_ON=$2; shift 2 ;;
    --trips) TRIPS=$2; shift 2 ;;
    -h | --help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "window_cpu: unknown option $1" >&2; exit 2 ;;
    *) SCENARIOS+=("$1"); shift ;;
  esac
done
((${#SCENARIOS[@]})) || SCENARIOS=(title categories multiplication addition place-value bubbles)
[[ -x "$APP" ]] || { echo "window_cpu: $APP is missing; run ./run build first" >&2; exit 1; }

NEEDED=(xvfb xauth xdotool python3)
needPackages window_cpu "${NEEDED[@]}"

# A display of our own, a little larger than the biggest window asked for.
W=${SIZE%x*}; H=${SIZE#*x}
DISPLAY_NO=$(( 70 + RANDOM % 100 ))
while [[ -e /tmp/.X${DISPLAY_NO}-lock ]]; do DISPLAY_NO=$((DISPLAY_NO + 1)); done
Xvfb ":$DISPLAY_NO" -screen 0 "$((W + 64))x$((H + 64))x24" -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
APP_PID=""
HOME_DIR=""
SERVER_PID=""
SERVER_DIR=""
cleanup() {
  [[ -n "$APP_PID" ]] && kill -TERM "$APP_PID" 2>/dev/null || true
  [[ -n "$SERVER_PID" ]] && kill -TERM "$SERVER_PID" 2>/dev/null || true
  kill -TERM "$XVFB" 2>/dev/null || true
  [[ -n "$HOME_DIR" ]] && rm -rf "$HOME_DIR"
  [[ -n "$SERVER_DIR" ]] && rm -rf "$SERVER_DIR"
}
trap cleanup EXIT
export DISPLAY=":$DISPLAY_NO"
for _ in $(seq 1 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

HZ=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_mb() { awk -v k="$2:" '$1 == k {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# The ad samples on a free port of 127.0.0.1, with a second configuration in which every ad drawn is the
# banner network's interstitial (it stays open until closed).
PORT=""
start_server() {
  [[ -n "$SERVER_PID" ]] && return
  SERVER_DIR=$(mktemp -d)
  cp docs/samples/ads/*.json docs/samples/ads/online.txt "$SERVER_DIR/"
  sed -e 's/"admob": *[0-9]*/"admob": 99/' -e 's/"saIntertitial": *[0-9]*/"saIntertitial": 0/' \
    -e 's/"saVideo": *[0-9]*/"saVideo": 0/' docs/samples/ads/ad-config.json >"$SERVER_DIR/ad-config-interstitial.json"
  PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$SERVER_DIR" >/dev/null 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$PORT/online.txt')" 2>/dev/null && break; sleep 0.05; done
}
ADS=""  # empty: no ads; else the configuration document the app reads
WIN=""
start_app() {
  HOME_DIR=$(mktemp -d)
  if [[ -n "$ADS" ]]; then
    mkdir -p "$HOME_DIR/.config/tapwise"
    sed -e "s#127.0.0.1:8000#127.0.0.1:$PORT#" -e "s#/ad-config.json#/$ADS#" docs/samples/ads/settings.json \
      >"$HOME_DIR/.config/tapwise/settings.json"
  fi
  HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
    XDG_CACHE_HOME="$HOME_DIR/.cache" SDL_AUDIODRIVER=dummy \
    "$APP" -g "$SIZE" ${ADS:+--verbose} >"$HOME_DIR/out.log" 2>&1 &
  APP_PID=$!
  WIN=$(xdotool search --sync --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1)
  sleep 1
}
stop_app() {
  kill -TERM "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  rm -rf "$HOME_DIR"
  HOME_DIR=""
}

# Clicks the board point (x, y) in world units (10.24 x 7.68, y up) through the fit.
click() {
  local geo ww wh
  geo=$(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ {print $2}')
  ww=${geo%x*}; wh=${geo#*x}
  read -r px py < <(awk -v ww="$ww" -v wh="$wh" -v x="$1" -v y="$2" 'BEGIN {
    s = ww / 1024 < wh / 768 ? ww / 1024 : wh / 768
    bx = (ww - 1024 * s) / 2; by = (wh - 768 * s) / 2
    printf "%d %d\n", bx + x * 100 * s, by + (768 - y * 100) * s }')
  xdotool mousemove --window "$WIN" "$px" "$py" click 1
}

# Where the buttons are on the board.
play() { click 5.12 2.4; }
home() { click 0.65 7.05; }
category() {  # 1..12, 13 = play-all
  local n=$1 cols=(1.82 5.12 8.42) rows=(5.85 4.55 3.25 1.95)
  if ((n == 13)); then click 5.12 0.75; else click "${cols[$(( (n - 1) % 3 ))]}" "${rows[$(( (n - 1) / 3 ))]}"; fi
}

measure() {  # name
  local c0 c1
  c0=$(ticks "$APP_PID")
  sleep "$SECONDS_ON"
  c1=$(ticks "$APP_PID")
  printf '%-15s %8s %8s %8s\n' "$1" \
    "$(awk -v a="$c0" -v b="$c1" -v hz="$HZ" -v s="$SECONDS_ON" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }')" \
    "$(status_mb "$APP_PID" VmRSS)" "$(status_mb "$APP_PID" VmHWM)"
}

echo "window $SIZE, ${SECONDS_ON} s per screen, $(basename "$APP") $(git rev-parse --short HEAD 2>/dev/null || true)"
printf '%-15s %8s %8s %8s\n' screen "CPU %" "RSS MB" "peak MB"
for s in "${SCENARIOS[@]}"; do
  ADS=""
  case "$s" in
    banner) start_server; ADS=ad-config.json ;;
    interstitial) start_server; ADS=ad-config-interstitial.json ;;
  esac
  start_app
  case "$s" in
    banner) sleep 2; play; sleep 1.5; category 4; sleep 6 ;;
    interstitial)
      # The probe's answer and the configuration first, then four trips (Play, home) make the ad due.
      sleep 2; play; sleep 1.5; home; sleep 1.5; play; sleep 1.5; home; sleep 3
      grep -q "Showing AdmobInterstitual" "$HOME_DIR/out.log" 2>/dev/null ||
        echo "window_cpu: the interstitial did not show" >&2
      ;;
    title) sleep 2 ;;
    categories) play; sleep 3 ;;
    multiplication) play; sleep 1.5; category 1; sleep 6 ;;
    bubbles) play; sleep 1.5; category 2; sleep 4 ;;
    addition) play; sleep 1.5; category 4; sleep 6 ;;
    place-value) play; sleep 1.5; category 6; sleep 6 ;;
    trips)
      play; sleep 1.5
      echo "trips: VmRSS MB every 20 round trips (category screen -> a game -> home)"
      line="start $(status_mb "$APP_PID" VmRSS)"
      for i in $(seq 1 "$TRIPS"); do
        category $(( (i - 1) % 13 + 1 )); sleep 1.2
        home; sleep 0.8
        ((i % 20 == 0)) && line+=" $i:$(status_mb "$APP_PID" VmRSS)"
      done
      echo "$line"
      printf 'after %d trips: RSS %s MB, peak %s MB\n' "$TRIPS" "$(status_mb "$APP_PID" VmRSS)" "$(status_mb "$APP_PID" VmHWM)"
      stop_app
      continue
      ;;
    *) echo "window_cpu: unknown scenario $s" >&2; stop_app; exit 2 ;;
  esac
  kill -0 "$APP_PID" 2>/dev/null || { echo "window_cpu: the app ended early:" >&2; cat "$HOME_DIR/out.log" >&2; exit 1; }
  measure "$s"
  stop_app
done
