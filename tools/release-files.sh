# shellcheck shell=bash disable=SC2034,SC2154
# The release's folder and the names of its files, for every script that
# makes or checks one (sourced, with root the top of the source tree;
# the names set here are for the scripts that source it).
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
# The release's date, seconds since the epoch: the changelog entry's.
released=$(dpkg-parsechangelog -l "$root/debian/changelog" -STimestamp)
release_folder=$root/build/release/ostrand-$version
# The release notes of any version (a pattern), and of this one.
notes_pattern='ostrand-*-release-notes.md'
notes=${notes_pattern/\*/$version}
spdx=ostrand-$version.spdx
source_files=("ostrand_$version.dsc" "ostrand_$version.tar.xz")
# spdx_id FILE: the SPDX identifier of the release's FILE in its bill of
# materials.
spdx_id() { printf 'SPDXRef-%s' "${1//[^A-Za-z0-9.-]/-}"; }
# runtime_sources: a Built-Using field ("SOURCE (= VERSION), ...", or the
# misc:Built-Using= line debian/built-using prints) as "SOURCE VERSION" lines.
runtime_sources() {
  awk '{
    sub(/^misc:Built-Using=/, "")
    gsub(/[(=)]/, "")
    count = split($0, entries, ",")
    for (i = 1; i <= count; i++)
      if (split(entries[i], words, " ") > 0) print words[1], words[2]
  }'
}
# runtime_library ARCH SOURCE VERSION: the library that a program of ARCH
# carries from Debian's source package SOURCE at VERSION (a line of
# runtime_sources), as "NAME VERSION CARRIER CARRIED": the library's own
# source package (glibc, gcc-N) and version, and where the cross compiler's
# copy was linked, the package that carries it (libc6-dev-ARCH-cross, which
# cross-toolchain-base builds) at its version; CARRIER and CARRIED are
# empty for the archive's own packages. Fails, saying so, where no package
# installed now is the copy the program was built with.
runtime_library() {
  local source=$2 built=$3 name=$2 prefix packages found
  case $source in
  cross-toolchain-base*) name=glibc prefix=libc6 ;;
  gcc-*-cross*) name=${source%-cross*} prefix=libstdc++ ;;
  *)
    echo "$name $built"
    return
    ;;
  esac
  # dpkg-query fails where the pattern matches no package: none, then.
  packages=$(dpkg-query -Wf '${Package} ${Version} ${source:Package} ${source:Version}\n' \
    "$prefix*-dev-$1-cross" 2>/dev/null) || packages=''
  found=$(awk -v s="$source" -v v="$built" -v p="$prefix" -v a="$1" '
    $3 == s && $4 == v && index($1, p) == 1 && $1 ~ ("-dev-" a "-cross$") {
      print $1, $2; exit
    }' <<<"$packages")
  [ -n "$found" ] || {
    echo "no package of $source $built for $1 is installed: the program was" \
      "built with another copy of its $name; rebuild the release" >&2
    return 1
  }
  read -r carrier carried <<<"$found"
  echo "$name ${carried%cross*} $carrier $carried"
}
# built_on: the Debian release this machine runs, as the release's notes
# and bill of materials name the one its programs were built on: "Debian
# 13.8 (trixie)".
built_on() {
  local codename number
  codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
  number=$(cat /etc/debian_version)
  echo "Debian $number ($codename)"
}
deb() { echo "ostrand_${version}_$1.deb"; }          # deb ARCH
dbgsym() { echo "ostrand-dbgsym_${version}_$1.deb"; } # dbgsym ARCH
# linux_folder ARCH: the folder its archive for other distributions holds,
# and that archive's name without .tar.xz.
linux_folder() {
  local name
  name=$("$root/tools/arch" fact "$1" linux_name) || return 1
  echo "ostrand-$version-linux-$name"
}
# windows_folder PRESET: the folder its zip holds, and the zip's name
# without .zip.
windows_folder() {
  local arch name
  arch=$("$root/tools/arch" find windows_preset "$1") || return 1
  name=$("$root/tools/arch" fact "$arch" windows_name) || return 1
  echo "ostrand-$version-windows-$name"
}
# msi_property PACKAGE NAME: the value of NAME in the Property table of the
# Windows installer PACKAGE (its ProductCode, its ProductVersion).
msi_property() {
  local table
  table=$(msiinfo export "$1" Property) || return 1
  awk -F'\t' -v name="$2" '{ sub(/\r$/, "") } $1 == name { print $2 }' <<<"$table"
}
# windows_installer PRESET: its installer, beside the zip.
windows_installer() {
  local folder
  folder=$(windows_folder "$1") || return 1
  echo "$folder.msi"
}
# left_out ARCH: why a release leaves ARCH out, as its facts say; nothing
# where it ships (as tools/arch shipped says: linked statically and run by
# the tests). Fails where its facts do not read.
left_out() {
  local static not_run
  static=$("$root/tools/arch" fact "$1" static) || return 1
  not_run=$("$root/tools/arch" fact "$1" not_run) || return 1
  if [ -n "$not_run" ]; then
    echo "$not_run"
  elif [ "$static" = no ]; then
    echo "its program is linked dynamically, against the processor's own C" \
      "library packages, which no cross build has"
  fi
}
# unshipped: the architectures a release leaves out, with the reason:
# "ARCH REASON" each. Their presets build and check them.
unshipped() {
  local arches arch reason
  arches=$("$root/tools/arch" list) || return 1
  for arch in $arches; do
    reason=$(left_out "$arch") || return 1
    [ -z "$reason" ] || echo "$arch $reason"
  done
}
# What tools/index-release.sh adds: the public key of the signing key,
# SHA256SUMS's detached signature, and the apt repository whose root is the
# release folder: dists/SUITE/InRelease (signed), dists/SUITE/Release and
# dists/SUITE/COMPONENT/binary-ARCH/Packages, naming the .debs at the top;
# signed, the repository is valid for valid_days days.
keyring=ostrand-archive-keyring.asc
sums_signature=SHA256SUMS.asc
apt_suite=stable
apt_component=main
valid_days=14
# Where releases are published: each in its folder ostrand-VERSION there,
# the newest in latest too, the address apt is given.
published=https://ostrand.example.org/releases
download=$published/ostrand-$version
# The manifests of Windows' package managers (tools/windows-manifests.sh),
# beneath the release folder: winget's three of the package winget_id, in
# the form of its schema winget_schema (version, installer, default
# locale), and Scoop's.
winget_id=Ostrand.Ostrand
winget_schema=1.6.0
winget_manifests=("manifests/winget/$winget_id.yaml"
  "manifests/winget/$winget_id.installer.yaml"
  "manifests/winget/$winget_id.locale.en-US.yaml")
scoop_manifest=manifests/scoop/ostrand.json
