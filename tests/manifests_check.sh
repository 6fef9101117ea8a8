#!/usr/bin/env bash
# Reads back the manifests of Windows' package managers that
# tools/windows-manifests.sh wrote for a release folder, against the
# folder's files, and as winget's and Scoop's own checks read them (no
# validator of either is packaged in Debian: the fields are those their
# schemas require).
# winget (multi-file form, schema $winget_schema): each file parses as
# YAML, of its ManifestType and ManifestVersion, with the same
# PackageIdentifier and PackageVersion (the release's); the fields each
# type requires; the default locale the version names; each installer's
# InstallerUrl the release's address of one .msi of SHA256SUMS, once each,
# with that file's SHA-256, the package's own ProductCode and the
# Architecture of its platform, as the package's summary names it.
# Scoop: valid JSON with version (the release's), description, homepage,
# license and bin; each architecture's url the address of one zip of
# SHA256SUMS, once each, with its hash, and extract_dir the one folder the
# zip holds, which holds bin.
# Prints each fault found and fails when there is one.
#   manifests_check.sh FOLDER [MANIFESTS]
#     MANIFESTS   the manifests' folder, FOLDER/manifests by default
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
folder=$1 manifests=${2:-$1/manifests}
faults=0
fail() {
  faults=$((faults + 1))
  echo "manifests_check: $*"
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# sums EXTENSION: "NAME HASH" of each file of SHA256SUMS ending so.
sums() {
  awk -v end="$1" 'substr($2, length($2) - length(end) + 1) == end {
    print $2, $1 }' "$folder/SHA256SUMS"
}
# url_name URL: the name of the release's file at URL, or nothing.
url_name() { [[ $1 == "$download/"* ]] && echo "${1#"$download/"}"; }

# winget's: each file as JSON, through a YAML parser.
names=(version installer defaultLocale)
for i in 0 1 2; do
  file=$manifests/${winget_manifests[$i]#manifests/}
  /usr/bin/python3 -c 'import json, sys, yaml
json.dump(yaml.safe_load(open(sys.argv[1])), sys.stdout)' "$file" \
    >"$work/${names[$i]}.json" 2>"$work/error" || {
    error=$(tail -n 1 "$work/error")
    fail "${file##*/} is not YAML: $error"
    echo null >"$work/${names[$i]}.json"
  }
done
# require TYPE FIELD...: fields the manifest of TYPE must have, not empty.
require() {
  local field
  for field in "${@:2}"; do
    jq -e --arg f "$field" '.[$f] | . != null and . != "" and . != []' \
      "$work/$1.json" >/dev/null || fail "the winget $1 manifest has no $field"
  done
}
require version PackageIdentifier PackageVersion DefaultLocale ManifestType \
  ManifestVersion
require defaultLocale PackageIdentifier PackageVersion PackageLocale \
  Publisher PackageName License ShortDescription ManifestType ManifestVersion
require installer PackageIdentifier PackageVersion Installers ManifestType \
  ManifestVersion
for type in "${names[@]}"; do
  got=$(jq -r '[.ManifestType, .ManifestVersion, .PackageIdentifier,
    .PackageVersion] | map(tostring) | join(" ")' "$work/$type.json")
  [ "$got" = "$type $winget_schema $winget_id $version" ] ||
    fail "the winget $type manifest is of type, schema, package and" \
      "version $got, not $type $winget_schema $winget_id $version"
done
# winget's pattern of a package identifier: two to eight parts.
part='[^]. \\/:*?"<>|[:cntrl:][]{1,32}'
[[ $winget_id =~ ^$part(\.$part){1,7}$ ]] ||
  fail "$winget_id is no winget package identifier"
locale=$(jq -r .DefaultLocale "$work/version.json")
got=$(jq -r .PackageLocale "$work/defaultLocale.json")
if [ "$got" != "$locale" ] || [[ ${winget_manifests[2]} != *".locale.$locale.yaml" ]]; then
  fail "the winget default locale manifest is not of the locale $locale"
