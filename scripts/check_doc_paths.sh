#!/usr/bin/env bash
# Checks that every source file and folder the developers' pages name in backticks is in the tree,
# so that a move or a rename that forgets the map fails CI instead of leaving it wrong.
# A name is found when git tracks it as written, or under one of the folders the pages write names
# relative to: a program's folder (the map's sections say "files are under sendrik_sms/"), its
# gateway, the line library, the cores' public headers ("core/run_state.h"), or, for a bare file
# name that follows a path, anywhere in the tree. Names of files users write (smpp-gateway.conf)
# and patterns with <...> are no files of the tree and are not checked.
# Usage: check_doc_paths.sh [PAGE...]   default: docs/architecture.md CONTRIBUTING.md
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
[ $# -gt 0 ] || set -- docs/architecture.md CONTRIBUTING.md

tracked=$(git ls-files)
prefixes=("" sendrik_sms/ sendrik_sms/gateway/ vdhost/ tlkdrv/)

is_tracked() {
  local pattern=$1 prefix
  for prefix in "${prefixes[@]}"; do
    grep -qE "^$prefix${pattern%/}(/|$)" <<<"$tracked" && return 0
  done
  case $pattern in
    core/*)
      grep -qE "^(sendrik_sms/core/include/sendrik|vdhost/core/include/vdhost)/${pattern#core/}$" \
        <<<"$tracked" && return 0 ;;
    */*) ;;
    *) grep -qE "(^|/)$pattern$" <<<"$tracked" && return 0 ;;
  esac
  return 1
}

# The page's backticked names that look like a source file or a folder.
# shellcheck disable=SC2016 # the backticks are the page's, not the shell's
named_files() {
  grep -oE '`[^` ]+`' "$1" | tr -d '`' |
    grep -E '^[A-Za-z0-9_.*/-]+(\.(c|cpp|h|cmake|sh|js|md|txt|def|map)|/)$' | grep -vE '^\.[a-z]+$' |
    sort -u
}

missing=0
for page in "$@"; do
  while read -r name; do
    # A "*" in a name stands for any part of one file name; dots are literal.
    pattern=$(sed -e 's/\./\\./g' -e 's/\*/[^\/]*/g' <<<"$name")
    if ! is_tracked "$pattern"; then
      echo "$page names $name, which the tree does not hold" >&2
      missing=1
    fi
  done < <(named_files "$page")
done
exit $missing
