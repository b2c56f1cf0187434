#!/usr/bin/env bash
# Fails when a source file includes what its layer may not.  Each layer is allowed a list: the
# quoted includes it may make and the third-party headers it may name; an angle include that is
# neither one of those nor a standard library or POSIX header (the list below) is refused.
#   the system (core palette input password setup resources) sees only <win16/win16.h>, the
#   standard library and its own folders;
#   the public header (win16/include) sees only the standard library;
#   KERNEL sees itself; GDI sees itself, KERNEL, FreeType and fontconfig; USER's window core (the
#   files directly in win16/user) sees itself, GDI and KERNEL; the dialogs (win16/user/dialogs)
#   see themselves and what the core sees, and the core never sees them;
#   the control classes see only <win16/win16.h>, the standard library and their own folder;
#   the platform's lifetime (the files directly in win16) sees the platform, never the host;
#   the host sees the platform only through win16/host_contract.h and win16/platform.h, never
#   the system; its own files (directly in win16/host) see
#   giflib; its presenting kit (win16/host/kit) sees the host's own files and SSE2's intrinsics;
#   each display folder sees the host's own files, the kit, itself and its own libraries:
#   headless none, x11 X11, sdl SDL (and X11 only through the x11 units), wayland libwayland's
#   client and cursor libraries, the protocols' generated headers, xkbcommon and Linux's key codes;
#   no include climbs out of its folder with "..".
# Usage: check_includes.sh SOURCE_ROOT
set -uo pipefail
root=${1:?usage: check_includes.sh SOURCE_ROOT}
cd "$root" || exit 2

# The standard library and the POSIX (and Linux) headers, which every layer may include.
standard='algorithm|any|array|atomic|bit|bitset|cassert|cctype|cerrno|cfloat|charconv|chrono|'
standard+='cinttypes|climits|cmath|compare|concepts|condition_variable|csignal|cstdarg|cstddef|'
standard+='cstdint|cstdio|cstdlib|cstring|ctime|deque|exception|filesystem|format|fstream|'
standard+='functional|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|limits|list|'
standard+='map|memory|mutex|new|numbers|numeric|optional|ostream|queue|random|ranges|ratio|set|'
standard+='source_location|span|sstream|stack|stdexcept|string|string_view|system_error|thread|'
standard+='tuple|type_traits|typeinfo|unordered_map|unordered_set|utility|variant|vector|'
standard+='dirent\.h|errno\.h|fcntl\.h|poll\.h|pwd\.h|signal\.h|strings\.h|unistd\.h|'
standard+='sys/file\.h|sys/ipc\.h|sys/prctl\.h|sys/random\.h|sys/shm\.h|sys/socket\.h|sys/stat\.h|'
standard+='sys/types\.h|sys/wait\.h'

system='core|palette|input|password|setup|resources'
platform='win16/(kernel/|gdi/|user/|controls/|platform\.h$)'
# What of the platform the host may include: its contract and the platform's lifetime.
contract='win16/(host_contract|platform)\.h$'
faults=0

# check FOLDER ALLOWED_QUOTED ALLOWED_LIBRARIES [DEPTH]: ALLOWED_QUOTED is a regex of the paths a
# quoted include may start with (empty: none); ALLOWED_LIBRARIES one of the third-party headers an
# angle include may name besides <win16/win16.h> (empty: none); DEPTH 1 checks only the files
# directly in FOLDER, for a layer whose subfolders are layers of their own.
check() {
  local folder=$1 quoted=$2 libraries=$3 depth=${4:-}
  [ -d "$folder" ] || return 0
  while IFS= read -r line; do
    local file=${line%%:*} rest=${line#*:}
    rest=${rest#*:}
    local target
    if [[ $rest =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target == *..* || -z $quoted ]] || ! [[ $target =~ ^($quoted) ]]; then
        echo "$file: \"$target\" lies outside what $folder may include" >&2
        faults=$((faults + 1))
      fi
    elif [[ $rest =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target == win16/win16.h || $target =~ ^($standard)$ ]]; then continue; fi
      if [[ -z $libraries ]] || ! [[ $target =~ ^($libraries)$ ]]; then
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
check win16/include '' ''
check win16/kernel 'win16/kernel/' ''
check win16/gdi 'win16/(gdi|kernel)/' 'ft2build\.h|freetype/.*|fontconfig/fontconfig\.h'
check win16/user 'win16/(user/[^/]+$|gdi/|kernel/)' '' 1
check win16/user/dialogs 'win16/(user|gdi|kernel)/' ''
check win16/controls 'win16/controls/' ''
check win16 "$platform" '' 1
check win16/host "win16/host/|$contract" 'gif_lib\.h' 1
check win16/host/kit "win16/host/([^/]+|kit/.*)$|$contract" 'emmintrin\.h'
check win16/host/headless "win16/host/([^/]+|kit/.*|headless/.*)$|$contract" ''
check win16/host/x11 "win16/host/([^/]+|kit/.*|x11/.*)$|$contract" 'X11/.*'
check win16/host/sdl "win16/host/([^/]+|kit/.*|sdl/.*|x11/.*)$|$contract" 'SDL[_a-z]*\.h'
check win16/host/wayland "win16/host/([^/]+|kit/.*|wayland/.*)$|$contract" \
  'wayland-(client|cursor)\.h|[a-z0-9-]+-client-protocol\.h|xkbcommon/xkbcommon(-compose)?\.h|linux/input-event-codes\.h|sys/mman\.h'

if [ "$faults" -ne 0 ]; then
  echo "check_includes: $faults include(s) cross a layer" >&2
  exit 1
fi
echo "check_includes: every include stays within its layer"
