#!/usr/bin/env bash
# check.sh STEP ZIP DIR: proves the release package ZIP the way a host author
# meets it, from its files unpacked into DIR.
#   unpack  unpacks ZIP into DIR and checks what it holds
#   msvc    builds link_host.c against qv_pix8.lib with clang and lld-link
#   mingw   builds link_host.c against libqv_pix8.dll.a with mingw gcc
#           (both check the host's imports against the DLL's exports, since
#           Wine refuses a wrong import only when it is called, then run it)
#   lines   reads an export's address back to its source line
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
step=$1 zip=$2 dir=$3
pkg=$dir/$(basename "$zip" .zip)
objdump=i686-w64-mingw32-objdump

fail() { echo "FAIL: $*"; exit 1; }

exports_of() { "$objdump" -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NR > 1 && NF {print $NF}' | sort; }

imports_of() {
  "$objdump" -p "$1" | awk '/DLL Name:/ {on = ($3 == "qv_pix8.dll"); next} on && /^$/ {on = 0} on && NF == 3 && $1 != "vma:" {print $3}' | sort
}

check_imports() {
  local want got
  want=$(exports_of "$pkg/qv_pix8.dll")
  got=$(imports_of "$1")
  [ "$(grep -c . <<<"$want")" = 28 ] || fail "the DLL does not export 28 names"
  diff <(echo "$want") <(echo "$got") || fail "$(basename "$1") imports other names than the DLL exports"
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
    version=${pkg##*/qv_pix8-}
    grep -q "^## $version\b" "$pkg/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $version"
    echo "unpacked $(ls "$pkg" | wc -l) files into $pkg"
    ;;
  msvc)
    work=$dir/msvc
    mkdir -p "$work"
    llvm-dlltool -m i386 -k -d "$here/tests/dist/kernel32.def" -l "$work/kernel32.lib"
    clang --target=i686-pc-windows-msvc -O1 -Wall -Wextra -Werror -I"$pkg" -c "$here/tests/dist/link_host.c" -o "$work/link_host.obj"
    # no C runtime: the host's own entry point, and no safe exception handler
    # table, which the import library's objects do not carry
    lld-link -nologo -safeseh:no -nodefaultlib -entry:host_entry -subsystem:console \
      "$work/link_host.obj" "$pkg/qv_pix8.lib" "$work/kernel32.lib" -out:"$pkg/host_msvc.exe"
    run_host "$pkg/host_msvc.exe"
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
