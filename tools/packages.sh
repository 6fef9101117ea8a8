#!/usr/bin/env bash
# Builds the source package and, for each ARCH, the program's packages with
# dpkg-buildpackage (natively with the suite for this machine, cross-built
# with the cross and nocheck profiles for any other), from a copy of the
# working tree in build/packages/ostrand-VERSION, and checks each
# (tests/package_test.sh), then all of them (lintian, autopkgtest). Says
# what it does; each step's log is in build/packages, shown when it fails.
#   packages.sh [--no-check | --no-dialogue] ARCH...   each ARCH a folder
#                                                      of arch/
#     --no-check      the packages unchecked
#     --no-dialogue   checked, but for the dialogue cases, which the caller
#                     runs on the same programs (the release's check)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
check=yes dialogue=()
case ${1-} in
--no-check) check=no && shift ;;
--no-dialogue) dialogue=(--no-dialogue) && shift ;;
esac
out=$root/build/packages
version=$(dpkg-parsechangelog -SVersion)
source="$out/ostrand-$version"
host=$(dpkg --print-architecture)

# logged LOG WHAT COMMAND...: runs COMMAND with its output in LOG, saying WHAT
# it does and how long it took.
logged() {
  local log=$out/$1 what=$2 start=$SECONDS
  shift 2
  echo "$what"
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED after $((SECONDS - start)) s; its log, $log:"
    cat "$log"
    exit 1
  fi
  echo "  done in $((SECONDS - start)) s"
}

# The source: every file git knows of, tracked or new, with the modes a
# fresh clone has whatever the umask.
rm -rf "$out"
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done |
  tar --null -T - -cf - | tar -xmf - -C "$source"
chmod -R u+rwX,go=rX "$source"

cd "$source"
logged source.log "source package: ostrand_$version.dsc" \
  dpkg-buildpackage -S -us -uc
for arch in "$@"; do
  static=$("$root/tools/arch" fact "$arch" static)
  if [ "$arch" != "$host" ] && [ "$static" = no ]; then
    # dpkg-shlibdeps reads a dynamically linked program's dependencies from
    # the processor's libraries installed as Debian packages of its
    # architecture; the cross compiler's copies are not.
    echo "$arch: not cross-built: linked dynamically, its dependencies" \
      "need the processor's own C library packages (make test" \
      "PRESET=$arch builds and runs it)"
    continue
  fi
  if [ "$arch" = "$host" ]; then
    suite="the test suite running during the build"
    case " ${DEB_BUILD_OPTIONS-} " in *" nocheck "*) suite="no tests: nocheck" ;; esac
    logged "build-$arch.log" "$arch: building ($suite)" \
      dpkg-buildpackage -B -us -uc
  else
    logged "build-$arch.log" \
      "$arch: cross-building (make test PRESET=$arch runs its suite)" \
      env DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -B -us -uc \
      -a"$arch" -Pcross,nocheck
  fi
  [ $check = yes ] || continue
  # Quiet: dpkg-architecture warns that the compiler is not a cross one.
  gnu_type=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null) || {
    echo "packages: dpkg-architecture knows no $arch" >&2
    exit 1
  }
  logged "check-$arch.log" "$arch: checking the packages" \
    "$root/tests/package_test.sh" "$out" "$arch" "obj-$gnu_type" "${dialogue[@]}"
done
[ $check = yes ] || exit 0
logged check.log "every package: lintian, and autopkgtest as root" \
  "$root/tests/package_test.sh" "$out"
