#!/usr/bin/env bash
# Checks a release folder that tools/release.sh made, as a user takes it:
# SHA256SUMS checks and lists every file of the folder, no more and no
# fewer; every artefact expected is there (the source package, each
# Windows preset its zip and installer, the release notes and the SPDX
# document, which names every artefact with its checksum); each folder of
# arch/, counted here and not taken from tools/arch's lists, either ships
# (its .deb, debug package and Linux archive) or is named with the reason
# its facts give in the notes, and never both; each Linux archive holds one
# folder of its own name with the program, manual,
# README, LICENSE and notices, owned by 0; and each archive's program,
# unpacked alone into an empty root, completes every dialogue case byte for
# byte under chroot: natively for this machine's processor, under the
# statically linked qemu-user of the processor (copied into the root) for
# any other. The Windows files carry an Authenticode signature exactly
# when the notes name its certificate; the manifests of winget and Scoop
# (manifests/) match the files (tests/manifests_check.sh).
# The folder's files are those at its top, but SHA256SUMS.asc, which signs
# SHA256SUMS. The apt repository (dists/) names every package. Signed, the
# release's SHA256SUMS.asc and InRelease check with the key it holds;
# unsigned, its notes say so; and tests/apt_test.sh checks the signing of a
# copy with a throwaway key, and the repository through apt in an empty root.
# Last, no package's Built-Using names an older C library or C++ runtime
# than the newest the archive offers, and the notes name what each carries
# and the Debian release they were built on. The empty roots take root
# (chroot).
#   release_test.sh [DIR]     the release folder of this tree by default
set -uo pipefail
uid=$(id -u)
if [ "$uid" != 0 ]; then
  echo "release_test: the check runs each archive in an empty root (chroot)," \
    "which takes root: run it as root" >&2
  exit 1
fi
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/checking.sh"
arch() { "$root/tools/arch" "$@"; }
host=$(dpkg --print-architecture)
cd "${1:-$release_folder}" || exit 1

sha256sum --strict --quiet -c SHA256SUMS || fail "sha256sum -c SHA256SUMS"
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | sort)
present=$(find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name "$sums_signature" \
  -printf '%P\n' | sort)
[ "$listed" = "$present" ] ||
  fail "SHA256SUMS does not list the folder's files:" \
    "$(diff <(echo "$listed") <(echo "$present") || true)"

