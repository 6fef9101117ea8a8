# shellcheck shell=bash
# The release's folder and the names of its files, for every script that
# makes or checks one (sourced, with root the top of the source tree).
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
release_folder=$root/build/release/ostrand-$version
notes=ostrand-$version-release-notes.md
spdx=ostrand-$version.spdx
source_files=("ostrand_$version.dsc" "ostrand_$version.tar.xz")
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
# shipped: the architectures whose packages and archives a release holds.
# A program linked dynamically needs its processor's own C library
# packages, which no cross build has; a program no test ever ran (its
# folder's not_run says why qemu-user cannot) is built and checked by its
# preset and make package, and left out.
shipped() {
  grep -xFf <("$root/tools/arch" find not_run '') \
    <("$root/tools/arch" find static yes)
}
# unshipped: the statically linked architectures left out, with the
# reason: "ARCH REASON" each.
unshipped() {
  local arch
  for arch in $(grep -vxFf <(shipped) <("$root/tools/arch" find static yes)); do
    echo "$arch $("$root/tools/arch" fact "$arch" not_run)"
  done
}
