#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build into a temporary folder and checks its
# control fields, its file list and that every library its programs load is
# declared in Depends, so that `apt-get install ./the.deb` pulls them in.
# usage: check-deb.sh CPACK BUILD_DIR PACKAGE_NAME
set -euo pipefail
cpack=$1
build=$2
package=$3
source "$(dirname "$0")/tree-checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/deb-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "ok: built $(basename "$deb")"

field() {
  dpkg-deb -f "$deb" "$1"
}
[[ $(field Package) == "$package" ]] || fail "Package is \"$(field Package)\", not $package"
for name in Version Architecture Maintainer Section Description; do
  [[ -n $(field "$name") ]] || fail "the control field $name is empty"
done

# Depends as bare package names, one a line.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | sort -u)
for name in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  grep -qx "$name" <<<"$depends" || fail "Depends lacks $name: $(field Depends)"
done

listing=$(dpkg-deb -c "$deb")
grep -v ' root/root ' <<<"$listing" && fail "files in the package not owned by root"
for name in "${programs[@]}"; do
  grep -qE "^-rwxr-xr-x .* \./usr/bin/$name\$" <<<"$listing" || fail "/usr/bin/$name missing or not mode 0755"
done

dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr"
echo "ok: programs, desktop entries, icons and manual page in the package"

# The owner of a library, looked up under both names of a merged /usr.
owning_package() {
  local path=$1 other
  case $path in
    /usr/*) other=${path#/usr} ;;
    *) other=/usr$path ;;
  esac
  { dpkg -S "$path" 2>/dev/null || dpkg -S "$other" 2>/dev/null; } | head -n 1 | sed 's/:.*//'
}

# Only the libraries a program names itself: the rest are its libraries' own
# dependencies, which their packages declare.
for name in "${programs[@]}"; do
  program=$work/root/usr/bin/$name
  resolved=$(ldd "$program")
  for library in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
    [[ $path == /* ]] || fail "$name needs $library, which is not found"
    owner=$(owning_package "$path")
    [[ -n $owner ]] || fail "$name needs $library ($path), which no Debian package owns"
    grep -qx "$owner" <<<"$depends" || fail "$name needs $library from $owner, which Depends does not name"
  done
done
echo "ok: every library the programs need comes from a package named in Depends"

if have_tool apt-get apt; then
  apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }
  echo "ok: apt-get install --simulate accepts the package and its Depends"
fi
