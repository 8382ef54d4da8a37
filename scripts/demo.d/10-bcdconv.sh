#!/usr/bin/env bash
# bcdconv: digits packed to BCD and back.
set -euo pipefail
build=$2
echo "== bcdconv: packing digits to BCD and back"
echo "(the bcdconv command-line tool arrives with the library's tools)"
ls "$build"/bcdconv/libbcdconv.so*
