#!/usr/bin/env bash
# Checks what a user gets from a build:
#  - `cmake --install` into a staging folder: the files a user needs are there,
#    nothing of the tests, benchmarks or fuzzers is, and the programs start;
#  - a C program built with `pkg-config --cflags --libs bcdconv`, and a CMake
#    project with `find_package(bcdconv)`, against the staged install, and run;
#  - the Debian packages from `cpack -G DEB`: their control data, their files
#    (together the staged install, plus each one's copyright, changelog and
#    lintian overrides), the ldconfig trigger, the systemd units (checked by
#    `systemd-analyze verify`, naming only what their package installs), and
#    Debian's checker `lintian` with no error and no warning;
#  - with --install (root, or sudo): the packages installed with apt-get, each
#    program started, a C program built against the installed library, the
#    installed units verified, and the packages removed again.
# Usage: check_package.sh [--install] BUILD_DIR  (a build configured with -DCMAKE_INSTALL_PREFIX=/usr)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
install=false
if [ "${1:-}" = --install ]; then
  install=true
  shift
fi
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
targets=$(cmake --build "$build" --target help)
has_target() { grep -q "^$1:" <<<"$targets"; }

echo "-- staged install"
# Installed as a user would into a folder of their own, so that the .pc file
# and the CMake package name that folder; the package below uses the prefix.
stage=$work/stage
usr=$stage$prefix
cmake --install "$build" --prefix "$usr" >"$work/install.log"
files_of() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }
files_of "$stage" >"$work/stage.files"

tlkdrv_dir=$libdir/vdhost   # VDHOST_TLKDRV_DIR in CMakeLists.txt, VDHOST_WINDOW_DIR too
window_dir=$libdir/sendriksms   # SENDRIK_WINDOW_DIR in CMakeLists.txt
unit_dir=usr/$(cache_value SYSTEMD_UNIT_DIR)
required=(
  usr/bin/SendrikSMS "usr/$window_dir/libsendrik_window.so" usr/bin/smsc_simulator usr/bin/bcdconv-tool
  "usr/$libdir/libbcdconv.so.1" "usr/$libdir/libbcdconv.so"
  "usr/$libdir/pkgconfig/bcdconv.pc" "usr/$libdir/cmake/bcdconv/bcdconv-config.cmake"
  usr/include/bcdconv/bcdconv.h
  usr/share/man/man1/SendrikSMS.1.gz usr/share/man/man1/smsc_simulator.1.gz
  usr/share/man/man1/bcdconv-tool.1.gz usr/share/man/man3/bcdconv.3.gz
  usr/share/man/man3/ascii_to_bcd.3.gz usr/share/man/man3/bcd_to_ascii.3.gz
  usr/share/applications/sendrik_sms.desktop usr/share/icons/hicolor/scalable/apps/sendrik_sms.svg
  usr/share/doc/sendriksms/sendrik_sms.md usr/share/doc/libbcdconv-dev/bcdconv.md
  usr/share/doc/vardomat-tools/smsc_simulator.md
  "$unit_dir/sendriksms@.service" "$unit_dir/sendriksms@.timer"
)
if has_target vdhost; then
  required+=(usr/bin/vdhost "usr/$tlkdrv_dir/libtlkdrv.so" "usr/$tlkdrv_dir/libvdhost_window.so"
             usr/share/man/man1/vdhost.1.gz
             usr/share/applications/vdhost.desktop usr/share/icons/hicolor/scalable/apps/vdhost.svg
             usr/share/doc/vdhost/vdhost.md
             "$unit_dir/vdhost-collect@.service" "$unit_dir/vdhost-collect@.timer")
fi
if has_target ht_emulator; then
  required+=(usr/bin/ht_emulator usr/share/man/man1/ht_emulator.1.gz
             usr/share/doc/vardomat-tools/ht_emulator.md)
fi
for file in "${required[@]}"; do
  grep -qx "$file" "$work/stage.files" || fail "not installed: $file"
done

