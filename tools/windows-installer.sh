#!/usr/bin/env bash
# Makes the Windows installer of a preset (an MSI package) from a folder of
# the files its zip holds, as tools/windows-downloads.sh stages them:
# tools/windows-installer.wxs built by wixl for the preset's processor, then
# the folder put on the system PATH, the same to the byte from the same
# files. Prints the package's path.
#   windows-installer.sh PRESET FOLDER MSI [VERSION]
#     VERSION   the package's, the changelog's by default; an MSI version
#               is numeric, a.b.c, so VERSION must be digits and dots
#               (the installer test makes an older package with another)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
preset=$1 folder=$2 msi=$3
version=${4:-$version}
source=$root/tools/windows-installer.wxs
fail() {
  echo "windows-installer: $*" >&2
  exit 1
}

name=$("$root/tools/arch" find windows_preset "$preset")
name=$("$root/tools/arch" fact "$name" windows_name)
case $name in
x86_64) arch=x64 ;;
x86) arch=x86 ;;
*) fail "wixl builds no installer for Windows on $name" ;;
esac
# Windows Installer compares the first three numbers of a version, each at
# most 255, 255 and 65535, and knows no other kind of version.
[[ $version =~ ^([0-9]+)(\.([0-9]+))?(\.([0-9]+))?$ ]] ||
  fail "version $version is not a.b.c, which Windows Installer needs"
major=$((10#${BASH_REMATCH[1]})) minor=$((10#${BASH_REMATCH[3]:-0}))
build=$((10#${BASH_REMATCH[5]:-0}))
if [ $major -gt 255 ] || [ $minor -gt 255 ] || [ $build -gt 65535 ]; then
  fail "version $version is out of Windows Installer's range"
fi
# Every GUID is fixed by what the package holds: wixl derives the
# components' from their paths, the product code here comes from the
# version and width, and the package code, which Windows takes for the
# package's identity, from the package's own bytes.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$source")
uuid() { uuidgen --sha1 --namespace "$upgrade_code" --name "$1"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# wixl takes the files from the folder it runs in. The package's summary
# is dated the release: wixl dates it by the clock.
dated=$(date -u -d "@$released" '+%F %T')
product_code=$(uuid "product $major.$minor.$build $arch")
(cd "$folder" && TZ=UTC faketime -f "$dated" \
  wixl -a $arch -D Arch=$arch -D Version="$major.$minor.$build" \
  -D ProductCode="$product_code" \
  -o "$work/package.msi" "$source")
# The folder on the system PATH, before the entries there (;[~]), while
# the program is installed: the Environment table and its two actions, in
# Windows Installer's standard order. Its name: = set at install, - removed
# at uninstall, * the system's variable. Put first, it is removed with its
# separator by Windows and by Wine alike, which leaves the separator
# before an entry put last. A wixl that knows the Environment element makes
# the table, empty, in every package; an older one makes none.
tables=$(msiinfo tables "$work/package.msi")
table=()
grep -qx Environment <<<"$tables" ||
  table=(-q "CREATE TABLE Environment (Environment CHAR(72) NOT NULL,
        Name CHAR(255) NOT NULL LOCALIZABLE, Value CHAR(255) LOCALIZABLE,
        Component_ CHAR(72) NOT NULL PRIMARY KEY Environment)")
msibuild "$work/package.msi" ${table[@]+"${table[@]}"} \
  -q "INSERT INTO Environment (Environment, Name, Value, Component_)
        VALUES ('PATH', '=-*PATH', '[INSTALLDIR];[~]', 'Program')" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence)
        VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence)
        VALUES ('WriteEnvironmentStrings', 5200)"
# The package code: wixl's is random. Setting it rewrites the summary's
# subject, author and template too, which are kept.
summary() { msiinfo suminfo "$work/package.msi" | sed -n "s/^$1: //p"; }
subject=$(summary Subject)
author=$(summary Author)
template=$(summary Template)
code() { msibuild "$work/package.msi" -s "$subject" "$author" "$template" "{$1}"; }
code 00000000-0000-0000-0000-000000000000
hash=$(sha256sum "$work/package.msi" | cut -d' ' -f1)
package_code=$(uuid "package $hash" | tr a-f A-F)
code "$package_code"
mv "$work/package.msi" "$msi"
echo "$msi"
