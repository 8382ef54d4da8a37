#!/usr/bin/env bash
# Formats every manual page given with `man -l` and fails on any formatter
# warning or a missing section a reader looks for.
set -uo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=80

sections_1=("NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "FILES" "ENVIRONMENT" "EXIT STATUS" "EXAMPLES")
sections_3=("NAME" "SYNOPSIS" "DESCRIPTION" "RETURN VALUE" "EXAMPLES")

failures=0
for page in "$@"; do
  errors=$(mktemp)
  text=$(man --warnings -E UTF-8 -l "$page" 2>"$errors")
  status=$?
  if ((status != 0)) || [ -s "$errors" ]; then
    echo "$page: man -l exit $status:"
    cat "$errors"
    failures=$((failures + 1))
  fi
  rm -f "$errors"
  case "$page" in
    *.3) required=("${sections_3[@]}") ;;
    *) required=("${sections_1[@]}") ;;
  esac
  for section in "${required[@]}"; do
    if ! grep -qx "$section" <<<"$text"; then
      echo "$page: no section $section"
      failures=$((failures + 1))
    fi
  done
done
((failures == 0)) && echo "$# pages checked"
exit $((failures != 0))
