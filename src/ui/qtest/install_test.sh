#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and starts the installed
# program in an empty settings folder: the three programs, the data as
# share/vellory with its help pages, the icon and the desktop entry are in
# place, and the program reads the catalog of share/vellory (a stock only
# the installed copy lists).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/vellory bin/vellory-marc bin/vellory-report share/vellory/Vellory.Local.txt \
         share/vellory/Box_4x3_6up.01.rtf share/applications/vellory.desktop \
         share/icons/hicolor/scalable/apps/vellory.svg share/vellory/help/index.html; do
  [[ -e $prefix/$f ]] || { echo "missing after install: $f"; exit 1; }
done
for p in vellory vellory-marc vellory-report; do
  [[ -x $prefix/bin/$p ]] || { echo "not a program after install: bin/$p"; exit 1; }
done
# A help page for every topic the window opens.
for topic in divthemes settingsgetstarted settingsdatamapping settingsfolder settingsbox divblanknumbers \
             divreviewingbox installingodbc firstpagestartatlabel folderstartinglabel boxreviewstartinglabel; do
  grep -q '<h1>' "$prefix/share/vellory/help/$topic.html" || { echo "no help page for $topic"; exit 1; }
done
desktop=$prefix/share/applications/vellory.desktop
grep -q '^Exec=vellory$' "$desktop"
# The entry names the installed icon, and passes the desktop-entry check.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -e $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || { echo "Icon=$icon is not installed"; exit 1; }
python3 -c 'import sys, xml.dom.minidom as m; assert m.parse(sys.argv[1]).documentElement.tagName == "svg"' \
  "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || { echo "desktop-file-validate refuses the desktop entry"; exit 1; }
else
  echo "desktop-file-validate is not installed"; exit 1
fi
sed -i 's/^1=Folder_4x1_20up$/1=Installed_Stock/' "$prefix/share/vellory/Vellory.Local.txt"
mkdir "$work/settings"
VELLORY_CONFIG_DIR=$work/settings VELLORY_DATA_DIR= QT_QPA_PLATFORM=offscreen \
  VELLORY_SCREENSHOT=$work/window.png "$prefix/bin/vellory"
[[ -s $work/window.png ]] || { echo "the installed program showed no window"; exit 1; }
grep -q '^TemplateSelection=Installed Stock' "$work/settings/Vellory.AAA0001.INI" || {
  echo "the installed program did not read share/vellory/Vellory.Local.txt"; exit 1; }
echo "1 passed, 0 failed"