# Every installed file is of a kind a user needs; anything else (a test
# program, a benchmark, a fuzzer, a static library) fails here.
packages=(libbcdconv1 libbcdconv-dev sendriksms vdhost vardomat-tools)
allowed='^usr/bin/(SendrikSMS|vdhost|smsc_simulator|ht_emulator|bcdconv-tool)$'
allowed+="|^usr/$libdir/libbcdconv\.so(\.[0-9]+)*$|^usr/$tlkdrv_dir/libtlkdrv\.so$"
allowed+="|^usr/$window_dir/libsendrik_window\.so$|^usr/$tlkdrv_dir/libvdhost_window\.so$"
allowed+="|^usr/$libdir/pkgconfig/bcdconv\.pc$|^usr/$libdir/cmake/bcdconv/bcdconv-[a-z-]+\.cmake$"
allowed+='|^usr/include/bcdconv/bcdconv\.h$|^usr/share/man/man[13]/[A-Za-z_-]+\.[13]\.gz$'
allowed+='|^usr/share/applications/(sendrik_sms|vdhost)\.desktop$'
allowed+='|^usr/share/icons/hicolor/scalable/apps/(sendrik_sms|vdhost)\.svg$'
allowed+="|^usr/share/doc/($(IFS='|'; echo "${packages[*]}"))/[a-z_]+\.(md|png)$"
allowed+="|^$unit_dir/(sendriksms|vdhost-collect)@\.(service|timer)$"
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
# Under /usr the tool has no search path of its own (the system's loader finds the library there);
# staged elsewhere, it is shown where the library is.
out=$(cd "$run_dir" && LD_LIBRARY_PATH=$usr/$libdir "$usr/bin/bcdconv-tool" pack 12345) ||
  fail "bcdconv-tool did not run"
[ "$out" = 123435 ] || fail "bcdconv-tool pack 12345 printed '$out'"
out=$(cd "$run_dir" && LD_LIBRARY_PATH=$usr/$libdir "$usr/bin/bcdconv-tool" --version) ||
  fail "bcdconv-tool --version failed"
[ "$out" = "bcdconv-tool $version" ] || fail "bcdconv-tool --version printed '$out'"
(cd "$run_dir" && QT_QPA_PLATFORM=offscreen "$usr/bin/SendrikSMS" --version >/dev/null) ||
  fail "SendrikSMS --version failed"
out=$(cd "$run_dir" && "$usr/bin/smsc_simulator" --version) || fail "smsc_simulator --version failed"
[ "$out" = "smsc_simulator $version" ] || fail "smsc_simulator --version printed '$out'"
if has_target vdhost; then
  (cd "$run_dir" && QT_QPA_PLATFORM=offscreen "$usr/bin/vdhost" --version >/dev/null) ||
    fail "vdhost --version failed"
fi
if has_target ht_emulator; then
  out=$(cd "$run_dir" && "$usr/bin/ht_emulator" --version) || fail "ht_emulator --version failed"
  [ "$out" = "ht_emulator $version" ] || fail "ht_emulator --version printed '$out'"
fi
[ -z "$(ls -A "$run_dir")" ] || fail "--version wrote files: $(ls -A "$run_dir")"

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

echo "-- Debian packages"
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
arch=$(dpkg --print-architecture)
debian_version=$version-1
deb_of() { echo "$work/deb/${1}_${debian_version}_$arch.deb"; }
control_file() { dpkg-deb --ctrl-tarfile "$(deb_of "$1")" | tar -xO "./$2" 2>/dev/null; }
depended() { dpkg-deb -f "$(deb_of "$1")" Depends | sed 's/ *([^)]*)//g; s/, /\n/g'; }
built=()
for package in "${packages[@]}"; do
  deb=$(deb_of "$package")
  [ -f "$deb" ] || continue
  built+=("$package")
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Version)" = "$debian_version" ] || fail "$package: Version $(field Version), not $debian_version"
  [ "$(field Architecture)" = "$arch" ] || fail "$package: Architecture $(field Architecture)"
  [ -n "$(field Maintainer)" ] || fail "$package: no Maintainer"
  [ -n "$(field Description)" ] || fail "$package: no Description"
  for script in preinst postinst prerm postrm; do
    ! control_file "$package" "$script" >/dev/null || fail "$package has a $script script"
  done
  doc=usr/share/doc/$package
  dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' >"$work/$package.files"
  for file in "$doc/copyright" "$doc/changelog.Debian.gz" "usr/share/lintian/overrides/$package"; do
    grep -qx "$file" "$work/$package.files" || fail "$package lacks $file"
  done
  dpkg -c "$deb" | grep -v ' root/root ' && fail "$package has files not owned by root"
