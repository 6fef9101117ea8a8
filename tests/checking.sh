# shellcheck shell=bash
# What a check of built artefacts opens with (sourced): here, the tests'
# folder, and root, the top of the tree; the release's names
# (tools/release-files.sh); work, a folder removed on exit; fail WHAT,
# which says and counts a failure; and checked WHAT, which says how the
# check of WHAT ended and gives its status.
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
root=${here%/*}
# shellcheck source=tools/release-files.sh
source "$root/tools/release-files.sh"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
checked() {
  if [ $failures = 0 ]; then echo "$1: checked"; else echo "$1: $failures failures"; fi
  [ $failures = 0 ]
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
