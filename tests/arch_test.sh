#!/usr/bin/env bash
# tools/arch reads the processors' folders strictly: each fault below, made
# in a copy of arch/, stops it with status 1 and the message given, whatever
# it is asked, while the copy as it is reads as the tree's own.
#   arch_test.sh
set -uo pipefail
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/checking.sh"
mkdir "$work/tools"
cp "$root/tools/arch" "$work/tools/"
cp -r "$root/arch" "$work/arch"
original=$(cd "$root/arch" && cat ./*/target.conf)
{ "$work/tools/arch" cmake >"$work/copied" && "$root/tools/arch" cmake >"$work/tree" &&
  cmp -s "$work/copied" "$work/tree"; } || fail "a copy of arch/ reads otherwise than the tree's"

while IFS='|' read -r fault change message; do
  (cd "$work/arch" && eval "$change")
  # The message as printf %b writes it (\r a carriage return), __LINE__ the
  # last line of the file it names, the one added.
  message=$(printf '%b' "$message")
  file=${message%%:*}
  [[ $message != *__LINE__* ]] ||
    message=${message/__LINE__/$(wc -l <"$work/$file")}
  for command in list shipped cmake "fact amd64 static"; do
    # shellcheck disable=SC2086 # the command and its arguments
    if "$work/tools/arch" $command >"$work/out" 2>"$work/err"; then
      fail "$fault: arch $command succeeds"
    elif [ "$(<"$work/err")" != "arch: $message" ]; then
      fail "$fault: arch $command says: $(<"$work/err")"
    fi
  done
  rm -rf "$work/arch" && cp -r "$root/arch" "$work/arch"
done <<'EOF_CASES'
a trailing blank|echo 'static=yes ' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: static: "yes " has blanks at an end
a leading blank|echo 'windows_name= alpha' >>alpha/target.conf|arch/alpha/target.conf:__LINE__: windows_name: " alpha" has blanks at an end
a carriage return|printf 'not_run=\r\n' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: not_run: "\r" has blanks at an end
a no-break space|printf 'not_run=x\302\240y\n' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: not_run: "x\302\240y" holds a character other than printable ASCII
a semicolon|echo 'not_run=a; b' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: not_run: "a; b" holds a semicolon, which CMake takes for a list separator
a value the key does not take|echo 'static=true' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: static: "true" is not yes or no
a growth of no kind|echo 'stack_grows=sideways' >>i386/target.conf|arch/i386/target.conf:__LINE__: stack_grows: "sideways" is not down or up
flags without their dash|echo 'abi_flags=D_TIME_BITS=64' >>armhf/target.conf|arch/armhf/target.conf:__LINE__: abi_flags: "D_TIME_BITS=64" is not compiler flags, one space apart
a key set twice|echo 'qemu=qemu-s390x' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: qemu is set a second time
a key not declared|echo 'statics=yes' >>s390x/target.conf|arch/s390x/target.conf:__LINE__: "statics=yes" sets no key that arch/generic/target.conf declares
a base that is itself a variant|echo 'base=x32' >>s390x/target.conf|arch/s390x/target.conf: base: "x32" is no folder of arch/ without a base of its own
a base that is no folder|echo 'base=s390' >>s390x/target.conf|arch/s390x/target.conf: base: "s390" is no folder of arch/ without a base of its own
a folder without its target.conf|mv sh4/target.conf sh4/target.conf.orig|arch/sh4 has no target.conf
EOF_CASES
{ (cd "$work/arch" && cat ./*/target.conf) >"$work/restored" &&
  [ "$(<"$work/restored")" = "$original" ]; } || fail "the copy of arch/ was not restored"
checked "tools/arch's strict reading"
