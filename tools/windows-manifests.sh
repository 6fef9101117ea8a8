#!/usr/bin/env bash
# Writes the manifests of Windows' package managers for a release folder
# that holds the Windows installers and zips (tools/release.sh), in its
# folder manifests/ (below the top, which SHA256SUMS lists: like dists/,
# they point at the files there):
#   winget/  the multi-file manifest of winget: PACKAGE.yaml (version),
#            PACKAGE.installer.yaml (the .msi of each width: its address,
#            SHA-256 and product code, as read back from the package) and
#            PACKAGE.locale.en-US.yaml (the default locale)
#   scoop/   ostrand.json, Scoop's manifest of the zips
# Each file's address is the release's ($download, tools/release-files.sh).
# The same to the byte for the same files.
#   windows-manifests.sh FOLDER
set -euo pipefail
root=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
folder=$1
arch() { "$root/tools/arch" "$@"; }
presets=$(arch windows)
# widths PRESET: the preset's processor as winget names it (winget), and
# as Scoop does (scoop).
widths() {
  local name
  name=$(arch find windows_preset "$1")
  name=$(arch fact "$name" windows_name)
  case $name in
  x86_64) winget=x64 scoop=64bit ;;
  x86) winget=x86 scoop=32bit ;;
  *)
    echo "windows-manifests: no package manager knows Windows on $name" >&2
    exit 1
    ;;
  esac
}
summary=$(sed -n 's/^Description: //p' "$root/debian/control")
publisher=$(sed -n 's/.*Manufacturer="\([^"]*\)".*/\1/p' \
  "$root/tools/windows-installer.wxs")
homepage=${published%/releases}/
rm -rf "$folder/manifests"
mkdir -p "$folder/manifests/winget" "$folder/manifests/scoop"
sha256() { sha256sum "$folder/$1" | cut -d' ' -f1; }
# text NAME TEXT: the field NAME of any TEXT, quoted as YAML quotes it.
text() { printf "%s: '%s'\n" "$1" "${2//\'/\'\'}"; }
# header TYPE: the first lines of a winget manifest of TYPE (the schema
# its editors check it against, in the comment).
header() {
  echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$winget_schema.schema.json"
  echo
  echo "PackageIdentifier: $winget_id"
  echo "PackageVersion: $version"
}
footer() { printf 'ManifestType: %s\nManifestVersion: %s\n' "$1" "$winget_schema"; }

{
  header version
  echo "DefaultLocale: en-US"
  footer version
} >"$folder/${winget_manifests[0]}"

{
  header defaultLocale
  echo "PackageLocale: en-US"
  text Publisher "$publisher"
  echo "PackageName: ostrand"
  echo "PackageUrl: $homepage"
  echo "License: MIT"
  text ShortDescription "${summary^}"
  echo "Moniker: ostrand"
  footer defaultLocale
} >"$folder/${winget_manifests[2]}"

# The installers: both install for every user and put ostrand on the PATH.
{
  header installer
  echo "InstallerType: msi"
  echo "Scope: machine"
  echo "UpgradeBehavior: install"
  echo "Commands:"
  echo "- ostrand"
  echo "Installers:"
  for preset in $presets; do
    msi=$(windows_installer "$preset")
    [ -f "$folder/$msi" ] || {
      echo "windows-manifests: no $msi in $folder" >&2
      exit 1
    }
    # The product code the package carries, not derived again.
    code=$(msi_property "$folder/$msi" ProductCode)
    [ -n "$code" ] || {
      echo "windows-manifests: $msi has no ProductCode" >&2
      exit 1
    }
    hash=$(sha256 "$msi")
    widths "$preset"
    echo "- Architecture: $winget"
    echo "  InstallerUrl: $download/$msi"
    echo "  InstallerSha256: ${hash^^}"
    echo "  ProductCode: '$code'"
  done
  footer installer
} >"$folder/${winget_manifests[1]}"

# Scoop's: the zips, each holding one folder, extract_dir, of the five files.
architecture='{}'
for preset in $presets; do
  zip=$(windows_folder "$preset").zip
  hash=$(sha256 "$zip")
  widths "$preset"
  architecture=$(jq --arg width "$scoop" \
    --arg url "$download/$zip" --arg hash "$hash" --arg dir "${zip%.zip}" \
    '.[$width] = { url: $url, hash: $hash, extract_dir: $dir }' \
    <<<"$architecture")
done
jq -n --arg version "$version" --arg description "${summary^}" \
  --arg homepage "$homepage" --argjson architecture "$architecture" \
  '{ version: $version, description: $description, homepage: $homepage,
     license: "MIT", architecture: $architecture, bin: "ostrand.exe" }' \
  >"$folder/$scoop_manifest"
