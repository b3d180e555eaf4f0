#!/usr/bin/env bash
# Every ctest case of the build carries a name a person can read in a failure list: no dump of
# a parameter's bytes or of a type's line and no bare parameter index.
set -euo pipefail
ctest=${1:?path of ctest}
build=${2:?build folder}
names=$("$ctest" --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: //p')
[ -n "$names" ] || { echo "FAIL: no tests listed in $build" >&2; exit 1; }
bad=$(grep -E 'GetParam|TypeParam|byte object|/[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "FAIL: these test names show raw parameters; give their suites a name generator:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all readable"
