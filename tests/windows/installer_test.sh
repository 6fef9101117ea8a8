#!/usr/bin/env bash
# The preset's Windows installer under Wine, as a user takes it, in the
# test run's prefix (OSTRAND_WINEPREFIX), which it leaves as it found it.
# tools/windows-zip.sh makes the zip and the installer from the build. Then
# msiexec /i installs, quietly, the zip's files byte for byte into Program
# Files\ostrand, one product, and the folder at the end of the system PATH
# as the registry holds it; a fresh Command Prompt, which reads PATH from
# the registry alone (WINEPATH unset, and the Linux PATH names no Windows
# folder), runs ostrand by name through the complete dialogue case, where
# before the install it found none. msiexec /x removes the files, the
# product and the PATH entry and keeps every other entry. The same
# installer then replaces an older version of itself (built from the same
# source, with a README of its own): one product left, its version, its
# files; the older one then refuses to install over it. Every Wine run goes
# through WINE_RUN --rerun.
#   installer_test.sh WINE_RUN PRESET
set -uo pipefail
wine_run=$1 preset=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cases=$here/../cases
# shellcheck source=tests/cases/compare.sh
. "$cases/compare.sh"
prefix=${OSTRAND_WINEPREFIX:?the prefix of the test run}
system32=$prefix/drive_c/windows/system32
# The 32-bit package installs into "Program Files (x86)" on 64-bit Windows.
programs="Program Files"
if [ "$("$root/tools/arch" fact "$("$root/tools/arch" find windows_preset \
  "$preset")" windows_name)" = x86 ] && ! grep -qx '#arch=win32' "$prefix/system.reg"; then
  programs="Program Files (x86)"
fi
installed=$prefix/drive_c/$programs/ostrand
entry="C:\\$programs\\ostrand\\"
if reason=$("$wine_run" --unable "$system32/cmd.exe"); then
  echo "FAILED: $reason"
  exit 1
fi
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}

# win PROGRAM ARGS...: a program of the prefix's system32, from a fresh
# Windows environment; its standard input is the caller's.
win() { env -u WINEPATH "$wine_run" --rerun "$system32/$1" "${@:2}"; }
# windows FILE: FILE's Windows path (Wine's drive Z: is the root).
windows() { local path=$1; echo "Z:${path//\//\\}"; }
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
# system_path: the system's PATH as the registry holds it.
system_path() {
  win reg.exe query "$environment" /v PATH </dev/null | tr -d '\r' |
    sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}
# entries PATH: its entries, one a line; empty ones left out.
entries() { tr ';' '\n' <<<"$1" | sed '/^$/d'; }
# products: the version of each product named ostrand, one a line.
products() {
  win reg.exe query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    /s </dev/null | tr -d '\r' | awk '
      /^HKEY/ { key = $0 }
      $1 == "DisplayName" && NF == 3 && $3 == "ostrand" { named[key] = 1 }
      $1 == "DisplayVersion" { version[key] = $3 }
      END { for (key in named) print version[key] }'
}
# msiexec WHAT MSI: msiexec /WHAT MSI /qn, which must succeed.
# Its standard error is shown when it fails: where Wine's 32-bit half runs
# emulated, qemu-i386 may report a crash of a helper process beside a
# msiexec that succeeds.
msiexec() {
  win msiexec.exe "/$1" "$(windows "$2")" /qn </dev/null 2>"$work/msiexec.err"
  local status=$?
  [ $status = 0 ] ||
    fail "msiexec /$1 ${2##*/}: status $status" "$(cat "$work/msiexec.err")"
}
product_version() {
  msiinfo export "$1" Property | tr -d '\r' | awk '$1 == "ProductVersion" { print $2 }'
}
# is_installed FILES VERSION: the state after installing VERSION with the
# files of the folder FILES.
is_installed() {
  local file got
  got=$(cd "$installed" 2>/dev/null && ls)
  [ "$got" = "$(cd "$1" && ls)" ] ||
    fail "$2: Program Files\\ostrand holds: ${got//$'\n'/ }"
  for file in "$1"/*; do
    [ ! -f "$installed/${file##*/}" ] || cmp -s "$file" "$installed/${file##*/}" ||
      fail "$2: ${file##*/} is not the installer's"
  done
  got=$(system_path)
  [ "$(entries "$got")" = "$(entries "$path_before")"$'\n'"$entry" ] ||
    fail "$2: the system PATH is $got"
  got=$(products)
  [ "$got" = "$2" ] || fail "$2: the products named ostrand: ${got//$'\n'/ }"
}
is_removed() {
  local got
  [ ! -e "$installed" ] || fail "after msiexec /x, Program Files\\ostrand is there"
  got=$(system_path)
  [ "$(entries "$got")" = "$(entries "$path_before")" ] ||
    fail "after msiexec /x, the system PATH is $got"
  got=$(products)
  [ -z "$got" ] || fail "after msiexec /x, products named ostrand: ${got//$'\n'/ }"
}
# by_name: ostrand run by name by a fresh Command Prompt with the complete
# case's input.
by_name() {
  win cmd.exe /c ostrand <"$cases/complete.in" >"$work/out" 2>"$work/err"
  status=$?
}

