#!/usr/bin/env bash
# scripts/check_format against stand-in formatters on a PATH of its own: the
# pinned version runs the check even beside another version; another
# version alone fails in CI and is left out, with a line saying so,
# elsewhere; no formatter at all fails everywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"
for tool in bash sed dirname git xargs nproc cat; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A stand-in that gives its version and notes every call of the check.
stand_in() {
  cat >"$bin/$1" <<SH
#!$(command -v bash)
if [ "\$1" = --version ]; then echo "Debian clang-format version $2.0.1"; exit 0; fi
echo called >>"$work/$1.calls"
SH
  chmod +x "$bin/$1"
}

# run EXPECTED_STATUS CI_VALUE TEXT_EXPECTED: runs the check, compares.
run() {
  local want=$1 ci=$2 text=$3 got=0
  env -i PATH="$bin" CI="$ci" "$bin/bash" "$root/scripts/check_format" >"$work/out" 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    fail "CI='$ci' with $(ls "$bin" | grep clang | tr '\n' ' '): status $got, not $want: $(cat "$work/out")"
  elif [ -n "$text" ] && ! grep -q -- "$text" "$work/out"; then
    fail "CI='$ci': no '$text' in: $(cat "$work/out")"
  fi
}

stand_in clang-format 15
run 1 true "CI needs clang-format-14"
run 1 1 "CI needs clang-format-14"
run 0 "" "left out"
run 0 false "left out"

stand_in clang-format-14 14
run 0 true ""
[ -s "$work/clang-format-14.calls" ] || fail "the pinned version was not run"
[ ! -e "$work/clang-format.calls" ] || fail "the other version was run"

rm "$bin/clang-format" "$bin/clang-format-14"
run 1 "" "not installed"
run 1 true "not installed"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "check_format: pinned version required in CI, left out with a line elsewhere"
