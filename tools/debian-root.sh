#!/usr/bin/env bash
# Runs a command in a root of one Debian suite, made by mmdebstrap from the
# archive alone and brought up to date (apt-get dist-upgrade) where that
# was last done over an hour ago, whatever Debian this machine runs: the
# release is built there, from Debian's current stable, and CI runs
# everything but the README's own commands there.
#   debian-root.sh COMMAND [ARG...]   COMMAND in the project's folder, inside
#   debian-root.sh --codename         prints the suite's codename
# Settings:
#   OSTRAND_SUITE    the suite: stable (the default), testing, a codename
#   OSTRAND_MIRROR   Debian's archive (http://deb.debian.org/debian); the
#                    suite's updates and security updates (from
#                    security.debian.org) are added where the suite has
#                    them, which only their archive's answer "not found"
#                    says it has not
# The root is build/debian/CODENAME/root, named by the codename the archive
# gives the suite, so that a suite's next release makes a new root;
# build/debian/SUITE links to build/debian/CODENAME. Inside it the
# project's folder is at the same path, but its build/ is
# build/debian/CODENAME/build: nothing built with one Debian's compilers
# is taken for the other's. The root's own standard streams, devices and
# terminal are this process's (the tests need /dev/full and
# pseudo-terminals); OSTRAND_IN_ROOT tells the Makefile where it runs. The
# command runs in name spaces of its own, of mounts and of processes: when
# it ends, however it ends, whatever it started ends too (an agent gpg
# started) and every mount is gone. The settings the release takes (the
# signing keys), CI and FUZZ_SECONDS pass through; gpg's home is mounted at
# its path, and the code-signing key and certificate are copied into a
# memory file system of the root's. Making and bringing up to date one
# suite's root is one run's at a time. Runs as root.
set -euo pipefail
project=$(cd "${BASH_SOURCE[0]%/*}/.." && pwd)
suite=${OSTRAND_SUITE:-stable}
mirror=${OSTRAND_MIRROR:-http://deb.debian.org/debian}
security=http://security.debian.org/debian-security

uid=$(id -u)
[ "$uid" = 0 ] || {
  echo "debian-root: making and entering the root takes root: sudo $0 $*" >&2
  exit 1
}
if ! command -v mmdebstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# fetch URL FILE: the file at URL; status 1 where the archive answers that
# it has none, 2 where it could not be asked, saying why.
fetch() {
  local said
  said=$(/usr/lib/apt/apt-helper download-file "$1" "$2" 2>&1) && return 0
  if grep -q ' 404  Not Found' <<<"$said"; then return 1; fi
  echo "debian-root: $1 could not be fetched: $said" >&2
  return 2
}
# The suite's Release file: its codename.
status=0
fetch "$mirror/dists/$suite/Release" "$work/Release" || status=$?
case $status in
0) ;;
1)
  echo "debian-root: $mirror has no suite $suite" >&2
  exit 1
  ;;
*) exit 1 ;;
esac
codename=$(sed -n 's/^Codename: //p' "$work/Release")
[[ $codename =~ ^[a-z]+$ ]] || {
  echo "debian-root: $mirror/dists/$suite/Release gives no codename" >&2
  exit 1
}
if [ "${1-}" = --codename ]; then
  echo "$codename"
  exit 0
fi
[ $# -gt 0 ] || {
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
}
home=$project/build/debian/$codename
root=$home/root
mkdir -p "$home/build"
[ "$suite" = "$codename" ] || ln -sfn "$codename" "$project/build/debian/$suite"
# One run at a time makes the root or brings it up to date: the lock is
# held until the command inside starts.
exec 9>"$home/lock"
flock 9
# A root is made whole in a folder of its own and then moved into place,
# so that an interrupted mmdebstrap leaves none that looks made.
if [ ! -e "$root/etc/debian_version" ]; then
  echo "debian-root: making a root of Debian $codename in $root"
  # The suite, its updates and its security updates, where it has them.
  sources=("deb $mirror $codename main")
  for source in "$mirror $codename-updates" "$security $codename-security"; do
    read -r archive name <<<"$source"
    status=0
    fetch "$archive/dists/$name/Release" "$work/added" || status=$?
    case $status in
    0) sources+=("deb $archive $name main") ;;
    1) ;;
    *) exit 1 ;;
    esac
  done
  rm -rf "$root" "$root.making"
  mmdebstrap --quiet --variant=apt --include=ca-certificates,make,mount \
    "$codename" "$root.making" "${sources[@]}"
  mv "$root.making" "$root"
