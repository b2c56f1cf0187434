#!/usr/bin/env bash
# scripts/fuzz where clang is not installed: it says so and how to install it, and builds nothing.
set -euo pipefail
fuzz=$1
stubs=$(mktemp -d "${TMPDIR:-/tmp}/gyrell-fuzz-XXXXXX")
trap 'rm -rf "$stubs"' EXIT
# A PATH with the tools the script needs before the compiler, and no clang.
ln -s "$(command -v dirname)" "$stubs/dirname"
failures=0
check() {
  local name=$1 want_status=$2 want_message=$3 status=0
  shift 3
  env PATH="$stubs" "$BASH" "$fuzz" "$@" </dev/null >/dev/null 2>"$stubs/stderr" || status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_message" "$stubs/stderr"; then
    echo "FAIL $name: status $status (wanted $want_status); stderr: $(cat "$stubs/stderr")" >&2
    failures=$((failures + 1))
  fi
}
check "no clang" 1 "clang is not installed" 5
check "a time that is no number" 2 "usage" soon
exit $((failures > 0))