# The prefix is put back as it was whatever happens: what is installed
# removed, the PATH as it was (Wine's removal leaves the separator before
# the entry it removed).
put_back() {
  if [ -e "$installed" ]; then
    [ -z "${older-}" ] || win msiexec.exe /x "$(windows "$older")" /qn </dev/null
    [ -z "${msi-}" ] || win msiexec.exe /x "$(windows "$msi")" /qn </dev/null
  fi
  [ -z "${path_before-}" ] ||
    win reg.exe add "$environment" /v PATH /t REG_EXPAND_SZ /d "$path_before" \
      /f </dev/null
} >/dev/null 2>&1
trap 'put_back; rm -rf "$work"' EXIT

mapfile -t made < <("$root/tools/windows-zip.sh" "$preset" --configured)
zip=${made[0]-} msi=${made[1]-}
if [ ! -f "$msi" ]; then
  fail "tools/windows-zip.sh $preset made no installer"
  exit 1
fi
unzip -q "$zip" -d "$work/zip"
files=$(echo "$work"/zip/*)
version=$(product_version "$msi")

path_before=$(system_path)
if [ -z "$path_before" ]; then
  fail "the registry holds no system PATH"
  exit 1
fi
# Wine's Command Prompt ends its search at an empty entry of PATH, as a
# removal under Wine may leave one: the test starts from the PATH without.
if [ "$path_before" != "$(entries "$path_before" | paste -sd ';')" ]; then
  path_before=$(entries "$path_before" | paste -sd ';')
  win reg.exe add "$environment" /v PATH /t REG_EXPAND_SZ /d "$path_before" \
    /f </dev/null >/dev/null
fi
by_name
if [ -s "$work/out" ]; then
  fail "before the install, Command Prompt ran an ostrand by name: the" \
    "prefix holds one already (an earlier run ended before removing it?)"
  exit 1
fi

msiexec i "$msi"
is_installed "$files" "$version"
crlf <"$cases/complete.out" >"$work/want_out"
: >"$work/want_err"
by_name
compare "ostrand by name after the install, complete.in" 0
msiexec x "$msi"
is_removed

# The older version: the same files but for its README.
cp -r "$files" "$work/older"
echo "the older version" >"$work/older/README.txt"
older=$("$root/tools/windows-installer.sh" "$preset" "$work/older" \
  "$work/older.msi" "$(awk -F. '{
    if ($3 > 0) $3--; else if ($2 > 0) $2--; else $1--
    print $1 "." $2 "." $3 }' <<<"$version")") || {
  fail "tools/windows-installer.sh made no older installer"
  exit 1
}
msiexec i "$older"
is_installed "$work/older" "$(product_version "$older")"
msiexec i "$msi"
is_installed "$files" "$version"
# The older one refuses to replace it.
if win msiexec.exe /i "$(windows "$older")" /qn </dev/null >/dev/null 2>&1; then
  fail "the older installer installed over the newer one"
fi
is_installed "$files" "$version"
msiexec x "$msi"
is_removed

echo "$failures failed"
[ $failures = 0 ]