fi
# once_each WHAT LIST SUMS: LIST's addresses (its second column) are those
# of the files of SUMS (their first), each once.
once_each() {
  local named listed
  named=$(awk -v d="$download/" '{
    print index($2, d) == 1 ? substr($2, length(d) + 1) : $2 }' "$2" | sort)
  listed=$(cut -d' ' -f1 "$3" | sort)
  [ "$named" = "$listed" ] || fail "$1 names not the files of SHA256SUMS," \
    "once each:" "$named"
}

jq -r '.InstallerType as $type | .Installers[]? |
  [.Architecture, .InstallerUrl, .InstallerSha256, .ProductCode,
   .InstallerType // $type] | map(tostring) | join(" ")' \
  "$work/installer.json" >"$work/installers"
sums .msi >"$work/msis"
while read -r width url hash code type; do
  name=$(url_name "$url")
  want=$(awk -v n="$name" '$1 == n { print $2 }' "$work/msis")
  if [ -z "$name" ] || [ -z "$want" ]; then
    fail "winget: $url is no installer of the release"
    continue
  fi
  [ "$type" = msi ] || fail "winget: $name's InstallerType is $type"
  if [[ ! $hash =~ ^[0-9A-Fa-f]{64}$ ]] || [ "${hash,,}" != "$want" ]; then
    fail "winget: $name's InstallerSha256 is $hash, SHA256SUMS has $want"
  fi
  have=$(msi_property "$folder/$name" ProductCode)
  if [[ ! $code =~ ^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$ ]] ||
    [ "$code" != "$have" ]; then
    fail "winget: $name's ProductCode is $code, the package's $have"
  fi
  platform=$(msiinfo suminfo "$folder/$name" | sed -n 's/^Template: \([^;]*\);.*/\1/p')
  case $platform in x64) platform=x64 ;; Intel) platform=x86 ;; esac
  [ "$width" = "$platform" ] ||
    fail "winget: $name is for $platform, its Architecture $width"
done <"$work/installers"
once_each "winget's manifest" "$work/installers" "$work/msis"

# Scoop's.
scoop=$manifests/${scoop_manifest#manifests/}
if ! jq -e 'type == "object"' "$scoop" >/dev/null 2>&1; then
  fail "${scoop##*/} is no JSON object"
  echo '{}' >"$work/scoop.json"
else
  cp "$scoop" "$work/scoop.json"
fi
for field in version description homepage license bin architecture; do
  jq -e --arg f "$field" '.[$f] | . != null and . != "" and . != {}' \
    "$work/scoop.json" >/dev/null || fail "Scoop's manifest has no $field"
done
got=$(jq -r .version "$work/scoop.json")
[ "$got" = "$version" ] || fail "Scoop's manifest is of version $got"
bin=$(jq -r .bin "$work/scoop.json")
jq -r '.architecture // {} | to_entries[] |
  [.key, .value.url, .value.hash, .value.extract_dir] | map(tostring) |
  join(" ")' "$work/scoop.json" >"$work/zips"
sums .zip >"$work/sums"
while read -r width url hash dir; do
  name=$(url_name "$url")
  want=$(awk -v n="$name" '$1 == n { print $2 }' "$work/sums")
  if [ -z "$name" ] || [ -z "$want" ]; then
    fail "Scoop: $url is no zip of the release"
    continue
  fi
  case $width in 64bit | 32bit | arm64) ;; *) fail "Scoop: no architecture $width" ;; esac
  [ "${hash#sha256:}" = "$want" ] ||
    fail "Scoop: $name's hash is $hash, SHA256SUMS has $want"
  entries=$(unzip -Z1 "$folder/$name")
  top=$(cut -d/ -f1 <<<"$entries" | sort -u)
  [ "$dir" = "$top" ] || fail "Scoop: $name holds $top, its extract_dir is $dir"
  grep -qxF "$dir/$bin" <<<"$entries" || fail "Scoop: $name holds no $dir/$bin"
done <"$work/zips"
once_each "Scoop's manifest" "$work/zips" "$work/sums"
[ $faults = 0 ]
