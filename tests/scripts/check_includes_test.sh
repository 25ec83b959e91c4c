#!/usr/bin/env bash
# scripts/check_includes on a copy of src/ with includes planted in it: each
# include against the floors must be named, by file and line, and the
# allowed forms must pass. The copy lives in a temporary directory; src/
# itself is never touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"
check="$root/scripts/check_includes"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$check" "$work" >"$work/out" 2>&1 || fail "the copy of src/ does not pass: $(cat "$work/out")"

# Each row: the planted file, then its include line. Every one goes against
# the floors and must be reported alone.
against=(
  'src/movement/planted.cpp|#include <driver/driver.h>'
  'src/reports/planted.cpp|#include "../driver/driver.h"'
  'src/events/planted.cpp|#  include   "driver/driver.h"'
  'src/control/planted.cpp|#include "model/../driver/driver.h"'
  'src/input/planted.cpp|#include "paths/paths.h"'
  'src/paths/planted.cpp|#include "input/input.h"'
  'src/demand/planted.cpp|#include "input/input_records.h"'
  'src/driver/planted.cpp|#include "input/run_inputs.h"'
  'src/loading/planted.cpp|#include "../paths/paths_state.h"'
  'src/movement/planted.cpp|#include "reports/report_sections.h"'
  'src/core/planted.h|#include "model/model.h"'
  'src/model/planted.cpp|#include <input/input.h>'
  'src/platform/planted.cpp|#include "../core/alloc.h"'
  'src/input/planted.cpp|#include "demand/demand.h"'
)
for row in "${against[@]}"; do
  file=${row%%|*}
  line=${row#*|}
  printf '// planted\n%s\n' "$line" >"$work/$file"
  if "$check" "$work" >"$work/out" 2>&1; then
    fail "$file: '$line' passed"
  elif ! grep -q "^$file:2: " "$work/out" || [ "$(wc -l <"$work/out")" -ne 1 ]; then
    fail "$file: '$line' was not reported alone at line 2: $(cat "$work/out")"
  fi
  rm "$work/$file"
done

# Allowed forms, planted together: a simulation subsystem's public header
# from its own floor, public headers of lower floors in every spelling, any
# header of platform/, core/ and model/ from above, a header of the file's
# own folder found beside it, and system headers.
cat >"$work/src/movement/planted.cpp" <<'CPP'
#include "reports/reports.h"
#include "paths/paths.h"
#include "movement_state.h"
#include "model/record_lists.h"
#include <vector>
CPP
cat >"$work/src/driver/planted.cpp" <<'CPP'
#include <input/input.h>
#include "../paths/paths.h"
#include "../core/alloc.h"
#include <sys/types.h>
CPP
cat >"$work/src/input/planted.cpp" <<'CPP'
#include "model/storage.h"
#include "input_records.h"
#include "platform/platform.h"
CPP
"$check" "$work" >"$work/out" 2>&1 || fail "allowed includes were refused: $(cat "$work/out")"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "check_includes: every planted include judged as the floors say"
