#!/usr/bin/env bash
# Measures the whole saver in a real window under Xvfb: CPU of the saver and of the X server per
# animated second, the saver's peak memory, the time until its window is on the screen, and the
# headless throughput.  Usage: bench/saver_run.sh [BUILD_DIR] (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
exe="$build/gyrell"
[ -x "$exe" ] || { echo "saver_run: $exe is not built (scripts/bench builds it)" >&2; exit 1; }
seconds=10
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 1920x1080 3840x2160; do
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  server=$!
  while [ ! -s "$work/display" ]; do sleep 0.05; done
  display=":$(cat "$work/display")"
  start=$(date +%s%N)
  DISPLAY=$display XDG_RUNTIME_DIR=$work "$exe" --profile-dir "$work" /s &
  saver=$!
  until DISPLAY=$display xdotool search --onlyvisible --name "KX Gyrell" >/dev/null 2>&1; do
    sleep 0.002
  done
  mapped=$(( ($(date +%s%N) - start) / 1000000 ))
  sleep 2  # past the start-up
  s0=$(ticks $saver); x0=$(ticks $server)
  sleep $seconds
  s1=$(ticks $saver); x1=$(ticks $server)
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$saver/status")
  kill -TERM $saver; wait $saver || true
  kill $server; wait $server 2>/dev/null || true
  rm -f "$work/display"
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz=$hz -v n=$seconds -v size=$size -v peak=$peak \
      -v mapped=$mapped 'BEGIN {
        printf "%s: saver %.1f %% of a core, X server %.1f %%, together %.1f %%; peak memory %.1f MB; window on screen after %d ms (the first figure frame follows at the first timer tick, 55 ms)\n",
               size, 100*s/hz/n, 100*x/hz/n, 100*(s+x)/hz/n, peak/1024, mapped }'
done

for size in 640x480 1920x1080; do
  virtual=120
  start=$(date +%s%N)
  XDG_RUNTIME_DIR=$work "$exe" --headless --window "$size" --seconds $virtual --profile-dir "$work" /s
  wall=$(( $(date +%s%N) - start ))
  awk -v v=$virtual -v w=$wall -v size=$size 'BEGIN {
        printf "headless %s: %.0fx real time (%d virtual seconds in %.2f s)\n", size, v/(w/1e9), v, w/1e9 }'
done