fi
# What passes into the root: the release's settings, CI's, the fuzzing
# time, the terminal's name. git takes the project's folder for root's
# own, whoever owns it (a clone of the user's, run with sudo).
environment=(HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
  OSTRAND_IN_ROOT="$codename" "TERM=${TERM:-dumb}" GIT_CONFIG_COUNT=1
  GIT_CONFIG_KEY_0=safe.directory "GIT_CONFIG_VALUE_0=$project")
for name in CI FUZZ_SECONDS OSTRAND_SIGNING_KEY OSTRAND_SIGNED_AT; do
  [ -z "${!name+set}" ] || environment+=("$name=${!name}")
done
gnupg=${GNUPGHOME:-$HOME/.gnupg}
[ -n "${OSTRAND_SIGNING_KEY-}" ] && [ -d "$gnupg" ] || gnupg=''
[ -z "$gnupg" ] || environment+=(GNUPGHOME="$gnupg")
secrets=()
for name in OSTRAND_CODESIGN_KEY OSTRAND_CODESIGN_CERT; do
  [ -n "${!name-}" ] || continue
  [ -r "${!name}" ] || {
    echo "debian-root: $name: cannot read ${!name}" >&2
    exit 1
  }
  secrets+=("${!name}")
  environment+=("$name=/run/ostrand/${#secrets[@]}")
done
rm -rf "$work"
trap - EXIT

# enter ROLE ...: a shell in name spaces of mounts and of processes of its
# own, which mounts what the root needs and then, as ROLE says, brings it
# up to date or runs the command. It is the first process of its name
# space: when it ends, the kernel ends every process left in it, and it
# waits for the command (so that it reaps what the command leaves behind)
# and ends with its status.
# shellcheck disable=SC2016 # expanded by the inner shell
enter() {
  unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
    role=$1 root=$2
    shift 2
    mount --bind "$root" "$root"
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if [ "$role" = update ]; then
      exec chroot "$root" sh -c "apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -qq >/dev/null"
    fi
    project=$1 builds=$2 gnupg=$3 secrets=$4
    shift 4
    mkdir -p "$root$project" "$root/run/ostrand"
    mount --bind "$project" "$root$project"
    mount --bind "$builds" "$root$project/build"
    if [ -n "$gnupg" ]; then
      mkdir -p "$root$gnupg"
      mount --bind "$gnupg" "$root$gnupg"
    fi
    count=0
    while IFS= read -r secret; do
      [ -n "$secret" ] || continue
      count=$((count + 1))
      install -m 600 "$secret" "$root/run/ostrand/$count"
    done <<<"$secrets"
    # The root becomes the root of the name space (pivot_root), and the
    # host'"'"'s tree beneath it is let go: in a chroot the kernel lets no
    # process make a user name space, in which reprotest varies the host
    # name.
    cd "$root"
    mkdir -p .host
    pivot_root . .host
    umount -l /.host
    rmdir /.host
    status=0
    /usr/bin/env -i "$@" || status=$?
    exit $status
  ' debian-root "$@"
}

# The archive read again and the root brought up to date, where that was
# last done over an hour ago (a release reads the archive again itself);
# then the lock goes, and the command runs.
recent=$(find "$home/updated" -mmin -60 2>/dev/null || true)
if [ -z "$recent" ]; then
  enter update "$root"
  touch "$home/updated"
fi
exec 9>&-
listed=$(printf '%s\n' "${secrets[@]}")
# shellcheck disable=SC2016 # expanded by the shell in the root
enter run "$root" "$project" "$home/build" "$gnupg" "$listed" \
  "${environment[@]}" sh -c 'cd "$0" && exec "$@"' "$project" "$@"