expected=("${source_files[@]}" "$notes" "$spdx")
# Every folder of arch/: shipped where its facts give no reason to leave
# it out, else named with that reason in the notes' list of those left out.
sed -n '/^## Not in this release$/,/^## /p' "$notes" >"$work/left-out"
archives=() shipped=() folders=0
shopt -s nullglob
for folder in "$root"/arch/*/; do
  a=$(basename "$folder")
  [ "$a" != generic ] || continue
  folders=$((folders + 1))
  if ! reason=$(left_out "$a"); then
    fail "arch/$a: its facts do not read"
    continue
  fi
  # Its Windows program, where it has one: the zip and the installer.
  if ! preset=$(arch fact "$a" windows_preset); then
    fail "arch/$a: its facts do not read"
  elif [ -n "$preset" ]; then
    if zip_folder=$(windows_folder "$preset") && msi_file=$(windows_installer "$preset")
    then
      expected+=("$zip_folder.zip" "$msi_file")
    else
      fail "arch/$a: its Windows preset $preset names no files"
    fi
  fi
  deb_file=$(deb "$a")
  dbgsym_file=$(dbgsym "$a")
  archive=$(linux_folder "$a") || fail "arch/$a: its facts do not read"
  if [ -n "$reason" ]; then
    for file in "$deb_file" "$archive.tar.xz"; do
      [ ! -e "$file" ] || fail "$file ships, although arch/$a is left out: $reason"
    done
    grep -qxF -- "- $a: $reason." "$work/left-out" ||
      fail "arch/$a ships nothing, and the release notes do not say why: $reason"
    continue
  fi
  ! grep -q -- "^- $a: " "$work/left-out" ||
    fail "the release notes leave out arch/$a, which ships"
  shipped+=("$a")
  expected+=("$deb_file" "$dbgsym_file" "$archive.tar.xz")
  archives+=("$a:$archive")
  packages=dists/$apt_suite/$apt_component/binary-$a/Packages
  for file in "$deb_file" "$dbgsym_file"; do
    grep -qxF "Filename: $file" "$packages" 2>/dev/null ||
      fail "the apt repository's $packages does not name $file"
  done
done
shopt -u nullglob
[ "$folders" -gt 0 ] || fail "arch/ holds no processor's folder"
# Signed, its signature checks with the key beside it, as a user checks it
# (tests/apt_test.sh signs a copy when it is not); unsigned, it says so.
if [ -f "$sums_signature" ]; then
  expected+=("$keyring")
  export GNUPGHOME=$work/gnupg
  mkdir -m 700 "$GNUPGHOME"
  { gpg --batch --quiet --import "$keyring" &&
    gpg --batch --quiet --verify "$sums_signature" SHA256SUMS &&
    gpg --batch --quiet --verify "dists/$apt_suite/InRelease"; } 2>/dev/null ||
    fail "$sums_signature or InRelease does not check with $keyring"
  gpgconf --kill all
else
  grep -qx "This release is unsigned: .*" "$notes" ||
    fail "the release notes do not say that the release is unsigned"
  { [ ! -e "$keyring" ] && [ ! -e "dists/$apt_suite/InRelease" ]; } ||
    fail "an unsigned release holds $keyring or an InRelease"
fi
for file in "${expected[@]}"; do
  [ -f "$file" ] || { fail "no $file"; continue; }
  case $file in
  *.dsc | *.md | *.spdx | "$keyring") ;;
  *)
    sum=$(sha256sum "$file") || { fail "$file does not read"; continue; }
    grep -qx "PackageChecksum: SHA256: ${sum%% *}" "$spdx" ||
      fail "the SPDX document has no checksum of $file"
    ;;
  esac
done
# The bill of materials as strict validators read it, and naming the C
# library each program carries by its own source package; and the check of
# it finds each fault they reject.
"$here/spdx_check.sh" "$spdx" || fail "$spdx is not valid SPDX 2.3"
for file in ./*.deb ./*.tar.xz ./*.zip ./*.msi; do
  case $file in *-dbgsym_* | */"${source_files[1]}" | *'*'*) continue ;; esac
  id=$(spdx_id "${file#./}")
  grep -q "^Relationship: $id CONTAINS SPDXRef-debian-\(glibc\|mingw-w64\)-" \
    "$spdx" || fail "the SPDX document names no C library in ${file#./}"
done
while IFS='|' read -r fault change; do
  sed "$change" "$spdx" >"$work/faulty.spdx"
  ! "$here/spdx_check.sh" "$work/faulty.spdx" >/dev/null ||
    fail "spdx_check.sh passes a document with $fault"
