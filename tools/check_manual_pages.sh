#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and reads each program's
# manual page there with man -l, as a user would: every option the
# program's --help lists is in the page, and the page names the program's
# version. A page made from an older --help fails.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
export ASAN_OPTIONS=detect_leaks=0 MANWIDTH=200
options() { grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z0-9]*' | sed -E 's/^[ ,]//' | sort -u; }
failed=0
for program in vellory vellory-marc vellory-report; do
  page=$work/prefix/share/man/man1/$program.1
  [[ -s $page ]] || { echo "no manual page installed for $program"; failed=1; continue; }
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/prefix/bin/$program" --help | grep -E '^ +-' | options)
  text=$(man -l "$page" 2>/dev/null | col -b)
  missing=$(comm -23 <(printf '%s\n' "$help") <(printf '%s\n' "$text" | options))
  if [[ -n $missing ]]; then
    echo "the manual page of $program leaves out: $(echo $missing)"
    failed=1
  fi
  version=$("$work/prefix/bin/$program" --version)
  grep -qF "${version#* }" <<< "$text" || { echo "the manual page of $program does not name $version"; failed=1; }
done
[[ $failed = 0 ]] || exit 1
echo "3 passed, 0 failed"
