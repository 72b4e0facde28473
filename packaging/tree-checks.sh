# SPDX-License-Identifier: GPL-3.0-or-later
# Checks shared by the install-tree and the Debian package test: sourced, not run.
# A file tree is checked from its prefix (the temporary install prefix, or usr/
# of the unpacked package).

programs=(quillet vanterm adapter-sim)
window_programs=(quillet vanterm)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A tool that only deepens a check: on a developer machine without it the check
# is skipped with a note; under CI (CI set) its absence fails.
have_tool() {
  local tool=$1 package=$2
  command -v "$tool" >/dev/null && return 0
  [[ -z ${CI:-} ]] || fail "$tool is missing: install the Debian package $package"
  echo "note: $tool not found (Debian package $package), that check is skipped"
  return 1
}

is_elf() {
  [[ $(head -c 4 "$1" | tr -d '\0') == $'\x7fELF' ]]
}

check_programs() {
  local prefix=$1 name
  for name in "${programs[@]}"; do
    [[ -f $prefix/bin/$name && -x $prefix/bin/$name ]] || fail "bin/$name is missing or not executable"
    is_elf "$prefix/bin/$name" || fail "bin/$name is not an ELF program"
    if ldd "$prefix/bin/$name" | grep -q 'not found'; then
      ldd "$prefix/bin/$name" >&2
      fail "bin/$name needs a library that is not found"
    fi
  done
}

desktop_key() {
  sed -n "s/^$2=//p" "$1"
}

check_desktop_entries() {
  local prefix=$1 name entry icon remarks
  for name in "${window_programs[@]}"; do
    entry=$prefix/share/applications/$name.desktop
    [[ -f $entry ]] || fail "share/applications/$name.desktop is missing"
    if have_tool desktop-file-validate desktop-file-utils; then
      # Hints and warnings count too: a clean entry validates silently.
      remarks=$(desktop-file-validate "$entry" 2>&1) || fail "$name.desktop is not a valid desktop entry: $remarks"
      [[ -z $remarks ]] || fail "$name.desktop draws remarks from desktop-file-validate: $remarks"
    fi
    [[ $(desktop_key "$entry" Exec) == "$name" ]] || fail "$name.desktop does not start $name"
    [[ $(desktop_key "$entry" Type) == Application ]] || fail "$name.desktop is not an application"
    [[ $(desktop_key "$entry" Terminal) == false ]] || fail "$name.desktop asks for a terminal"
    icon=$prefix/share/icons/hicolor/scalable/apps/$(desktop_key "$entry" Icon).svg
    [[ -f $icon ]] || fail "the icon of $name.desktop is not installed in hicolor/scalable/apps"
    grep -q '<svg ' "$icon" || fail "$icon is not an SVG picture"
    if have_tool xmllint libxml2-utils; then
      xmllint --noout "$icon" || fail "$icon is not well-formed XML"
    fi
  done
}

check_manual_page() {
  local page=$1/share/man/man1/adapter-sim.1.gz warnings
  [[ -f $page ]] || fail "share/man/man1/adapter-sim.1.gz is missing"
  gzip -t "$page" || fail "adapter-sim.1.gz is not a sound gzip file"
  zcat "$page" | grep -q '^adapter-sim \\- ' || fail "adapter-sim.1 has no NAME line for adapter-sim"
  if have_tool groff groff-base; then
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff cannot format adapter-sim.1"
    [[ -z $warnings ]] || fail "adapter-sim.1 formats with warnings: $warnings"
  fi
}

check_tree() {
  check_programs "$1"
  check_desktop_entries "$1"
  check_manual_page "$1"
}
