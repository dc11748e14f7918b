#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and starts the installed
# program in an empty settings folder: the program, its data as
# share/vellory and the desktop entry are in place, and the program reads
# the catalog of share/vellory (a stock only the installed copy lists).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/vellory share/vellory/Vellory.Local.txt share/vellory/Box_4x3_6up.01.rtf \
         share/applications/vellory.desktop; do
  [[ -e $prefix/$f ]] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Exec=vellory$' "$prefix/share/applications/vellory.desktop"
sed -i 's/^1=Folder_4x1_20up$/1=Installed_Stock/' "$prefix/share/vellory/Vellory.Local.txt"
mkdir "$work/settings"
VELLORY_CONFIG_DIR=$work/settings VELLORY_DATA_DIR= QT_QPA_PLATFORM=offscreen \
  VELLORY_SCREENSHOT=$work/window.png "$prefix/bin/vellory"
[[ -s $work/window.png ]] || { echo "the installed program showed no window"; exit 1; }
grep -q '^TemplateSelection=Installed Stock' "$work/settings/Vellory.AAA0001.INI" || {
  echo "the installed program did not read share/vellory/Vellory.Local.txt"; exit 1; }
echo "1 passed, 0 failed"
