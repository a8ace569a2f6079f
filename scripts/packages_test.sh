#!/usr/bin/env bash
# Test of scripts/packages.sh add-sources on copies of apt's source lists:
# a deb-src entry beside each deb entry of the archive, none for the
# security archive, nothing added twice, and an error when no entry is
# there to copy.
set -uo pipefail
packages=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/packages.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# ok NAME: says NAME passed when nothing failed since the last call.
checked=0
ok() {
  ((failures == checked)) && echo "ok: $1"
  checked=$failures
}

deb822_archive='Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
deb822_security='Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

# deb822: the archive's stanza copied as deb-src, the security one not.
printf '%s\n\n%s\n' "$deb822_archive" "$deb822_security" >"$tmp/debian.sources"
cp "$tmp/debian.sources" "$tmp/before"
SCENARIO_APT_DEB822=$tmp/debian.sources "$packages" add-sources || fail "deb822: status $?"
added=$(diff "$tmp/before" "$tmp/debian.sources" | sed -n 's/^> //p' | grep -v '^#' | sed '/^$/d')
expected=$(sed 's/^Types: deb$/Types: deb-src/' <<<"$deb822_archive")
[[ "$added" == "$expected" ]] || fail "deb822: added:
$added"
cmp -s <(head -c "$(stat -c %s "$tmp/before")" "$tmp/debian.sources") "$tmp/before" || fail "deb822: the entries there changed"
cp "$tmp/debian.sources" "$tmp/once"
SCENARIO_APT_DEB822=$tmp/debian.sources "$packages" add-sources || fail "deb822 again: status $?"
cmp -s "$tmp/once" "$tmp/debian.sources" || fail "deb822: entries added a second time"
ok "deb822 entries"

# The one-line format, when there is no deb822 file.
printf 'deb http://deb.debian.org/debian bookworm main\ndeb http://security.debian.org/debian-security bookworm-security main\n' \
  >"$tmp/sources.list"
SCENARIO_APT_DEB822=$tmp/none SCENARIO_APT_LIST=$tmp/sources.list "$packages" add-sources || fail "one line: status $?"
[[ "$(grep '^deb-src ' "$tmp/sources.list")" == "deb-src http://deb.debian.org/debian bookworm main" ]] ||
  fail "one line: $(cat "$tmp/sources.list")"
SCENARIO_APT_DEB822=$tmp/none SCENARIO_APT_LIST=$tmp/sources.list "$packages" add-sources
(($(grep -c '^deb-src ' "$tmp/sources.list") == 1)) || fail "one line: entries added a second time"
ok "one-line entries"

# Nothing to copy: an error, nothing written.
printf '%s\n' "$deb822_security" >"$tmp/security_only.sources"
cp "$tmp/security_only.sources" "$tmp/before"
if SCENARIO_APT_DEB822=$tmp/security_only.sources "$packages" add-sources 2>/dev/null; then
  fail "no archive entry: status 0"
fi
cmp -s "$tmp/before" "$tmp/security_only.sources" || fail "no archive entry: the file changed"
ok "no archive entry"

((failures == 0)) || { echo "$failures failed"; exit 1; }
