# shellcheck shell=bash
# The tables of a Windows program or DLL that its loader reads, as objdump -p shows them; sourced
# by the Windows checks. ARCH is i686 or x86_64.

# "ORDINAL NAME" per named export, then "entries N" for the address table.
exports_of() {
  "$1-w64-mingw32-objdump" -p "$2" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /\+base\[/ { entries++ }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && NF == 0 { names = 0 }
    names { gsub(/[][]/, ""); print $1 + base, $2 }
    END { print "entries", entries + 0 }'
}

# The DLLs the file imports from, in lower case, one a line.
imports_of() {
  "$1-w64-mingw32-objdump" -p "$2" | awk '/DLL Name:/ { print tolower($3) }' | sort -u
}
