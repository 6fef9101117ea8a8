#!/usr/bin/env bash
# The preset's Windows zip and installer, signed, and the installer under
# Wine as a user takes it, in the test run's prefix (OSTRAND_WINEPREFIX),
# which it leaves as it found it.
# tools/windows-downloads.sh makes the zip and the installer from the build,
# signed with a throwaway certificate: the zip's ostrand.exe and the
# installer each verify with osslsigncode against that certificate, not
# against another one, and not once a byte of them is changed; the signed
# program completes every dialogue case; a second run makes the same
# bytes. Then install and uninstall cycles, with msiexec /i and /x,
# quietly: three of this preset's installer, and where the prefix is a
# 64-bit one, three of it together with the other width's
# (made by tools/windows-installer.sh from the same files), in changing
# orders, one folder of each kind of cycle chosen at install
# (INSTALLDIR=..., with spaces) and uninstalled by product code without
# naming the folder again. After each install: the files byte for byte in
# each installed folder, one product per installer, the system PATH as the
# registry holds it exactly the PATH before with each folder put first,
# and a fresh Command Prompt, which reads PATH from the registry alone
# (WINEPATH unset, and the Linux PATH names no Windows folder), runs
# ostrand by name through the complete dialogue case, where before the
# install it found none. After each uninstall: the PATH exactly what it
# was, the folder gone, no product; at the end every value of
# HKLM\Software as before the first install. The same installer then replaces
# an older version of itself installed into a folder of the user's choice
# (built from the same source, with a README of its own): one product
# left, its version, its files in that folder; the older one then refuses
# to install over it. Every Wine run goes through
# WINE_RUN --rerun.
#   installer_test.sh WINE_RUN PRESET
set -uo pipefail
wine_run=$1 preset=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cases=$here/../cases
# shellcheck source=tests/cases/compare.sh
. "$cases/compare.sh"
# shellcheck source=tools/release-files.sh
. "$root/tools/release-files.sh"
prefix=${OSTRAND_WINEPREFIX:?the prefix of the test run}
system32=$prefix/drive_c/windows/system32
if reason=$("$wine_run" --unable "$system32/cmd.exe"); then
  echo "FAILED: $reason"
  exit 1
fi
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}
arch() { "$root/tools/arch" "$@"; }
win64=yes
! grep -qx '#arch=win32' "$prefix/system.reg" || win64=no
# The other width's preset, where the prefix can hold both.
other=''
if [ $win64 = yes ]; then
  presets=$(arch windows)
  other=$(grep -vxF "$preset" <<<"$presets" | head -n 1)
