#!/usr/bin/env bash
# scripts/bootstrap against stand-ins for dpkg-query, id, sudo and apt-get: which packages each
# command asks for, and how it becomes root.
set -euo pipefail
bootstrap=$1
stubs=$(mktemp -d "${TMPDIR:-/tmp}/gyrell-bootstrap-XXXXXX")
trap 'rm -rf "$stubs"' EXIT
failures=0

# The stand-ins, on a PATH of their own with the two real tools bootstrap uses: MISSING lists
# the packages dpkg-query does not know, UID_IS is the user's id, SUDO_NEEDS_PASSWORD says
# whether sudo -n fails; apt-get and sudo log their calls to LOG.
mkdir -p "$stubs/bin" "$stubs/sudo"
ln -s "$(command -v grep)" "$stubs/bin/grep"
ln -s "$(command -v env)" "$stubs/bin/env"
cat >"$stubs/bin/dpkg-query" <<'STUB'
#!/bin/sh
for p in $MISSING; do [ "$p" = "$3" ] && exit 1; done
echo "install ok installed"
STUB
cat >"$stubs/bin/id" <<'STUB'
#!/bin/sh
echo "$UID_IS"
STUB
cat >"$stubs/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$LOG"
STUB
cat >"$stubs/sudo/sudo" <<'STUB'
#!/bin/sh
if [ "$1" = -n ]; then [ "$SUDO_NEEDS_PASSWORD" = no ]; exit; fi
echo "sudo" >>"$LOG"
exec "$@"
STUB
chmod +x "$stubs"/bin/* "$stubs"/sudo/*

# check NAME COMMAND MISSING UID SUDO STATUS LOG [STDERR]: SUDO is "none", "password" or
# "free"; the run must end with STATUS, leave LOG and say STDERR.
check() {
  local name=$1 command=$2 sudo=$5 status=0
  export MISSING=$3 UID_IS=$4 LOG="$stubs/log" SUDO_NEEDS_PASSWORD=no
  [ "$sudo" = password ] && SUDO_NEEDS_PASSWORD=yes
  local path="$stubs/bin"
  [ "$sudo" = none ] || path="$stubs/sudo:$path"
  : >"$LOG"
  # setsid: no terminal for sudo to ask on.
  setsid env PATH="$path" "$BASH" "$bootstrap" "$command" </dev/null >/dev/null 2>"$stubs/stderr" ||
    status=$?
  local log
  log=$(tr '\n' '|' <"$LOG")
  if [ "$status" != "$6" ] || [ "$log" != "$7" ] ||
     { [ -n "${8:-}" ] && ! grep -qF -- "$8" "$stubs/stderr"; }; then
    echo "FAIL $name: status $status, log '$log' (wanted $6, '$7'); stderr: $(cat "$stubs/stderr")" >&2
    failures=$((failures + 1))
  fi
}

install="apt-get install -y --no-install-recommends"
check "nothing missing" run "" 0 free 0 ""
check "a test tool missing, for running" run "xvfb" 1000 password 0 ""
check "a test tool missing, for the tests" test "xvfb" 0 none 0 "apt-get update|$install xvfb|"
check "the fuzzer's compiler is no test tool" test "clang-14 libclang-rt-14-dev" 0 none 0 ""
check "the fuzzer's compiler, for fuzzing" fuzz "clang-14 libclang-rt-14-dev xvfb" 0 none 0 \
  "apt-get update|$install clang-14 libclang-rt-14-dev|"
check "root installs what running needs" run "libxext-dev fonts-dejavu-core xvfb" 0 none 0 \
  "apt-get update|$install libxext-dev fonts-dejavu-core|" "missing: libxext-dev fonts-dejavu-core"
check "through sudo without a password" run "cmake" 1000 free 0 \
  "sudo|apt-get update|sudo|$install cmake|" "through sudo"
check "sudo that needs a password, without a terminal" run "cmake" 1000 password 1 "" \
  "apt-get install cmake"
check "no sudo" run "cmake" 1000 none 1 "" "apt-get install cmake"
check "an unknown command" install "" 0 none 2 "" "usage"
exit $((failures > 0))
