#!/usr/bin/env bash
# Fails when a source file includes across a layer it may not:
#   the system (core palette input password setup resources) sees only <win16/win16.h>, the
#   standard library and its own folders;
#   KERNEL sees itself; GDI sees itself and KERNEL; USER's window core (the files directly in
#   win16/user) sees itself, GDI and KERNEL; the dialogs (win16/user/dialogs) see themselves and
#   what the core sees, and the core never sees them;
#   the control classes see only <win16/win16.h>, the standard library and their own folder;
#   the host sees the platform, never the system;
#   only GDI reaches FreeType and fontconfig, only the host SDL, X11 and giflib;
#   no include climbs out of its folder with "..".
# Usage: check_includes.sh SOURCE_ROOT
set -uo pipefail
root=${1:?usage: check_includes.sh SOURCE_ROOT}
cd "$root" || exit 2

system='core|palette|input|password|setup|resources'
faults=0

# check FOLDER ALLOWED_QUOTED ALLOWED_LIBRARIES [DEPTH]: ALLOWED_QUOTED is a regex of the paths a
# quoted include may start with; ALLOWED_LIBRARIES one of the third-party headers an angle include
# may name (the standard library and POSIX headers are always allowed); DEPTH 1 checks only the
# files directly in FOLDER, for a layer whose subfolders are layers of their own.
check() {
  local folder=$1 quoted=$2 libraries=$3 depth=${4:-}
  [ -d "$folder" ] || return 0
  local platform_and_libs='^(win16/|SDL|X11/|gif_lib|ft2build|freetype|fontconfig/)'
  while IFS= read -r line; do
    local file=${line%%:*} rest=${line#*:}
    rest=${rest#*:}
    local target
    if [[ $rest =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target == *..* ]] || ! [[ $target =~ ^($quoted) ]]; then
        echo "$file: \"$target\" lies outside what $folder may include" >&2
        faults=$((faults + 1))
      fi
    elif [[ $rest =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target == win16/win16.h ]]; then continue; fi
      if [[ $target =~ $platform_and_libs ]] && ! [[ -n $libraries && $target =~ ^($libraries) ]]; then
        echo "$file: <$target> lies outside what $folder may include" >&2
        faults=$((faults + 1))
      fi
    fi
  done < <(find "$folder" ${depth:+-maxdepth "$depth"} -type f \( -name '*.h' -o -name '*.cpp' \) \
             -exec grep -nHE '^[[:space:]]*#[[:space:]]*include' {} +)
}

for dir in core palette input password setup resources; do
  check "$dir" "($system)/" ""
done
check win16/kernel 'win16/kernel/' ''
check win16/gdi 'win16/(gdi|kernel)/' 'ft2build|freetype|fontconfig/'
check win16/user 'win16/(user/[^/]+$|gdi/|kernel/)' '' 1
check win16/user/dialogs 'win16/(user|gdi|kernel)/' ''
check win16/controls 'win16/controls/' ''
check win16/host 'win16/' 'SDL|X11/|gif_lib'

if [ "$faults" -ne 0 ]; then
  echo "check_includes: $faults include(s) cross a layer" >&2
  exit 1
fi
echo "check_includes: every include stays within its layer"
