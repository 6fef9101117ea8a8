#!/usr/bin/env bash
# Builds the Debian packages (tools/packages.sh ARCH...) and the Windows
# zips twice, from two clones of this repository's HEAD in different
# folders, one after the other, with different umask, locale and time zone,
# and compares every file they make byte for byte. The .buildinfo and
# .changes files are left out: they record the date and the folder of their
# build by design. Where two files differ it shows where: diffoscope when it
# is installed, otherwise cmp on each member of the two.
#   reproducible.sh ZIP_PRESETS -- ARCH...
#   e.g. reproducible.sh windows:x86_64 -- arm64
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zips=()
while [ "${1-}" != -- ] && [ $# -gt 0 ]; do
  zips+=("$1")
  shift
done
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build FOLDER UMASK LOCALE ZONE ARCH...: clones and builds in FOLDER.
build() {
  local folder=$1 mask=$2 locale=$3 zone=$4 zip
  shift 4
  (
    umask "$mask"
    export LC_ALL=$locale TZ=$zone DEB_BUILD_OPTIONS=nocheck
    git clone -q "$root" "$folder"
    cd "$folder"
    tools/packages.sh "$@" >/dev/null
    for zip in "${zips[@]}"; do
      tools/windows-zip.sh "${zip%%:*}" "${zip##*:}" >/dev/null
    done
  )
}
first=$work/first/ostrand
second=$work/elsewhere/second/clone
build "$first" 022 C.UTF-8 UTC "$@"
sleep 2
build "$second" 077 POSIX Pacific/Chatham "$@"

# unpack FILE FOLDER: the members of a package, a tarball or a zip.
unpack() {
  mkdir -p "$2"
  case $1 in
  *.deb) dpkg-deb -x "$1" "$2/data" && dpkg-deb -e "$1" "$2/control" ;;
  *.zip) unzip -q "$1" -d "$2" ;;
  *.tar.*) tar -xf "$1" -C "$2" ;;
  *) cp "$1" "$2/" ;;
  esac
}

status=0
compared=0
cd "$first"
for file in build/packages/*.deb build/packages/*.dsc build/packages/*.tar.* \
  build/*/ostrand-windows-*.zip; do
  compared=$((compared + 1))
  if cmp -s "$file" "$second/$file"; then
    continue
  fi
  status=1
  echo "DIFFERS: $file"
  if command -v diffoscope >/dev/null; then
    diffoscope "$file" "$second/$file" | head -n 100
  else
    unpack "$file" "$work/a"
    unpack "$second/$file" "$work/b"
    (cd "$work/a" && find . -type f) | sort | while read -r member; do
      cmp "$work/a/$member" "$work/b/$member" 2>&1 | sed 's/^/  /'
    done
    rm -rf "$work/a" "$work/b"
  fi
done
echo "$compared files built twice: $([ $status = 0 ] && echo "the same to the byte" || echo "some differ")"
exit $status
