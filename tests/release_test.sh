#!/usr/bin/env bash
# Checks a release folder that tools/release.sh made, as a user takes it:
# SHA256SUMS checks and lists every file of the folder, no more and no
# fewer; every artefact expected is there (the source package, each
# processor of arch/ its .deb, debug package and Linux archive, each
# Windows preset its zip, the release notes and the SPDX document, which
# names every artefact with its checksum); each Linux archive holds one
# folder of its own name with the program, manual, README, LICENSE and
# notices, owned by 0; and each archive's program, unpacked alone into an
# empty root, completes every dialogue case byte for byte under chroot:
# natively for this machine's processor, under the statically linked
# qemu-user of the processor (copied into the root) for any other.
# The empty roots take root (chroot).
#   release_test.sh DIR
set -uo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "release_test: the check runs each archive in an empty root (chroot)," \
    "which takes root: run it as root" >&2
  exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
dir=$(cd "$1" && pwd)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch() { "$root/tools/arch" "$@"; }
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -SVersion)
host=$(dpkg --print-architecture)
cd "$dir" || exit 1

sha256sum --strict --quiet -c SHA256SUMS || fail "sha256sum -c SHA256SUMS"
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | sort)
present=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[ "$listed" = "$present" ] ||
  fail "SHA256SUMS does not list the folder's files:" \
    "$(diff <(echo "$listed") <(echo "$present"))"

expected=("ostrand_$version.dsc" "ostrand_$version.tar.xz"
  "ostrand-$version-release-notes.md" "ostrand-$version.spdx")
archives=()
for a in $(arch find static yes); do
  expected+=("ostrand_${version}_$a.deb" "ostrand-dbgsym_${version}_$a.deb")
  archives+=("$a:ostrand-$version-linux-$(arch fact "$a" linux_name)")
  expected+=("${archives[-1]#*:}.tar.xz")
done
for preset in $(arch windows); do
  expected+=("ostrand-$version-windows-$(arch fact \
    "$(arch find windows_preset "$preset")" windows_name).zip")
done
for file in "${expected[@]}"; do
  [ -f "$file" ] || { fail "no $file"; continue; }
  case $file in
  *.dsc | *.md | *.spdx) ;;
  *) grep -qx "PackageChecksum: SHA256: $(sha256sum "$file" | cut -d' ' -f1)" \
    "ostrand-$version.spdx" || fail "the SPDX document has no checksum of $file" ;;
  esac
done
[ "$(printf '%s\n' "${expected[@]}" | sort)" = "$present" ] ||
  fail "the folder holds files not expected:" \
    "$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$present"))"
for zip in *.zip; do
  unzip -tq "$zip" >/dev/null || fail "$zip does not unpack"
done

for entry in "${archives[@]}"; do
  a=${entry%%:*} folder=${entry#*:}
  [ -f "$folder.tar.xz" ] || continue
  entries=$(tar -tvf "$folder.tar.xz" | awk '{ print $2, $6 }')
  wanted=$(printf '0/0 %s\n' "$folder/" "$folder/LICENSE" "$folder/README.txt" \
    "$folder/THIRD-PARTY.txt" "$folder/ostrand" "$folder/ostrand.1")
  [ "$entries" = "$wanted" ] ||
    fail "$folder.tar.xz holds, owned by:" "$entries"
  chroot=$work/$a
  mkdir "$chroot"
  tar -xf "$folder.tar.xz" -C "$chroot"
  grep -q '^\.TH OSTRAND 1' "$chroot/$folder/ostrand.1" ||
    fail "$folder: no manual page"
  grep -q "install -m755 ostrand ~/.local/bin" "$chroot/$folder/README.txt" ||
    fail "$folder: the README says nothing of installing"
  not_run=$(arch fact "$a" not_run)
  if [ -n "$not_run" ]; then
    echo "$folder: not run: $not_run"
    rm -rf "$chroot"
    continue
  fi
  run=(chroot "$chroot") emulator=''
  if [ "$a" != "$host" ]; then
    emulator=$(arch fact "$a" qemu)-static
    cp "$(command -v "$emulator")" "$chroot/" || {
      fail "$a: no $emulator"
      continue
    }
    run+=("/$emulator")
  fi
  echo "$folder, alone in an empty root${emulator:+ under $emulator}:"
  "$here/cases/run.sh" "${run[@]}" "/$folder/ostrand" ||
    fail "$folder: dialogue cases"
  rm -rf "$chroot"
done
echo "release $version: $([ $failures = 0 ] && echo checked || echo "$failures failures")"
[ $failures = 0 ]