fi
# folder PRESET: where its installer installs by default (the 32-bit
# package installs into "Program Files (x86)" on 64-bit Windows).
folder() {
  local name programs
  name=$(arch find windows_preset "$1")
  name=$(arch fact "$name" windows_name)
  programs="Program Files"
  [ "$name" != x86 ] || [ $win64 = no ] || programs="Program Files (x86)"
  printf '%s\n' "C:\\$programs\\ostrand\\"
}
# linux WINDOWS_FOLDER: that folder of drive C: in the prefix, in $at.
linux() { local path=${1#C:\\}; path=${path%\\}; at=$prefix/drive_c/${path//\\//}; }
# A folder of the user's choice, with spaces.
custom="C:\\My ostrand x\\"

# win PROGRAM ARGS...: a program of the prefix's system32, from a fresh
# Windows environment; its standard input is the caller's.
win() { env -u WINEPATH "$wine_run" --rerun "$system32/$1" "${@:2}"; }
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
# system_path: the system's PATH as the registry holds it.
system_path() {
  win reg.exe query "$environment" /v PATH </dev/null | tr -d '\r' |
    sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}
# The registry's views: 64-bit Windows keeps a 32-bit package's keys in
# its 32-bit one; 32-bit Windows has one.
views=('')
[ $win64 = no ] || views=(/reg:64 /reg:32)
# products: the version of each product named ostrand, one a line, of
# each view.
products() {
  local view
  for view in "${views[@]}"; do
    win reg.exe query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
      /s ${view:+"$view"} </dev/null | tr -d '\r' | awk '
        /^HKEY/ { key = $0 }
        $1 == "DisplayName" && NF == 3 && $3 == "ostrand" { named[key] = 1 }
        $1 == "DisplayVersion" { version[key] = $3 }
        END { for (key in named) print version[key] }'
  done
}
# software FILE: every value of HKLM\Software in FILE, a line each after
# its key's name. Keys without values are left out: Windows Installer
# makes its own empty ones at its first install and keeps them.
software() {
  win reg.exe export 'HKLM\Software' "Z:${work//\//\\}\\software.reg" /y \
    </dev/null >/dev/null
  iconv -f UTF-16 -t UTF-8 "$work/software.reg" | tr -d '\r' |
    awk '/^\[/ { key = $0; next } NF { print key "\t" $0 }' >"$1"
}
# msiexec WHAT PACKAGE [PROPERTY]: msiexec /WHAT PACKAGE /qn [PROPERTY],
# which must succeed; PACKAGE a file or a product code.
# Its standard error is shown when it fails: where Wine's 32-bit half runs
# emulated, qemu-i386 may report a crash of a helper process beside a
# msiexec that succeeds.
# A property is given as a user types it at Command Prompt, NAME="VALUE",
# from a batch file: Wine quotes a whole argument that holds a blank
# ("NAME=VALUE"), which its msiexec refuses.
msiexec() {
  local package=$2 status
  [[ $package != /* ]] || package="Z:${package//\//\\}"
  if [ -n "${3-}" ]; then
    printf '@msiexec.exe /%s "%s" /qn %s="%s"\r\n' "$1" "$package" \
      "${3%%=*}" "${3#*=}" >"$work/msiexec.cmd"
    win cmd.exe /c "Z:${work//\//\\}\\msiexec.cmd" </dev/null \
      2>"$work/msiexec.err"
  else
    win msiexec.exe "/$1" "$package" /qn </dev/null 2>"$work/msiexec.err"
  fi
  status=$?
  [ $status = 0 ] || {
    fail "msiexec /$1 ${2##*/} ${3-}: status $status"
    cat "$work/msiexec.err"
  }
}
# by_name: ostrand run by name by a fresh Command Prompt with the complete
# case's input.
by_name() {
  win cmd.exe /c ostrand <"$cases/complete.in" >"$work/out" 2>"$work/err"
  status=$?
}

# What is installed: the folder of each installer by its name, the order
# they were put on the PATH in, newest first.
declare -A package=() installed_in=()
order=()
# install NAME [FOLDER]: NAME's package installed, into FOLDER if given;
# then checked.
install() {
  local name=$1 dir=${2-} file
  [ -n "$dir" ] || dir=$(folder "${preset_of[$1]}")
  msiexec i "${package[$1]}" ${2:+"INSTALLDIR=$2"}
  installed_in[$name]=$dir
  order=("$name" "${order[@]}")
  linux "$dir"
  for file in "$files"/*; do
    cmp -s "$file" "$at/${file##*/}" ||
      fail "$name in $dir: ${file##*/} is not the installer's"
  done
  is_as_installed "$name"
  by_name
  compare "ostrand by name after installing $name into $dir" 0
}
# uninstall NAME [BY]: NAME's package uninstalled, by its file or, given
# BY=code, by its product code; then checked.
uninstall() {
  local name=$1 dir=${installed_in[$1]} what left=() each
  if [ "${2-}" = code ]; then
    what=$(msi_property "${package[$1]}" ProductCode)
  else
    what=${package[$1]}
  fi
  msiexec x "$what"
  unset "installed_in[$name]"
  for each in "${order[@]}"; do
    [ "$each" = "$name" ] || left+=("$each")
  done
  order=("${left[@]}")
  linux "$dir"
  [ ! -e "$at" ] || fail "after uninstalling $name, $dir is there"
  is_as_installed "after uninstalling $name"
}
# is_as_installed WHEN: the PATH is the one before with the folder of each
# installer still installed put first, newest first; one product of each.
is_as_installed() {
  local name want='' got view
  for name in "${order[@]}"; do
    want+="${installed_in[$name]};"
  done
  want+=$path_before
  got=$(system_path)
  [ "$got" = "$want" ] || fail "$1: the system PATH is $got, not $want"
  got=$(products)
  want=$(for name in "${order[@]}"; do echo "$version"; done)
  [ "$got" = "$want" ] ||
    fail "$1: the versions of the products named ostrand: ${got//$'\n'/ }"
  # Once none is installed, no folder remembered in any registry view.
  [ ${#order[@]} = 0 ] || return 0
  for view in "${views[@]}"; do
    ! win reg.exe query 'HKLM\Software\ostrand' ${view:+"$view"} </dev/null \
      >/dev/null 2>&1 || fail "$1: HKLM\\Software\\ostrand is there $view"
  done
}

# The prefix is put back as it was whatever happens: what is installed
# removed, the PATH as it was.
put_back() {
  local name
  [ -z "${older-}" ] || msiexec x "$older"
  [ -z "${upgrading-}" ] || msiexec x "$msi"
  for name in "${!installed_in[@]}"; do
    msiexec x "${package[$name]}" "INSTALLDIR=${installed_in[$name]}"
  done
  linux "$custom"
  rm -rf "$at"
  [ -z "${path_before-}" ] ||
    win reg.exe add "$environment" /v PATH /t REG_EXPAND_SZ /d "$path_before" \
      /f </dev/null
} >/dev/null 2>&1
trap 'put_back; rm -rf "$work"' EXIT

# The throwaway certificate that signs, and another one.
for name in signer other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=ostrand $name" \
    -keyout "$work/$name.key" -out "$work/$name.pem" 2>/dev/null ||
    fail "openssl made no certificate"
done
signed() {
  OSTRAND_CODESIGN_KEY=$work/signer.key OSTRAND_CODESIGN_CERT=$work/signer.pem \
    "$root/tools/windows-downloads.sh" "$preset" --configured >"$work/made"
}
signed
mapfile -t made <"$work/made"
zip=${made[0]-} msi=${made[1]-}
if [ ! -f "$msi" ]; then
  fail "tools/windows-downloads.sh $preset made no installer"
  exit 1
fi
unzip -q "$zip" -d "$work/zip"
files=$(echo "$work"/zip/*)
version=$(msi_property "$msi" ProductVersion)

# verify FILE CERTIFICATE: whether FILE's signature checks against it.
verify() { osslsigncode verify -in "$1" -CAfile "$2" >/dev/null 2>&1; }
for file in "$files/ostrand.exe" "$msi"; do
  name=${file##*/}
  verify "$file" "$work/signer.pem" || fail "$name does not verify"
  ! verify "$file" "$work/other.pem" ||
    fail "$name verifies against another certificate"
  # A byte of what is signed changed: the program's code, a byte of the
  # installer's cabinet.
  if [ "$file" = "$msi" ]; then
    at=$(grep -obUaF MSCF "$file" | head -n 1 | cut -d: -f1)
    at=$((at + 100))
  else
    at=$(stat -c %s "$file")
    at=$((at / 2))
  fi
  cp "$file" "$work/changed"
  printf '\xff' | dd of="$work/changed" bs=1 seek="$at" conv=notrunc 2>/dev/null
  if cmp -s "$file" "$work/changed"; then
    printf '\x00' | dd of="$work/changed" bs=1 seek="$at" conv=notrunc 2>/dev/null
  fi
  ! verify "$work/changed" "$work/signer.pem" ||
    fail "$name changed at byte $at still verifies"
done
# The signed program completes every dialogue case.
"$cases/run.sh" --windows "$wine_run" --rerun "$files/ostrand.exe" ||
  fail "the signed ostrand.exe: dialogue cases"
cp "$zip" "$msi" "$work/"
signed
for file in "$zip" "$msi"; do
  cmp -s "$file" "$work/${file##*/}" ||
    fail "a second signed run of tools/windows-downloads.sh made another ${file##*/}"
done

path_before=$(system_path)
if [ -z "$path_before" ]; then
  fail "the registry holds no system PATH"
  exit 1
fi
software "$work/software.before"
by_name
if [ -s "$work/out" ]; then
  fail "before the install, Command Prompt ran an ostrand by name: the" \
    "prefix holds one already (an earlier run ended before removing it?)"
  exit 1
fi
crlf <"$cases/complete.out" >"$work/want_out"
: >"$work/want_err"

# The cycles: this preset's installer (this), and the other width's (that).
declare -A preset_of=([this]=$preset)
package[this]=$msi
install this
uninstall this
install this "$custom"
uninstall this code
install this
uninstall this
if [ -n "$other" ]; then
  preset_of[that]=$other
  package[that]=$work/that.msi
  "$root/tools/windows-installer.sh" "$other" "$files" "$work/that.msi" \
    >/dev/null || fail "tools/windows-installer.sh made no $other installer"
  install this
  install that
  uninstall this
  uninstall that
  install that "$custom"
  install this
  uninstall that code
  uninstall this
  install that
  install this "$custom"
  uninstall that
  uninstall this code
fi
software "$work/software.after"
cmp -s "$work/software.before" "$work/software.after" || {
  fail "HKLM\\Software's values are not those before the installs:"
  diff "$work/software.before" "$work/software.after"
}

# The older version: the same files but for its README.
cp -r "$files" "$work/older"
echo "the older version" >"$work/older/README.txt"
older_version=$(awk -F. '{
  if ($3 > 0) $3--; else if ($2 > 0) $2--; else $1--
  print $1 "." $2 "." $3 }' <<<"$version")
older=$("$root/tools/windows-installer.sh" "$preset" "$work/older" \
  "$work/older.msi" "$older_version") || {
  fail "tools/windows-installer.sh made no older installer"
  exit 1
}
# The older one installed into a folder of the user's choice, which the
# newer one takes in its place.
linux "$custom"
# upgraded FILES VERSION: the one product, of VERSION, with FILES.
upgraded() {
  local file got
  for file in "$1"/*; do
    cmp -s "$file" "$at/${file##*/}" ||
      fail "$2: ${file##*/} is not the installer's"
  done
  got=$(products)
  [ "$got" = "$2" ] || fail "$2: the products named ostrand: ${got//$'\n'/ }"
}
upgrading=yes
msiexec i "$older" "INSTALLDIR=$custom"
upgraded "$work/older" "$older_version"
msiexec i "$msi"
upgraded "$files" "$version"
# The older one refuses to replace it.
if win msiexec.exe /i "Z:${older//\//\\}" /qn </dev/null >/dev/null 2>&1; then
  fail "the older installer installed over the newer one"
fi
upgraded "$files" "$version"
msiexec x "$msi"
older='' upgrading=''
got=$(system_path)
[ "$got" = "$path_before" ] || fail "after the upgrade's uninstall, the PATH is $got"
[ ! -e "$at" ] || fail "after the upgrade's uninstall, $custom is there"

echo "$failures failed"
[ $failures = 0 ]
