#!/usr/bin/env bash
# check.sh STEP ZIP DIR: proves the release package ZIP the way a host author
# meets it, from its files unpacked into DIR.
#   unpack  unpacks ZIP into DIR and checks what it holds, and how its DLLs
#           are built (stripped, their header flags), and prints their sizes
#   header  compiles qv_pix8.h for a 64-bit target and expects it to refuse
#   msvc    builds link_host.c against qv_pix8.lib with clang and lld-link,
#           with lld-link's default flags and with -safeseh given
#   mingw   builds link_host.c against libqv_pix8.dll.a with mingw gcc
#           (both check the host's imports, names and hints, against the
#           DLL's exports, names and ordinals, since Wine refuses a wrong
#           import only when it is called, then run it)
#   lines   reads an export's address back to its source line
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
step=$1 zip=$2 dir=$3
pkg=$dir/$(basename "$zip" .zip)
objdump=i686-w64-mingw32-objdump

fail() { echo "FAIL: $*"; exit 1; }

# "name ordinal" of each export
exports_of() { llvm-readobj --coff-exports "$1" | awk '$1 == "Ordinal:" {o = $2} $1 == "Name:" {print $2, o}' | sort; }

# "name hint" of each import from qv_pix8.dll; the import libraries give
# each name its ordinal as the hint
imports_of() {
  llvm-readobj --coff-imports "$1" |
    awk '$1 == "Name:" {on = ($2 == "qv_pix8.dll")} on && $1 == "Symbol:" {gsub(/[()]/, "", $3); print $2, $3}' | sort
}

check_imports() {
  local want got
  want=$(exports_of "$pkg/qv_pix8.dll")
  got=$(imports_of "$1")
  [ "$(grep -c . <<<"$want")" = 28 ] || fail "the DLL does not export 28 names"
  diff <(echo "$want") <(echo "$got") || fail "$(basename "$1") imports other names or hints than the DLL exports"
}

# check_dll FILE: the header flags a host's loader and tools rely on. NO_SEH
# holds only while nothing in the DLL registers a handler, which on x86
# means writing the handler chain at fs:0.
check_dll() {
  local name flags
  name=$(basename "$1")
  flags=$(llvm-readobj --file-headers "$1" | grep -o 'IMAGE_DLL_CHARACTERISTICS_[A-Z_]*')
  for flag in DYNAMIC_BASE NX_COMPAT NO_SEH; do
    grep -qx "IMAGE_DLL_CHARACTERISTICS_$flag" <<<"$flags" || fail "$name is not marked $flag"
  done
  # (grep reads it all: with -q, objdump's broken pipe would pass the check)
  if "$objdump" -d "$1" | grep '%fs:0x0\b' >/dev/null; then
    fail "$name is marked NO_SEH but addresses the handler chain at fs:0"
  fi
}

run_host() {
  check_imports "$1"
  bash "$here/scripts/wine-run.sh" "$1"
}

