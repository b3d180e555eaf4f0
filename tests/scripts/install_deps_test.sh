#!/usr/bin/env bash
# scripts/install-deps as root and as a plain user, with stand-ins for dpkg-query, id and apt-get:
# root installs through apt-get; a plain user is told a sudo and an su command, and running either
# does exactly what the root path does.
set -euo pipefail
script=${1:?path of scripts/install-deps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# Every package but cmake is missing.
for last; do :; done
[ "$last" = cmake ] && printf 'install ok installed' && exit 0
exit 1
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo "$FAKE_UID"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND apt-get $*" >>"$APT_LOG"
STUB
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"

fail() { echo "FAIL: $*" >&2; exit 1; }

# As root: apt-get runs, update first, then the install of the missing packages only.
APT_LOG=$work/root.log FAKE_UID=0 "$script" >"$work/root.out" 2>&1 || fail "root path failed: $(cat "$work/root.out")"
[ "$(wc -l <"$work/root.log")" -eq 2 ] || fail "root path ran apt-get $(wc -l <"$work/root.log") times"
grep -q 'apt-get update' "$work/root.log" || fail "no apt-get update as root"
grep -q 'install -y -qq --no-install-recommends build-essential ninja-build' "$work/root.log" ||
  fail "root install line: $(cat "$work/root.log")"
grep -q ' cmake' "$work/root.log" && fail "an installed package was installed again"
grep -q 'DEBIAN_FRONTEND=noninteractive apt-get install' "$work/root.log" || fail "install is interactive"

# As a plain user: nothing runs, the status says so, and two commands are offered.
if APT_LOG=$work/user.log FAKE_UID=1000 "$script" >"$work/user.out" 2>&1; then
  fail "a plain user's run reported success"
fi
[ ! -e "$work/user.log" ] || fail "apt-get ran for a plain user"
sudo_line=$(grep -E "^  sudo sh -c '" "$work/user.out") || fail "no sudo command: $(cat "$work/user.out")"
su_line=$(grep -E "^  su -c '" "$work/user.out") || fail "no su command: $(cat "$work/user.out")"

# Each offered command, run by root, does exactly what the root path did.
for line in "$sudo_line" "$su_line"; do
  command=${line#*\'}
  command=${command%\'}
  : >"$work/offered.log"
  APT_LOG=$work/offered.log sh -c "$command"
  diff "$work/root.log" "$work/offered.log" >/dev/null ||
    fail "offered command differs from the root path: $line"
done
echo "install-deps: root, sudo and su paths agree"
