#!/usr/bin/env bash
# Checks what a user gets from a build:
#  - `cmake --install` into a staging folder: the files a user needs are there,
#    nothing of the tests, benchmarks or fuzzers is, and the programs start;
#  - a C program built with `pkg-config --cflags --libs bcdconv`, and a CMake
#    project with `find_package(bcdconv)`, against the staged install, and run;
#  - the Debian package from `cpack -G DEB`: its control data, its file list
#    (the same files as the staged install), and that apt can satisfy it.
# Usage: check_package.sh BUILD_DIR  (a build configured with -DCMAKE_INSTALL_PREFIX=/usr)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
work=$build/package_check
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
prefix=$(cache_value CMAKE_INSTALL_PREFIX)
libdir=$(cache_value CMAKE_INSTALL_LIBDIR)
version=$(cache_value CMAKE_PROJECT_VERSION)
[ "$prefix" = /usr ] || { echo "configure $build with -DCMAKE_INSTALL_PREFIX=/usr" >&2; exit 2; }
has_target() { cmake --build "$build" --target help | grep -q "^$1:"; }

echo "-- staged install"
# Installed as a user would into a folder of their own, so that the .pc file
# and the CMake package name that folder; the package below uses the prefix.
stage=$work/stage
usr=$stage$prefix
cmake --install "$build" --prefix "$usr" >"$work/install.log"
files_of() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }
files_of "$stage" >"$work/stage.files"

required=(
  usr/bin/SendrikSMS usr/bin/smsc_simulator usr/bin/bcdconv-tool
  "usr/$libdir/libbcdconv.so.1" "usr/$libdir/libbcdconv.so"
  "usr/$libdir/pkgconfig/bcdconv.pc" "usr/$libdir/cmake/bcdconv/bcdconv-config.cmake"
  usr/include/bcdconv/bcdconv.h
  usr/share/man/man1/SendrikSMS.1 usr/share/man/man1/smsc_simulator.1
  usr/share/man/man1/bcdconv-tool.1 usr/share/man/man3/bcdconv.3
  usr/share/man/man3/ascii_to_bcd.3 usr/share/man/man3/bcd_to_ascii.3
  usr/share/applications/sendrik_sms.desktop usr/share/icons/hicolor/scalable/apps/sendrik_sms.svg
  usr/share/doc/vardomat-suite/README.md usr/share/doc/vardomat-suite/sendrik_sms.md
  usr/share/doc/vardomat-suite/bcdconv.md
)
if has_target vdhost; then
  required+=(usr/bin/vdhost usr/share/man/man1/vdhost.1 usr/share/applications/vdhost.desktop
             usr/share/icons/hicolor/scalable/apps/vdhost.svg)
fi
if has_target ht_emulator; then
  required+=(usr/bin/ht_emulator usr/share/man/man1/ht_emulator.1)
fi
for file in "${required[@]}"; do
  grep -qx "$file" "$work/stage.files" || fail "not installed: $file"
done

# Every installed file is of a kind a user needs; anything else (a test
# program, a benchmark, a fuzzer, a static library) fails here.
allowed='^usr/bin/(SendrikSMS|vdhost|smsc_simulator|ht_emulator|bcdconv-tool)$'
allowed+="|^usr/$libdir/lib(bcdconv|tlkdrv)\.so(\.[0-9]+)*$"
allowed+="|^usr/$libdir/pkgconfig/bcdconv\.pc$|^usr/$libdir/cmake/bcdconv/bcdconv-[a-z-]+\.cmake$"
allowed+='|^usr/include/bcdconv/bcdconv\.h$|^usr/share/man/man[13]/[A-Za-z_-]+\.[13]$'
allowed+='|^usr/share/applications/(sendrik_sms|vdhost)\.desktop$'
allowed+='|^usr/share/icons/hicolor/scalable/apps/(sendrik_sms|vdhost)\.svg$'
allowed+='|^usr/share/doc/vardomat-suite/[a-z_]+\.(md|png)$|^usr/share/doc/vardomat-suite/README\.md$'
while read -r file; do
  fail "installed but not for users: $file"
done < <(grep -Ev "$allowed" "$work/stage.files")

# A menu entry starts an installed program and shows an installed icon.
for entry in "$usr"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$usr/bin/$program" ] || fail "$entry starts $program, which is not installed"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry shows $icon, which is not installed"
done

