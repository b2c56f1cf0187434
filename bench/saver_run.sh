#!/usr/bin/env bash
# Measures the whole saver under Xvfb beside XScreenSaver's swirl and beside the floor of
# presenting whole frames with nothing converted or drawn (present_floor): the CPU each takes with
# the X server per animated second, in interleaved rounds, as medians; the saver's peak memory; the
# time to its first frame; and the headless throughput.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: bench/saver_run.sh [OPTION]... [BUILD_DIR]   (BUILD_DIR: default build-bench, which
                                                    scripts/bench builds)
  --sizes "WxH ..."      screen sizes to measure (default "1920x1080 3840x2160")
  --displays "NAME ..."  the saver's displays to measure, each run as --display NAME
                         (default: every display gyrell lists but headless and embedded)
  --rounds N             interleaved rounds per size (default 5)
  --seconds N            animated seconds measured per run, after 3 s of start-up (default 10)
  --parts "PART ..."     what to run of cpu, first_frame, headless (default all three)
  --help                 show this help
EOF
}

sizes="1920x1080 3840x2160"
displays=
rounds=5
seconds=10
parts="cpu first_frame headless"
build=build-bench
while [ $# -gt 0 ]; do
  case $1 in
    --sizes|--displays|--rounds|--seconds|--parts)
      [ $# -ge 2 ] || { echo "saver_run: $1 needs a value" >&2; exit 2; }
      declare "${1#--}=$2"; shift 2 ;;
    --help) usage; exit 0 ;;
    -*) echo "saver_run: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
for number in "$rounds" "$seconds"; do
  [[ $number =~ ^[1-9][0-9]*$ ]] || { echo "saver_run: '$number' is not a positive count" >&2; exit 2; }
done
for size in $sizes; do
  [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "saver_run: '$size' is no WxH size" >&2; exit 2; }
done
for part in $parts; do
  case $part in cpu|first_frame|headless) ;;
    *) echo "saver_run: '$part' is no part; the parts are cpu, first_frame, headless" >&2; exit 2 ;;
  esac
done
wants() { [[ " $parts " == *" $1 "* ]]; }

exe="$build/gyrell"
floor="$build/bench/present_floor"
first="$build/bench/first_frame"
swirl=/usr/libexec/xscreensaver/swirl
for program in "$exe" "$floor" "$first"; do
  [ -x "$program" ] || { echo "saver_run: $program is not built (scripts/bench builds it)" >&2; exit 1; }
done
if [ -z "$displays" ]; then
  # The displays gyrell's help lists, one a line under "Displays", up to the next blank line.
  displays=$("$exe" --help | awk '/^Displays/ {on = 1; next} on && !NF {exit} on && /^  [^ ]/ {print $1}' |
             grep -vx -e headless -e embedded | tr '\n' ' ')
fi

for name in $displays; do
  [[ $name =~ ^[A-Za-z0-9_-]+$ ]] || { echo "saver_run: '$name' is no display name" >&2; exit 2; }
done

warmup=3
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
server=
program=
trap '[ -n "$program" ] && kill $program 2>/dev/null; [ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT

# Starts an Xvfb screen of the given size; sets $server and $display.
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  server=$!
  while [ ! -s "$work/display" ]; do
    kill -0 $server 2>/dev/null || { echo "saver_run: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  display=":$(cat "$work/display")"
}
stop_server() { kill $server; wait $server 2>/dev/null || true; server=; }

# Becomes subject $1 of the CPU rounds, at screen size $2 (run in the background, so that $! is
# the subject itself).
start_subject() {
  case $1 in
    "gyrell --display "*) exec "$exe" --profile-dir "$work" --display "${1#gyrell --display }" /s ;;
    "swirl --root") exec "$swirl" --root ;;
    present_floor) exec "$floor" "$2" $((warmup + seconds + 30)) ;;
  esac
}

