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
# and the Debian release they were built on (tests/runtimes_check.sh, which
# must refuse a copy with each fault). The empty roots take root (chroot).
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
# The libraries the programs carry, against the archive and the notes
# (tests/runtimes_check.sh); and the check of them finds each fault, in a
# folder of one package (repacked with the fault, or as it is beside the
# faulty notes) and the notes. The package: this machine's (native),
# another processor's that carries the archive's own C library (foreign),
# or one that carries the cross compiler's copy (cross).
"$here/runtimes_check.sh" "$PWD" || fail "the libraries the programs carry"
package_of() {
  local a file used
  for a in "${shipped[@]}"; do
    file=$(deb "$a")
    [ -f "$file" ] || continue
    used=$(dpkg-deb -f "$file" Built-Using) || continue
    case $1 in
    native) [ "$a" = "$host" ] || continue ;;
    foreign)
      [ "$a" != "$host" ] || continue
      [[ $used == *"glibc (="* ]] || continue
      ;;
    cross) [[ $used == *cross-toolchain-base* ]] || continue ;;
    esac
    echo "$file"
    return 0
  done
  return 1
}
while IFS='|' read -r fault expected kind file change; do
  rm -rf "$work/runtimes" "$work/unpacked"
  mkdir "$work/runtimes"
  cp "$notes" "$work/runtimes/"
  package=$(package_of "$kind") || {
    echo "runtimes_check.sh not tried with $fault: no package of the" \
      "release is $kind"
    continue
  }
  if [ "$file" = deb ]; then
    if ! { dpkg-deb -R "$package" "$work/unpacked" &&
      sed -i "$change" "$work/unpacked/DEBIAN/control" &&
      dpkg-deb -b "$work/unpacked" "$work/runtimes/$package" >/dev/null; }; then
      fail "$package could not be repacked"
      continue
    fi
  else
    cp "$package" "$work/runtimes/"
    sed -i "$change" "$work/runtimes/$notes"
  fi
  if said=$("$here/runtimes_check.sh" "$work/runtimes"); then
    fail "runtimes_check.sh passes a release with $fault"
  elif ! grep -qF -- "$expected" <<<"$said"; then
    fail "runtimes_check.sh fails a release with $fault, but not for it: $said"
  fi
done <<'EOF'
a program carrying an older C library|the archive offers|native|deb|s/glibc (= [^)]*)/glibc (= 2.0-1)/
another processor's program carrying an older C library|(libc6-dev:|foreign|deb|s/glibc (= [^)]*)/glibc (= 2.0-1)/
a program carrying a cross copy apt does not list|which apt no longer lists|cross|deb|s/\(cross-toolchain-base[a-z-]*\) (= [^)]*)/\1 (= 1)/
notes naming another C library|the notes' table of libraries has no row|native|notes|s/^| \([a-z0-9]*\) | glibc [^ ]* |/| \1 | glibc 2.0-1 |/
notes naming another Debian release|the notes do not name Debian|native|notes|s/built on Debian [^ ]* /built on Debian 1.0 /
EOF
"$here/apt_test.sh" "$PWD" || fail "the signatures and the apt repository"
checked "release $version"
