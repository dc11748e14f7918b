#!/usr/bin/env bash
# Makes docs/main-window.png: the program's own picture of its main window at
# 1280x800 under Xvfb, showing a sample theme with the sample catalog of
# data/. Usage: tools/make_window_screenshot.sh [program] [tab]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/release/src/ui/vellory}
tab=${2:-4}
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
run() {
  VELLORY_CONFIG_DIR=$settings xvfb-run -a -s "-screen 0 1280x800x24" env "$@" "$program"
}
# The first start writes theme 0 "Default"; the sample theme is a copy of it.
run VELLORY_SCREENSHOT="$settings/first.png"
sed -e 's/^ThemeName=.*/ThemeName=Sample collection/' \
    -e 's/^CollectionTitle=.*/CollectionTitle=Papers of Ada Example, 1890-1952/' \
    -e 's/^GeneralCollectionName=.*/GeneralCollectionName=Papers of Ada Example, 1890-1952/' \
    -e 's/^SeriesNumber=.*/SeriesNumber=MS 0042/' \
    -e "s|^SourceFile=.*|SourceFile=$HOME/Documents/ms0042-inventory.txt|" \
    -e 's/^BoxLabelLine0=.*/BoxLabelLine0=%T%/' \
    -e 's/^BoxLabelLine1=.*/BoxLabelLine1=MS 0042/' \
    -e 's/^BoxLabelLine6=.*/BoxLabelLine6=/' \
    -e 's/^BoxLabelLine3=.*/BoxLabelLine3=%1%/' \
    -e 's/^BoxLabelLine4=.*/BoxLabelLine4=%2%/' \
    -e 's/^BoxLabelLine5=.*/BoxLabelLine5=%3%/' \
    -e 's/^BoxLabelLine14=.*/BoxLabelLine14=RESTRICTED MATERIAL/' \
    -e 's/^WarningColor=.*/WarningColor=255/' \
    -e 's/^WarningLineCondition=.*/WarningLineCondition=0/' \
    "$settings/Vellory.AAA0001.INI" > "$settings/Vellory.AAA0002.INI"
sed -i -e 's/^LastThemeID=.*/LastThemeID=AAA0002/' -e 's/^LabelThemeCurrent=.*/LabelThemeCurrent=1/' \
    -e 's/^1=NONE$/1=Vellory.AAA0002.INI\tSample collection\n2=NONE/' "$settings/Vellory.INI"
run VELLORY_SCREENSHOT="$here/docs/main-window.png" VELLORY_SCREENSHOT_TAB="$tab"
echo "wrote docs/main-window.png"