done
[ "${#built[@]}" -ge 4 ] || fail "cpack built only: ${built[*]}"

# Together the packages hold the staged install, each file once, plus their own Debian files.
for package in "${built[@]}"; do cat "$work/$package.files"; done |
  grep -Ev '^usr/share/doc/[^/]+/(copyright|changelog\.Debian\.gz)$|^usr/share/lintian/overrides/' |
  sort >"$work/deb.files"
diff -u "$work/stage.files" "$work/deb.files" >"$work/files.diff" ||
  fail "packages and staged install differ: $(cat "$work/files.diff")"

# The library's package declares its soname, runs ldconfig through dpkg's trigger, and names
# what dpkg-shlibdeps finds the library needs.
control_file libbcdconv1 shlibs | grep -qx "libbcdconv 1 libbcdconv1 (>= $version)" ||
  fail "libbcdconv1: no shlibs entry for libbcdconv.so.1"
control_file libbcdconv1 triggers | grep -qx "activate-noawait ldconfig" ||
  fail "libbcdconv1: no ldconfig trigger"
shlibdeps=$work/shlibdeps
mkdir -p "$shlibdeps/debian"
touch "$shlibdeps/debian/control"
found=$(cd "$shlibdeps" && dpkg-shlibdeps -O "$build/bcdconv/libbcdconv.so.1" 2>/dev/null | sed 's/^shlibs:Depends=//')
[ "$(dpkg-deb -f "$(deb_of libbcdconv1)" Depends)" = "$found" ] ||
  fail "libbcdconv1 depends on '$(dpkg-deb -f "$(deb_of libbcdconv1)" Depends)', dpkg-shlibdeps finds '$found'"
depended libbcdconv-dev | grep -qx libbcdconv1 || fail "libbcdconv-dev does not depend on libbcdconv1"
depended vardomat-tools | grep -qx libbcdconv1 || fail "vardomat-tools does not depend on libbcdconv1"
for package in sendriksms vdhost; do
  [ -f "$(deb_of "$package")" ] || continue
  for needed in libc6 libstdc++6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
    depended "$package" | grep -qxF "$needed" || fail "$package does not depend on $needed"
  done
done

echo "-- systemd units"
# The units as the packages install them, unpacked into a root of their own beside the system's
# units (the targets they are ordered after and wanted by).
unit_root=$work/unit_root
mkdir -p "$unit_root/lib/systemd"
have_systemd=false
if command -v systemd-analyze >/dev/null && [ -d /lib/systemd/system ]; then
  have_systemd=true
  cp -a /lib/systemd/system "$unit_root/lib/systemd/"
else
  fail "no systemd-analyze or no /lib/systemd/system: install the systemd package (bash scripts/setup.sh --tests)"
fi
units=()
declare -A package_of_unit
for package in "${built[@]}"; do
  dpkg-deb -x "$(deb_of "$package")" "$unit_root"
  while read -r unit; do
    units+=("$unit")
    package_of_unit[$unit]=$package
  done < <(grep -E "^$unit_dir/[^/]+\.(service|timer)$" "$work/$package.files")
done
[ "${#units[@]}" -gt 0 ] || fail "no package installs a systemd unit"

