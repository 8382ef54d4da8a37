#!/usr/bin/env bash
# bcdconv: a few values packed to BCD and unpacked again with bcdconv-tool.
set -euo pipefail
build=$2
tool=$build/bcdconv/bcdconv-tool

echo "== bcdconv: packing digits to BCD and back (bcdconv-tool, packed bytes in hex)"
for value in 1234 12345 0012 7 ABCDEF 9F; do
  packed=$("$tool" pack "$value")
  odd=()
  if ((${#value} % 2)); then
    odd=(--odd)
  fi
  back=$("$tool" unpack "${odd[@]}" "$packed")
  printf '  %-8s packs to %-10s unpacks to %s\n' "$value" "$packed" "$back"
done
echo "  (a zero pair packs to 3A, an odd last character stays as it is, 10-15 unpack as : to ?)"