done <<'EOF'
a relationship type in lower case|0,/ CONTAINS /s// contains /
a second root|$a Relationship: SPDXRef-DOCUMENT DESCRIBES SPDXRef-release
a relationship to nothing|$a Relationship: SPDXRef-release CONTAINS SPDXRef-none
a runtime no artefact reaches|/ CONTAINS SPDXRef-debian-glibc-/d
a Debian package without its purl|0,/^ExternalRef: PACKAGE-MANAGER purl /{//d}
a file without its SHA1|0,/^FileChecksum: SHA1: /{//d}
a licence not in SPDX's list|0,/^PackageLicenseDeclared: MIT$/s//&-ish/
a licence reference not defined|/^LicenseID: /,$d
EOF
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
[ "$(<"$work/expected")" = "$present" ] ||
  fail "the folder holds files not expected:" \
    "$(diff "$work/expected" <(echo "$present") || true)"
for zip in *.zip; do
  unzip -tq "$zip" >/dev/null || fail "$zip does not unpack"
done

# Each installer and each zip's ostrand.exe carries an Authenticode
# signature exactly when the notes name the certificate: that one's (its
# SHA-256 fingerprint), and intact as osslsigncode checks it, against the
# certificates it carries and the system's.
fingerprint=$(sed -n 's/.*signature by the certificate of .*, SHA-256 fingerprint .\([0-9A-F:]*\).*/\1/p' "$notes")
for file in *.msi *.zip; do
  signed=$file
  if [[ $file = *.zip ]]; then
    rm -rf "$work/exe"
    unzip -q -j "$file" '*/ostrand.exe' -d "$work/exe"
    signed=$work/exe/ostrand.exe file="$file's ostrand.exe"
  fi
  rm -f "$work/signature.pem" # which osslsigncode would not replace
  if ! osslsigncode extract-signature -pem -in "$signed" \
    -out "$work/signature.pem" >/dev/null 2>&1; then
    [ -z "$fingerprint" ] || fail "$file is not signed, the notes say it is"
    continue
  fi
  if [ -z "$fingerprint" ]; then
    fail "$file is signed, the notes say it is not"
    continue
  fi
  openssl pkcs7 -in "$work/signature.pem" -print_certs >"$work/carried.pem"
  # The fingerprint of each certificate carried, in any order.
  rm -f "$work"/carried-*.pem
  awk -v to="$work/carried-" '/^-----BEGIN/ { n++ } n { print > (to n ".pem") }' \
    "$work/carried.pem"
  carried=''
  for certificate in "$work"/carried-*.pem; do
    carried+=$(openssl x509 -in "$certificate" -noout -fingerprint -sha256)$'\n'
  done
  grep -qx ".*=$fingerprint" <<<"$carried" ||
    fail "$file is not signed by the certificate $fingerprint"
  cat "$work/carried.pem" /etc/ssl/certs/ca-certificates.crt >"$work/ca.pem"
  osslsigncode verify -in "$signed" -CAfile "$work/ca.pem" >/dev/null 2>&1 ||
    fail "$file's signature does not verify"
done

# The manifests of winget and Scoop, read back against the files; and the
# check of them finds each fault.
"$here/manifests_check.sh" "$PWD" || fail "the manifests of winget and Scoop"
installer=${winget_manifests[1]#manifests/}
while IFS='|' read -r fault file change; do
  rm -rf "$work/manifests"
  cp -r manifests "$work/manifests"
  sed -i "$change" "$work/manifests/$file"
  ! "$here/manifests_check.sh" "$PWD" "$work/manifests" >/dev/null ||
    fail "manifests_check.sh passes manifests with $fault"
done <<EOF
an installer's hash changed|$installer|0,/InstallerSha256: /s/\(: \)\(.\)\(.*\)/\1\3\2/
another package's product code|$installer|0,/ProductCode: /s/{\(.\)\(.......\)/{\2\1/
the widths swapped|$installer|s/: x64$/: X/; s/: x86$/: x64/; s/: X$/: x86/
an address elsewhere|$installer|0,/InstallerUrl: /s|/releases/|/release/|
no InstallerType|$installer|/InstallerType: /d
no License|${winget_manifests[2]#manifests/}|/^License: /d
no ManifestVersion|${winget_manifests[0]#manifests/}|/^ManifestVersion: /d
not YAML|${winget_manifests[0]#manifests/}|1a PackageIdentifier: [
a zip's hash changed|${scoop_manifest#manifests/}|0,/"hash": /s/"\(.\)\([0-9a-f]*\)",/"\2\1",/
a wrong extract_dir|${scoop_manifest#manifests/}|0,/"extract_dir": /s/-windows-/-/
no licence|${scoop_manifest#manifests/}|/"license": /d
EOF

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
  run=(chroot "$chroot") emulator=''
  if [ "$a" != "$host" ]; then
    emulator=$(arch fact "$a" qemu)-static
    { path=$(command -v "$emulator") && cp "$path" "$chroot/"; } || {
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
# Each program carries the C library and C++ runtime its package's
# Built-Using names, which the notes' table of libraries names too: none
# may be older than the newest the archive offers for its processor, as
# apt's lists last read them, or the release would ship without a fix (a
# security update). The archive may offer two of each: its own packages of
# the processor's architecture (libc6-dev:ARCH, libstdc++-N-dev:ARCH, N the
# major version of the gcc whose C++ runtime the program carries), of
# which only the version of this machine's own can be installed beside it
# (Multi-Arch: same), and the cross compiler's copies
# (libc6-dev-ARCH-cross, ...), built from a version of the library of
# their own (2.41-11cross1 is glibc 2.41-11). Every version apt lists that
# is newer than what the program carries is asked of the archive: one it
# gives fails the check; one it answers with 404 is not offered, and said
# so; any other failure to ask fails the check.
downloads=$work/downloads
mkdir "$downloads"
names=$(apt-cache pkgnames)
# upstream VERSION: the library's own version of a package's.
upstream() { echo "${1%cross*}"; }
# carried_version PACKAGE SOURCE VERSION: the version of the library in
# PACKAGE that a program carrying Debian's source package SOURCE at VERSION
# has, where apt lists that package built from it.
carried_version() {
  apt-cache show "$1" 2>/dev/null | awk -v s="$2" -v v="$3" '
    function record() {
      if (!found && source == s && (sv != "" ? sv : version) == v) {
        print version
        found = 1
      }
      version = source = sv = ""
    }
    /^Version: / { version = $2 }
    /^Source: / { source = $2; sv = substr($3, 2, length($3) - 2) }
    /^$/ { record() }
    END { record() }'
}
debian=$(cat /etc/debian_version)
grep -qF "The programs were built on Debian $debian (" "$notes" ||
  fail "the notes do not name Debian $debian, which this check runs on"
for a in "${shipped[@]}"; do
  deb_file=$(deb "$a")
  [ -f "$deb_file" ] || continue
  carried=$(dpkg-deb -f "$deb_file" Built-Using | runtime_sources)
  gcc=$(awk '$1 ~ /^gcc-[0-9]+/ { sub(/^gcc-/, "", $1); print $1 + 0; exit }' \
    <<<"$carried")
  [ -n "$gcc" ] || { fail "$deb_file carries no C++ runtime of gcc's"; continue; }
  row="| $a |"
  for library in glibc "gcc-$gcc"; do
    if [ "$library" = glibc ]; then
      pattern="^libc6(\\.1)?-dev-$a-cross\$" native=libc6-dev
      source=$(awk '$1 == "glibc" || $1 ~ /^cross-toolchain-base/ { print; exit }' \
        <<<"$carried")
    else
      pattern="^libstdc\\+\\+-$gcc-dev-$a-cross\$" native=libstdc++-$gcc-dev
      source=$(awk -v g="gcc-$gcc" '$1 == g || index($1, g "-cross") == 1 { print; exit }' \
        <<<"$carried")
    fi
    cross=$(grep -m 1 -E "$pattern" <<<"$names") || cross=''
    read -r source_name source_version <<<"$source"
    if [ -z "$source_name" ]; then
      fail "$deb_file names no source package of $library in Built-Using"
      continue
    fi
    # What the program carries, as the library's own version.
    if [ "$source_name" = "$library" ]; then
      have=$source_version
    else
      have=$(carried_version "$cross" "$source_name" "$source_version")
      [ -n "$have" ] || {
        fail "$deb_file carries $source_name $source_version, which apt no" \
          "longer lists: rebuild it (make package ARCH=$a)"
        continue
      }
      have=$(upstream "$have")
    fi
    row+=" $library $have |"
    # What the archive offers: every version apt lists of either kind.
    beside=$(dpkg-query -Wf '${Version}' "$native:$host" 2>/dev/null) || beside=''
    offers='' listed_any=no
    for package in "$native:$a" ${cross:+"$cross"}; do
      listed=$(apt-cache show "$package" 2>/dev/null | sed -n 's/^Version: //p') ||
        listed=''
      while read -r offered; do
        [ -n "$offered" ] || continue
        listed_any=yes
        [ "$package" = "$cross" ] || [ "$a" = "$host" ] ||
          [ "$offered" = "$beside" ] || continue
        offers+="$(upstream "$offered") $package $offered"$'\n'
      done <<<"$listed"
    done
    [ $listed_any = yes ] || fail "$a: apt knows neither $native:$a nor a" \
      "cross copy of $library (tools/install-deps.sh release-check adds them)"
    while read -r newest package offered; do
      [ -n "$newest" ] || continue
      dpkg --compare-versions "$newest" gt "$have" || continue
      if answer=$(cd "$downloads" && apt-get download "$package=$offered" 2>&1); then
        fail "$deb_file carries $library $have, the archive offers $newest" \
          "($package $offered): upgrade it and rebuild (make package ARCH=$a)"
        break
      elif grep -q ' 404  Not Found' <<<"$answer"; then
        echo "$a: apt lists $package $offered, which the archive does not" \
          "give (404): not offered"
      else
        fail "$a: the archive could not be asked for $package $offered:" \
          "$(grep -m 1 '^E: ' <<<"$answer" || true)"
        break
      fi
    done <<<"$offers"
  done
  grep -qF "$row" "$notes" ||
    fail "the notes' table of libraries has no row $row"
done
rm -rf "$downloads"
"$here/apt_test.sh" "$PWD" || fail "the signatures and the apt repository"
checked "release $version"
