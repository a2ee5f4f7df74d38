#!/usr/bin/env bash
# setup.sh [bench]: installs what the build and the tests need, once.
# Does nothing when everything is there; as a non-root user it prints the
# one install line needed and stops.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
want() { have_pkg "$1" || need+=("$1"); }

want cmake
want make
want g++-multilib
want googletest
want g++-mingw-w64-i686-win32
# zlib for the PNG writer of the demo, the playground and the Windows tests
want libz-mingw-w64-dev
want wine
want wine32:i386
want xvfb
want xauth
want clang
want libclang-rt-14-dev
# the MSVC-style import library and the test host linked with it
want llvm
want lld
# the playground's and the pictures' checks
want python3
# the replay's page of pictures, opened in a real browser
want chromium
if [ "${1:-}" = bench ]; then
  want libbenchmark-dev:i386
  # peers measured beside the library (linked into bench/ only) and the chart
  want liballegro4-dev:i386
  want libsdl2-dev:i386
  want libopencv-imgproc-dev:i386
  want python3-matplotlib
fi

[ ${#need[@]} -eq 0 ] && exit 0

arch_step=""
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  arch_step="dpkg --add-architecture i386 && "
fi
line="${arch_step}apt-get update && apt-get install -y ${need[*]}"
if [ "$(id -u)" != 0 ]; then
  echo "qv_pix8 needs packages that are not installed. As root, run:" >&2
  echo "  $line" >&2
  exit 1
fi
echo "setup: installing ${need[*]}"
[ -n "$arch_step" ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${need[@]}"