# One run of subject $2 on a fresh Xvfb of size $1: past its start-up, the CPU it and the X server
# take over $seconds, as % of one core, and its peak memory in kB, printed as "OWN SERVER PEAK".
# Fails, saying why in $work/why, when the subject has ended before it was measured.
measure() {
  local size=$1 subject=$2 own0 server0 own1= server1 peak=
  start_server "$size"
  DISPLAY=$display XDG_RUNTIME_DIR=$work start_subject "$subject" "$size" >/dev/null 2>"$work/said" &
  program=$!
  sleep $warmup
  own0=$(ticks $program 2>/dev/null) || own0=
  server0=$(ticks $server)
  if [ -n "$own0" ]; then
    sleep "$seconds"
    own1=$(ticks $program 2>/dev/null) || own1=
    server1=$(ticks $server)
    # A subject that has ended is gone, or a zombie with no memory left to show.
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$program/status" 2>/dev/null) || peak=
  fi
  kill -TERM $program 2>/dev/null || true
  wait $program 2>/dev/null || true
  program=
  stop_server
  if [ -z "$own0" ] || [ -z "$own1" ] || [ -z "$peak" ]; then
    # What it said last, best its own error message rather than its libraries' warnings.
    { grep -E '^(gyrell|swirl|present_floor)' "$work/said" || cat "$work/said"; } | tail -n 1 |
      sed 's/^/it ended by itself: /' >"$work/why"
    return 1
  fi
  awk -v own=$((own1 - own0)) -v x=$((server1 - server0)) -v hz="$hz" -v n="$seconds" \
      -v peak="$peak" 'BEGIN { printf "%.2f %.2f %d\n", 100*own/hz/n, 100*x/hz/n, peak }'
}

# The median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# The median of subject $1's CPU with the X server's at size $2, if it was measured.
total() { [ -s "$work/$2/$1" ] && awk '{print $1 + $2}' "$work/$2/$1" | median; }

if wants cpu; then
  subjects=()
  for name in $displays; do subjects+=("gyrell --display $name"); done
  if [ -x "$swirl" ]; then
    subjects+=("swirl --root")
  else
    echo "saver_run: $swirl is missing (Debian: xscreensaver-data-extra); measuring without it" >&2
  fi
  subjects+=(present_floor)

  for size in $sizes; do
    mkdir -p "$work/$size"
    declare -A failed=()
    for ((round = 0; round < rounds; ++round)); do
      # Each round starts one subject further on, so that none always runs first.
      for ((i = 0; i < ${#subjects[@]}; ++i)); do
        subject=${subjects[(i + round) % ${#subjects[@]}]}
        [ -n "${failed[$subject]:-}" ] && continue
        if ! measure "$size" "$subject" >>"$work/$size/$subject"; then
          failed[$subject]=1
          echo "saver_run: $size: $subject skipped, $(cat "$work/why")" >&2
        fi
      done
    done

    # Medians of each subject's own share, the X server's and their sum, taken apart, so the
    # first two need not add up to the third.
    swirlTotal=$(total "swirl --root" "$size" || true)
    floorTotal=$(total present_floor "$size" || true)
    echo "$size: CPU of each with the X server, % of one core, medians of $rounds interleaved rounds of $seconds s"
    for subject in "${subjects[@]}"; do
      results="$work/$size/$subject"
      [ -s "$results" ] || continue
      awk -v subject="$subject" -v own="$(cut -d' ' -f1 "$results" | median)" \
          -v x="$(cut -d' ' -f2 "$results" | median)" -v t="$(total "$subject" "$size")" \
          -v swirl="$swirlTotal" -v floor="$floorTotal" \
          -v peak="$(cut -d' ' -f3 "$results" | median)" 'BEGIN {
            line = sprintf("  %-24s %5.2f + X server %5.2f = %5.2f", subject, own, x, t)
            if (swirl > 0) line = line sprintf("   %.2fx swirl", t / swirl)
            if (floor > 0) line = line sprintf("   %.2fx floor", t / floor)
            if (subject ~ /^gyrell/) line = line sprintf("   peak memory %.1f MB", peak / 1024)
            print line }'
    done
  done
fi

if wants first_frame; then
  start_server 1920x1080
  read -r mapped lit < <(DISPLAY=$display XDG_RUNTIME_DIR=$work \
    "$first" 7 "$exe" --profile-dir "$work" --window 1280x720 /s)
  stop_server
  echo "gyrell --window 1280x720 /s: window mapped after $mapped ms, first figure frame on the screen after $lit ms (medians of 7)"
fi

if wants headless; then
  for size in 640x480 1920x1080; do
    virtual=120
    start=$(date +%s%N)
    XDG_RUNTIME_DIR=$work "$exe" --headless --window "$size" --seconds $virtual --profile-dir "$work" /s
    wall=$(( $(date +%s%N) - start ))
    awk -v v=$virtual -v w=$wall -v size=$size 'BEGIN {
          printf "headless %s: %.0fx real time (%d virtual seconds in %.2f s)\n", size, v/(w/1e9), v, w/1e9 }'
  done
fi
