#!/usr/bin/env bash
# Makes what a Windows user downloads (the names are
# tools/release-files.sh's), in the preset's build folder: the zip, one
# folder holding the stripped ostrand.exe, README.txt, the manual as plain
# text (ostrand.txt), LICENSE.txt and THIRD-PARTY.txt, all with Windows line
# ends; and the installer of the same files (tools/windows-installer.sh).
# Both the same to the byte from every build of the same source. Given a
# code-signing key and its certificate (OSTRAND_CODESIGN_KEY and
# OSTRAND_CODESIGN_CERT: PEM files, the certificate followed by any
# intermediate ones; checked first by tools/codesign-key.sh), ostrand.exe
# is signed before it is zipped and the installer once it is made
# (Authenticode, by osslsigncode). Prints the
# zip's path, then the installer's.
#   windows-downloads.sh PRESET [--configured]     e.g. windows-downloads.sh windows32
#     --configured   the build folder is configured as it is (a test run
#                    of the build calls it so): not configured again
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=tools/release-files.sh
source tools/release-files.sh
preset=$1
build=build/$preset
folder=$(windows_folder "$preset")
# Configured by the preset, so that no setting of a developer's own build
# reaches what users download.
key=${OSTRAND_CODESIGN_KEY-} cert=${OSTRAND_CODESIGN_CERT-}
[ -z "$key$cert" ] || tools/codesign-key.sh "$key" "$cert" >/dev/null
[ "${2-}" = --configured ] || cmake --preset "$preset" >/dev/null
cmake --build "$build" --target ostrand >/dev/null
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
# sign FILE: FILE signed in place, when given a key. Dated the release and
# with no timestamp (a timestamping service answers differently each
# time): an RSA signature over the same bytes is then the same bytes.
sign() {
  [ -n "$key" ] || return 0
  osslsigncode sign -h sha256 -key "$key" -certs "$cert" -n ostrand \
    -i "$published" -time "$released" -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$folder"
crlf() { sed 's/$/\r/' >"$stage/$folder/$1"; }
# The stripped program's header carries the date of the release.
SOURCE_DATE_EPOCH=$released "$strip" -o "$stage/$folder/ostrand.exe" \
  "$build/ostrand.exe"
title="ostrand $version for Windows"
underline=$(printf '%*s' $((${#title} - 21)) '' | tr ' ' =)
sed "s/@VERSION@/$version/; s/@FOLDER@/$folder/g; s/@UNDERLINE@/$underline/" \
  doc/windows-readme.txt | crlf README.txt
groff -t -man -Tascii -rHY=0 -rLL=78n -rIN=3n -rwindows=1 -P-cbou \
  "$build/ostrand.1" | crlf ostrand.txt
crlf LICENSE.txt <LICENSE
cat doc/windows-third-party.txt /usr/share/doc/mingw-w64-common/copyright |
  crlf THIRD-PARTY.txt
sign "$stage/$folder/ostrand.exe"
chmod 0755 "$stage/$folder/ostrand.exe"
chmod 0644 "$stage/$folder"/*.txt
touch -d "@$released" "$stage/$folder"/* "$stage/$folder"

zip="$PWD/$build/$folder.zip"
rm -f "$zip"
# Every file staged, in byte order: tools/windows-installer.wxs lists them
# for the installer, and the installer test finds the same files installed.
(cd "$stage" && find "$folder" -type f | LC_ALL=C sort |
  TZ=UTC zip -q -X -D "$zip" -@)
msi=$PWD/$build/$(windows_installer "$preset")
tools/windows-installer.sh "$preset" "$stage/$folder" "$msi" >/dev/null
sign "$msi"
echo "$zip"
echo "$msi"
