#!/usr/bin/env bash
# The project's packages, from the one list in scripts/packages.txt.
#
#   scripts/packages.sh list GROUP...     the packages of the groups
#   scripts/packages.sh list --ci         the packages of every "ci" group
#   scripts/packages.sh missing GROUP...  those of them not installed
#   scripts/packages.sh install GROUP...  as root, installs the missing ones
#                                         with apt-get (update first)
#   scripts/packages.sh source DIR GROUP...  downloads and unpacks into DIR
#                                         the source packages of the groups
#   scripts/packages.sh add-sources       as root, adds the deb-src entries
#                                         (below), without updating apt
#
# A "src:NAME" line names a source package: what the build compiles itself
# (for the Windows cross build, which the distribution builds no package
# for). `install` makes the archive's sources known to apt (a deb-src entry
# beside the machine's deb entry) when any is missing; `missing` names them
# as src:NAME while apt does not know them; `source` needs no root.
#
# Exit status: 0 done; 1 an install or a download failed or, for install,
# not root; 2 an unknown group or a bad command line.
set -euo pipefail
list_file=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/packages.txt

usage() {
  sed -n '2,11p' "$(readlink -f "${BASH_SOURCE[0]}")" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# The entries of the named groups ("--ci": of every ci group), one per line,
# as the list writes them ("src:NAME" for a source package).
entries_of() {
  awk -v wanted=" $* " '
    { sub(/#.*/, "") }
    /^\[/ {
      name = $1; gsub(/[][]/, "", name)
      on = index(wanted, " " name " ") > 0 || (index(wanted, " --ci ") > 0 && $2 == "ci")
      next
    }
    on && NF > 0 { print $1 }
  ' "$list_file"
}

# Packages of the named groups, one per line.
packages_of() { entries_of "$@" | grep -v '^src:' || true; }

# Source packages of the named groups, one name per line (without "src:").
sources_of() { entries_of "$@" | sed -n 's/^src://p'; }

# Source packages apt cannot fetch yet (no deb-src entry, or lists not
# updated), one per line.
unknown_sources_of() {
  local source
  while IFS= read -r source; do
    [[ -n "$(apt-cache showsrc --only-source "$source" 2>/dev/null)" ]] || echo "$source"
  done < <(sources_of "$@")
}

# As root: a "deb-src" entry for each "deb" entry of the machine's Debian
# archive (deb822 file /etc/apt/sources.list.d/debian.sources, as on a fresh
# Debian machine, else the one-line /etc/apt/sources.list), written beside it
# with the same address, suites, components and key. The security archive's
# entry gets none: its pool does not keep every source it indexes (a newer
# upload replaces it), so a fetch from it can fail on any day; the release
# and its updates give the same version every time.
add_source_entries() {
  # Other files for scripts/packages_test.sh alone.
  local deb822=${SCENARIO_APT_DEB822:-/etc/apt/sources.list.d/debian.sources}
  local one_line=${SCENARIO_APT_LIST:-/etc/apt/sources.list}
  if [[ -f "$deb822" ]]; then
    grep -q '^Types:.*deb-src' "$deb822" && return 0
    local stanzas
    stanzas=$(awk '
      BEGIN { RS = ""; ORS = "\n\n" }
      $0 ~ /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ && $0 !~ /(^|\n)Suites:[^\n]*-security/ {
        sub(/(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/, "\nTypes: deb-src\n"); sub(/^\n/, ""); print
      }' "$deb822")
    [[ -n "$stanzas" ]] || { echo "packages: no deb entry in $deb822 to add sources beside" >&2; return 1; }
    printf '\n# Sources of the same archive (scripts/packages.sh: source packages)\n%s\n' "$stanzas" >>"$deb822"
  elif [[ -f "$one_line" ]] && grep -q '^deb ' "$one_line"; then
    grep -q '^deb-src ' "$one_line" && return 0
    sed -n '/-security/!s/^deb /deb-src /p' "$one_line" >>"$one_line"
  else
    echo "packages: no Debian archive entry found to add sources beside" >&2
    return 1
  fi
}

missing_of() {
  local package
  while IFS= read -r package; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || echo "$package"
  done < <(packages_of "$@")
}

if [[ "${1:-}" == add-sources ]]; then
  (($# == 1)) || usage
  add_source_entries
  exit
fi
(($# >= 2)) || usage
command=$1
shift
if [[ "$command" == source ]]; then
  source_dir=$1
  shift
  (($# >= 1)) || usage
fi
for group in "$@"; do
  if [[ "$group" != --ci ]] && ! grep -q "^\[$group\]" "$list_file"; then
    echo "packages: no group [$group] in $list_file" >&2
    exit 2
  fi
done
case "$command" in
  list) packages_of "$@" ;;
  missing)
    missing_of "$@"
    unknown_sources_of "$@" | sed 's/^/src:/'
    ;;
  install)
    mapfile -t missing < <(missing_of "$@")
    mapfile -t unknown < <(unknown_sources_of "$@")
    ((${#missing[@]} + ${#unknown[@]} > 0)) || exit 0
    if ((EUID != 0)); then
      ((${#missing[@]} == 0)) || echo "packages: not root; install with: apt-get install ${missing[*]}" >&2
      ((${#unknown[@]} == 0)) || echo "packages: not root; apt knows no source package ${unknown[*]}:" \
        "add a deb-src entry and run apt-get update" >&2
      exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    if ((${#unknown[@]} > 0)); then
      echo "packages: adding the archive's sources for ${unknown[*]}"
      add_source_entries
    fi
    apt-get update -q
    if ((${#missing[@]} > 0)); then
      echo "packages: installing ${missing[*]}"
      apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    mapfile -t unknown < <(unknown_sources_of "$@")
    if ((${#unknown[@]} > 0)); then
      echo "packages: apt still knows no source package ${unknown[*]}" >&2
      exit 1
    fi
    ;;
  source)
    mapfile -t sources < <(sources_of "$@")
    ((${#sources[@]} > 0)) || exit 0
    mapfile -t unknown < <(unknown_sources_of "$@")
    if ((${#unknown[@]} > 0)); then
      echo "packages: apt knows no source package ${unknown[*]} (as root: scripts/packages.sh install $*)" >&2
      exit 1
    fi
    mkdir -p "$source_dir"
    # Unpacked with the distribution's patches applied; apt-get source
    # checks the files against the signed source index.
    (cd "$source_dir" && apt-get source -q --only-source "${sources[@]}")
    ;;
  *) usage ;;
esac