# A unit names only what its own package installs: the program it starts (after systemd's prefix
# characters), its manual pages and documents, any other absolute path outside its description; a
# timer starts a service of its package. The folders under %S are systemd's to create.
installs() { grep -qxF "${2#/}" "$work/$1.files"; }
check_unit_names() {
  local unit=$1 package=$2 line key value words word page
  while IFS= read -r line; do
    [[ $line =~ ^[A-Za-z]+= ]] || continue
    key=${line%%=*}
    value=${line#*=}
    read -ra words <<<"$value"
    case $key in
      Description) continue ;;
      Exec*)
        word=${words[0]}
        while [[ $word == [-@:+!]* ]]; do word=${word:1}; done
        [[ $word == /* ]] || fail "$unit: $key does not name its program by its full path: $word"
        words[0]=$word
        ;;
      Documentation)
        for word in "${words[@]}"; do
          case $word in
            man:*)
              page=${word#man:}
              [[ $page =~ ^([^()]+)\(([0-9])\)$ ]] ||
                fail "$unit: Documentation names $word, not a manual page as name(section)"
              installs "$package" "usr/share/man/man${BASH_REMATCH[2]}/${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.gz" ||
                fail "$unit: Documentation names $word, which $package does not install"
              ;;
            file:*)
              installs "$package" "${word#file:}" ||
                fail "$unit: Documentation names $word, which $package does not install"
              ;;
            *) fail "$unit: Documentation names $word, neither a manual page nor a file" ;;
          esac
        done
        continue
        ;;
      Unit) installs "$package" "$unit_dir/${value/@*./@.}" ||
              fail "$unit: starts $value, which $package does not install" ;;
    esac
    for word in "${words[@]}"; do
      [[ $word == /* ]] || continue
      installs "$package" "$word" || fail "$unit: $key names $word, which $package does not install"
    done
  done < <(sed -e '/^[[:space:]]*[#;]/d' "$unit_root/$unit")
  if [[ $unit == *.timer ]] && ! grep -q '^Unit=' "$unit_root/$unit"; then
    installs "$package" "${unit%.timer}.service" ||
      fail "$unit: starts ${unit##*/}'s service, which $package does not install"
  fi
}
for unit in "${units[@]}"; do
  check_unit_names "$unit" "${package_of_unit[$unit]}"
done

# systemd-analyze loads each unit as an instance, as `systemctl enable --now
# vdhost-collect@shop1.timer` does, without a running systemd, and reports unknown keys and
# sections, a program that is not there or not executable, a manual page not found and a unit
# needed that is missing; all of that fails here, whether or not its exit code says so.
verify_args=()
for unit in "${units[@]}"; do
  name=${unit##*/}
  verify_args+=("$unit_root/$unit:${name/@./@check.}")
done
if $have_systemd && { ! MANPATH=$unit_root/usr/share/man systemd-analyze verify --root="$unit_root" \
    "${verify_args[@]}" >"$work/verify.log" 2>&1 || [ -s "$work/verify.log" ]; }; then
  fail "systemd-analyze verify: $(cat "$work/verify.log")"
fi

echo "-- lintian"
debs=()
for package in "${built[@]}"; do debs+=("$(deb_of "$package")"); done
lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v '^running with root' "$work/lintian.log")"
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"

if $install; then
  echo "-- installed with apt-get, used, removed"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # dpkg-query fails on a package it has never seen, which is the usual case here.
  installed_already=$({ dpkg-query -W -f='${Package} ${Status}\n' "${built[@]}" 2>/dev/null || true; } |
    awk '/ installed$/ { print $1 }')
  [ -z "$installed_already" ] || fail "installed already, so not tried: $installed_already"
  if [ -z "$installed_already" ]; then
    remove() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y "${built[@]}" >"$work/remove.log" 2>&1; }
    trap remove EXIT
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
      "${debs[@]}" >"$work/apt-install.log" 2>&1 || { cat "$work/apt-install.log" >&2; fail "apt-get install failed"; }
    bash "$root/scripts/lib/try_installed.sh" "$root" "$work/installed" "$prefix/$tlkdrv_dir" || fail "the installed programs"
    # The units where systemd finds them once installed, by their names alone (their manual pages
    # were found above; an image that leaves manual pages out on install would fail that here).
    instances=()
    for unit in "${units[@]}"; do
      name=${unit##*/}
      instances+=("${name/@./@check.}")
    done
    if $have_systemd && { ! systemd-analyze verify --man=no "${instances[@]}" >"$work/installed-verify.log" 2>&1 ||
        [ -s "$work/installed-verify.log" ]; }; then
      fail "systemd-analyze verify of the installed units: $(cat "$work/installed-verify.log")"
    fi
    remove || fail "apt-get purge failed: $(cat "$work/remove.log")"
    trap - EXIT
    for package in "${built[@]}"; do
      ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q installed ||
        fail "$package is still installed"
    done
    [ ! -e "$prefix/$tlkdrv_dir" ] || fail "$prefix/$tlkdrv_dir is left behind"
  fi
fi

if ((failures)); then
  echo "$failures check(s) failed; see $work" >&2
  exit 1
fi
echo "package checks passed: $(wc -l <"$work/stage.files") files in ${#built[@]} packages"
