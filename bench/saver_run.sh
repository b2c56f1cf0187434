#!/usr/bin/env bash
# Measures the whole saver under Xvfb: CPU of the saver and of the X server per animated second,
# beside the floor of presenting as many whole frames with no conversion or drawing at all; the
# saver's peak memory; the time to its first frame; and the headless throughput.
# Usage: bench/saver_run.sh [BUILD_DIR] (default build-bench, which scripts/bench builds).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
exe="$build/gyrell"
floor="$build/bench/present_floor"
first="$build/bench/first_frame"
for program in "$exe" "$floor" "$first"; do
  [ -x "$program" ] || { echo "saver_run: $program is not built (scripts/bench builds it)" >&2; exit 1; }
done
seconds=10
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT

# Starts an Xvfb screen of the given size; sets $server and $display.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  server=$!
  while [ ! -s "$work/display" ]; do sleep 0.05; done
  display=":$(cat "$work/display")"
}
stop_server() { kill $server; wait $server 2>/dev/null || true; server=; }

for size in 1920x1080 3840x2160; do
  start_server "$size"
  DISPLAY=$display XDG_RUNTIME_DIR=$work "$exe" --profile-dir "$work" /s &
  saver=$!
  sleep 3  # past the start-up
  s0=$(ticks $saver); x0=$(ticks $server)
  sleep $seconds
  s1=$(ticks $saver); x1=$(ticks $server)
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$saver/status")
  kill -TERM $saver; wait $saver || true

  DISPLAY=$display "$floor" "$size" $((seconds + 2)) >"$work/floor" &
  presenter=$!
  sleep 1
  f0=$(ticks $server)
  sleep $seconds
  f1=$(ticks $server)
  wait $presenter
  stop_server

  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v fx=$((f1 - f0)) -v fp="$(cat "$work/floor")" \
      -v hz=$hz -v n=$seconds -v size=$size -v peak=$peak 'BEGIN {
        printf "%s: saver %.1f %% of a core + X server %.1f %% = %.1f %%; peak memory %.1f MB\n",
               size, 100*s/hz/n, 100*x/hz/n, 100*(s+x)/hz/n, peak/1024
        printf "%s floor, the same whole-frame presents alone: presenter %.1f %% + X server %.1f %% = %.1f %%\n",
               size, fp, 100*fx/hz/n, fp + 100*fx/hz/n }'
done

start_server 1920x1080
read -r mapped lit < <(DISPLAY=$display XDG_RUNTIME_DIR=$work \
  "$first" 7 "$exe" --profile-dir "$work" --window 1280x720 /s)
stop_server
echo "gyrell --window 1280x720 /s: window mapped after $mapped ms, first figure frame on the screen after $lit ms (medians of 7)"

for size in 640x480 1920x1080; do
  virtual=120
  start=$(date +%s%N)
  XDG_RUNTIME_DIR=$work "$exe" --headless --window "$size" --seconds $virtual --profile-dir "$work" /s
  wall=$(( $(date +%s%N) - start ))
  awk -v v=$virtual -v w=$wall -v size=$size 'BEGIN {
        printf "headless %s: %.0fx real time (%d virtual seconds in %.2f s)\n", size, v/(w/1e9), v, w/1e9 }'
done