case "$step" in
  unpack)
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && cmake -E tar xf "$zip")
    for f in qv_pix8.dll qv_pix8.dll.debug qv_pix8.h qv_pix8.def libqv_pix8.dll.a qv_pix8.lib \
             qv_pix8_checked.dll qv_play.exe commands.md checked.md playground.md README.txt CHANGELOG.md; do
      [ -s "$pkg/$f" ] || fail "$f is missing from $(basename "$zip")"
    done
    for p in $(grep -o 'pictures/[a-z0-9_]*\.png' "$pkg/commands.md" | sort -u); do
      [ -s "$pkg/$p" ] || fail "commands.md shows $p, which is missing from $(basename "$zip")"
    done
    sections=$("$objdump" -h "$pkg/qv_pix8.dll" | awk '$1 ~ /^[0-9]+$/ {print $2}')
    ! grep -q '^\.debug' <<<"$sections" || fail "qv_pix8.dll keeps debug sections"
    grep -qx '\.gnu_debuglink' <<<"$sections" || fail "qv_pix8.dll does not name its debug file"
    check_dll "$pkg/qv_pix8.dll"
    check_dll "$pkg/qv_pix8_checked.dll"
    # stripped of every symbol, not only of the debug sections; the string
    # table stays, for the long name .gnu_debuglink
    symbols=$(llvm-readobj --file-headers "$pkg/qv_pix8.dll" | awk '$1 == "SymbolCount:" {print $2}')
    [ "$symbols" = 0 ] || fail "qv_pix8.dll keeps a symbol table of ${symbols:-unknown} symbols"
    # every file the header names is in the package, beside it
    for f in $(grep -v '^#include' "$pkg/qv_pix8.h" | grep -o '[A-Za-z0-9_./]*\.\(md\|txt\|h\|dll\|lib\|a\|def\|exe\)\b' | sort -u); do
      [ -e "$pkg/$f" ] || fail "qv_pix8.h names $f, which is not in $(basename "$zip")"
    done
    version=${pkg##*/qv_pix8-}
    grep -q "^## $version\b" "$pkg/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $version"
    echo "unpacked $(ls "$pkg" | wc -l) files into $pkg"
    for f in qv_pix8.dll qv_pix8.dll.debug qv_pix8_checked.dll; do
      echo "$f: $(stat -c %s "$pkg/$f") bytes"
    done
    ;;
  header)
    # a 64-bit host hears that the library is 32-bit, and nothing else
    for target in x86_64-pc-windows-msvc x86_64-w64-windows-gnu x86_64-linux-gnu; do
      for lang in c c++; do
        if out=$(clang --target=$target -x $lang -fsyntax-only "$pkg/qv_pix8.h" 2>&1); then
          fail "qv_pix8.h compiles for $target ($lang)"
        fi
        grep -q 'error: qv_pix8 is a 32-bit library:' <<<"$out" || fail "qv_pix8.h for $target ($lang): $out"
        [ "$(grep -c 'error:' <<<"$out")" = 1 ] || fail "qv_pix8.h for $target ($lang) gives more than its one error: $out"
      done
    done
    for target in i686-pc-windows-msvc i686-w64-windows-gnu; do
      clang --target=$target -x c -std=c89 -pedantic -Wall -Wextra -Werror -fsyntax-only "$pkg/qv_pix8.h" ||
        fail "qv_pix8.h does not compile cleanly for $target"
    done
    echo "qv_pix8.h refuses 64-bit targets with its message"
    ;;
  msvc)
    work=$dir/msvc
    mkdir -p "$work"
    llvm-dlltool -m i386 -k -d "$here/tests/dist/kernel32.def" -l "$work/kernel32.lib"
    clang --target=i686-pc-windows-msvc -O1 -Wall -Wextra -Werror -I"$pkg" -c "$here/tests/dist/link_host.c" -o "$work/link_host.obj"
    # no C runtime: the host's own entry point. SafeSEH is lld-link's default
    # for x86, as it is Visual Studio's; linked once so and once with it asked
    # for outright.
    for safeseh in "" -safeseh; do
      exe=$pkg/host_msvc${safeseh/-/_}.exe
      lld-link -nologo $safeseh -nodefaultlib -entry:host_entry -subsystem:console \
        "$work/link_host.obj" "$pkg/qv_pix8.lib" "$work/kernel32.lib" -out:"$exe"
      run_host "$exe"
    done
    ;;
  mingw)
    i686-w64-mingw32-gcc -O1 -std=c89 -Wall -Wextra -Werror -I"$pkg" "$here/tests/dist/link_host.c" \
      -L"$pkg" -lqv_pix8 -o "$pkg/host_mingw.exe"
    run_host "$pkg/host_mingw.exe"
    ;;
  lines)
    ord=$(awk '$2 == "qv_pset8" {print $1}' "$here/src/exports/exports.txt")
    base=$("$objdump" -p "$pkg/qv_pix8.dll" | awk '$1 == "ImageBase" {print $2}')
    rva=$("$objdump" -p "$pkg/qv_pix8.dll" | awk -v o="$ord" '$0 ~ "\\+base\\[ *" o "\\]" {print $(NF - 2)}')
    [ -n "$base" ] && [ -n "$rva" ] || fail "no address for export $ord"
    addr=$(printf '0x%x' $((0x$base + 0x$rva)))
    line=$(grep -n '^QV_COMMAND(qv_pset8)' "$here/src/exports/commands.cpp" | cut -d: -f1)
    want="src/exports/commands.cpp:$line"
    # once with the debug file named, once found through the DLL's link to it
    for file in qv_pix8.dll.debug qv_pix8.dll; do
      got=$(i686-w64-mingw32-addr2line -e "$pkg/$file" "$addr")
      echo "$file $addr: $got"
      [[ $got == *"/$want" ]] || fail "addr2line -e $file $addr gave $got, expected $want"
    done
    ;;
  *) fail "unknown step $step" ;;
esac
