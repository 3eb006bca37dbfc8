#!/usr/bin/env bash
# CPU use of the app in a window under Xvfb, per state, against bare SDL floors.
#   tools/measure/cpu.sh [BUILD_DIR] [SECONDS] [STATES]
# Each state is reached by a script; once it is, the process's user+system time is read from
# /proc/PID/stat over SECONDS (default 30). Figures are % of one core. STATES picks some of
# "floor menu reading paused-reading" (default all). LANTERNFOLK and LANTERNFOLK_DATA name
# another program and pack to measure (say, an older build kept aside), for figures taken
# side by side under the same load.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-30}
states=" ${3:-floor menu reading paused-reading} "
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Runs COMMAND..., waits for FILE to appear (the state is reached), then measures.
measure() {
  local name=$1 ready=$2
  shift 2
  case "$states" in *" ${name%%:*} "*) ;; *) return 0 ;; esac
  "$@" >"$work/$name.log" 2>&1 &
  local pid=$!
  local waited=0
  while [ -n "$ready" ] && [ ! -e "$ready" ]; do
    sleep 0.2
    waited=$((waited + 1))
    if [ $waited -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      echo "$name: the state was not reached (log: $(tail -3 "$work/$name.log"))" >&2
      kill $pid 2>/dev/null || true
      return 1
    fi
  done
  sleep 1  # what the state's arrival started settles
  local t0 t1
  t0=$(ticks $pid)
  sleep "$seconds"
  t1=$(ticks $pid)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v n="$name" -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%-22s %5.1f%% of a core\n", n, 100 * d / hz / s }'
}

cc -O2 -o "$work/sdl_floor" "$here/sdl_floor.c" $(sdl2-config --cflags --libs)
measure "floor: idle" "" "$work/sdl_floor" idle
measure "floor: 60 fps present" "" "$work/sdl_floor" present

# One flick turns one page; the red-hat tale is four English pages on.
swipe='drag 1000 700 100 700 0.35
wait 0.7'
to_reading="wait 3
$swipe
$swipe
$swipe
$swipe
"'tap Canvas/Menu/Planets/English/Carousel/Content/Page04RedHat/Play
wait-active 20 Canvas/Card true
wait 3
tap Canvas/Card/Play
wait 2'
run_app() {
  local name=$1 steps=$2
  printf '%s\nscreenshot %s\nwait 100000\n' "$steps" "$name" >"$work/$name.txt"
  measure "$name" "$work/shots/$name.png" "${LANTERNFOLK:-$build/lanternfolk}" \
    ${LANTERNFOLK_DATA:+--data "$LANTERNFOLK_DATA"} --user-dir "$work/user-$name" \
    --screenshot-dir "$work/shots" --script "$work/$name.txt"
}
run_app menu 'wait 8'
run_app reading "$to_reading"
run_app paused-reading "$to_reading
tap Canvas/TextScreen/Reading/ScrollMode/Controls/AutoScrollStop
wait 2"