echo "-- staged programs start"
run_dir=$work/run
mkdir -p "$run_dir"
out=$(cd "$run_dir" && "$usr/bin/bcdconv-tool" pack 12345) || fail "bcdconv-tool did not run"
[ "$out" = 123435 ] || fail "bcdconv-tool pack 12345 printed '$out'"
found=$(ldd "$usr/bin/bcdconv-tool" | awk '$1 == "libbcdconv.so.1" { print $3 }')
[ "$(realpath "$found")" = "$(realpath "$usr/$libdir/libbcdconv.so.1")" ] ||
  fail "bcdconv-tool finds '$found', not the library installed beside it"
(cd "$run_dir" && QT_QPA_PLATFORM=offscreen "$usr/bin/SendrikSMS" --version >/dev/null) ||
  fail "SendrikSMS --version failed"
(cd "$run_dir" && "$usr/bin/smsc_simulator" --help >/dev/null) || fail "smsc_simulator --help failed"
if has_target vdhost; then
  (cd "$run_dir" && QT_QPA_PLATFORM=offscreen "$usr/bin/vdhost" --version >/dev/null) ||
    fail "vdhost --version failed"
fi
if has_target ht_emulator; then
  (cd "$run_dir" && "$usr/bin/ht_emulator" --help >/dev/null) || fail "ht_emulator --help failed"
fi
[ -z "$(ls -A "$run_dir")" ] || fail "--help/--version wrote files: $(ls -A "$run_dir")"

echo "-- a C program built with pkg-config against the staged install"
export PKG_CONFIG_PATH=$usr/$libdir/pkgconfig
flags=$(pkg-config --cflags --libs bcdconv)
for path in $(tr ' ' '\n' <<<"$flags" | sed -n 's/^-[IL]//p'); do
  [[ $(realpath "$path") == "$stage"/* ]] || fail "pkg-config points outside the install: $path"
done
# shellcheck disable=SC2086 # the flags are words
cc -std=c11 -Wall -Wextra -Werror "$root/tests/install/bcdconv_user.c" $flags -o "$work/bcdconv_user"
out=$(LD_LIBRARY_PATH=$usr/$libdir "$work/bcdconv_user") || fail "pkg-config build of bcdconv_user failed: $out"
[ "$out" = "123435 12345" ] || fail "bcdconv_user printed '$out'"

echo "-- a CMake project with find_package(bcdconv) against the staged install"
consumer=$work/find_package_user
if cmake -S "$root/tests/install/find_package_user" -B "$consumer" -G Ninja \
      -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/consumer.log" 2>&1 &&
    cmake --build "$consumer" >>"$work/consumer.log" 2>&1; then
  grep -q "^bcdconv_DIR:PATH=$usr/" "$consumer/CMakeCache.txt" ||
    fail "find_package(bcdconv) found another copy: $(grep ^bcdconv_DIR "$consumer/CMakeCache.txt")"
  out=$("$consumer/bcdconv_user") || fail "find_package build of bcdconv_user failed: $out"
  [ "$out" = "123435 12345" ] || fail "find_package build printed '$out'"
else
  cat "$work/consumer.log" >&2
  fail "find_package(bcdconv) project did not build"
fi

echo "-- Debian package"
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/deb/*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vardomat-suite ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
depended=$(sed 's/ *([^)]*)//g; s/, /\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs | grep -q "^libbcdconv 1 vardomat-suite" ||
  fail "no shlibs entry for libbcdconv.so.1"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q ldconfig || fail "postinst runs no ldconfig"

dpkg -c "$deb" >"$work/deb.contents"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/deb.files"
diff -u "$work/stage.files" "$work/deb.files" >"$work/files.diff" ||
  fail "package and staged install differ: $(cat "$work/files.diff")"
grep -q ' root/root ' "$work/deb.contents" || fail "package files are not owned by root"

unpacked=$work/deb_root
dpkg-deb -x "$deb" "$unpacked"
out=$("$unpacked/usr/bin/bcdconv-tool" unpack --odd 123435) || fail "packaged bcdconv-tool did not run"
[ "$out" = 12345 ] || fail "packaged bcdconv-tool unpack printed '$out'"
if ! apt-get -s install "$deb" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log" >&2
  fail "apt cannot satisfy the package's dependencies"
fi

if ((failures)); then
  echo "$failures check(s) failed; see $work" >&2
  exit 1
fi
echo "package checks passed: $(wc -l <"$work/stage.files") files, $(basename "$deb")"
