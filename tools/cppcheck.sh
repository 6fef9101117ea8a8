#!/usr/bin/env bash
# cppcheck over the program's own sources (not the tests, the fuzz targets,
# the benchmarks or the frame probe), each with the compile command of a
# build that compiles it: build/clang, then the Windows builds (every
# source again, with the Windows side of the platform header) and the cross
# builds for the files of their processor alone. Prints what it finds and
# nothing else; fails when it finds anything. A finding that is no fault is
# suppressed where it stands, with its reason (cppcheck-suppress).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/posix" "$work/windows"
status=0
for build in build/clang build/windows build/windows32 build/*/; do
  build=${build%/}
  [ -f "$build/compile_commands.json" ] || continue
  platform=posix
  grep -q 'mingw32' "$build/compile_commands.json" && platform=windows
  # The program's own entries not analysed yet for this platform, as a
  # compile database.
  python3 - "$build/compile_commands.json" "$work/$platform" \
    "$work/compile_commands.json" <<'END'
import json, re, sys
analysed = set(open(sys.argv[2]).read().split())
entries = [e for e in json.load(open(sys.argv[1]))
           if not re.search(r"/(tests|fuzz|bench|build)/|_test\.cc$|/probe\.cc$",
                            e["file"]) and e["file"] not in analysed]
json.dump(entries, open(sys.argv[3], "w"))
with open(sys.argv[2], "a") as out:
    out.writelines(e["file"] + "\n" for e in entries)
END
  grep -q '"file"' "$work/compile_commands.json" || continue
  cppcheck --project="$work/compile_commands.json" --std=c++20 -q \
    --enable=warning,style,performance,portability --inline-suppr \
    --suppress='*:/usr/*' --error-exitcode=1 || status=1
done
exit $status
