# shellcheck shell=bash disable=SC2034,SC2154
# The release's folder and the names of its files, for every script that
# makes or checks one (sourced, with root the top of the source tree;
# the names set here are for the scripts that source it).
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
release_folder=$root/build/release/ostrand-$version
notes=ostrand-$version-release-notes.md
spdx=ostrand-$version.spdx
source_files=("ostrand_$version.dsc" "ostrand_$version.tar.xz")
# spdx_id FILE: the SPDX identifier of the release's FILE in its bill of
# materials.
spdx_id() { printf 'SPDXRef-%s' "$(tr -c 'A-Za-z0-9.\n-' - <<<"$1")"; }
# runtime_sources: a Built-Using field ("SOURCE (= VERSION), ...", or the
# misc:Built-Using= line debian/built-using prints) as "SOURCE VERSION" lines.
runtime_sources() {
  sed 's/^misc:Built-Using=//' | tr -d '(=)' | tr ',' '\n' | awk 'NF { print $1, $2 }'
}
deb() { echo "ostrand_${version}_$1.deb"; }          # deb ARCH
dbgsym() { echo "ostrand-dbgsym_${version}_$1.deb"; } # dbgsym ARCH
# linux_folder ARCH: the folder its archive for other distributions holds,
# and that archive's name without .tar.xz.
linux_folder() {
  echo "ostrand-$version-linux-$("$root/tools/arch" fact "$1" linux_name)"
}
# windows_folder PRESET: the folder its zip holds, and the zip's name
# without .zip.
windows_folder() {
  echo "ostrand-$version-windows-$("$root/tools/arch" fact \
    "$("$root/tools/arch" find windows_preset "$1")" windows_name)"
}
# windows_installer PRESET: its installer, beside the zip.
windows_installer() { echo "$(windows_folder "$1").msi"; }
# unshipped: the architectures a release leaves out (tools/arch shipped
# says which ship), with the reason: "ARCH REASON" each. Their presets
# build and check them.
unshipped() {
  local arch reason
  grep -vxFf <("$root/tools/arch" shipped) <("$root/tools/arch" list) |
    while read -r arch; do
      reason=$("$root/tools/arch" fact "$arch" not_run)
      [ -n "$reason" ] || reason="its program is linked dynamically, against\
 the processor's own C library packages, which no cross build has"
      echo "$arch $reason"
    done
}
# What tools/sign-release.sh adds: the public key of the signing key,
# SHA256SUMS's detached signature, and the apt repository whose root is the
# release folder: dists/SUITE/InRelease (signed), dists/SUITE/Release and
# dists/SUITE/COMPONENT/binary-ARCH/Packages, naming the .debs at the top.
keyring=ostrand-archive-keyring.asc
sums_signature=SHA256SUMS.asc
apt_suite=stable
apt_component=main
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
