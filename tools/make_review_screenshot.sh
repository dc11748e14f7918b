#!/usr/bin/env bash
# Makes docs/box-review.png: the box review dialog of the real program under
# Xvfb, showing a warning line nearly as wide as the label, driven by the
# end-to-end script plugin. Usage: tools/make_review_screenshot.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/debug}
settings=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$settings" "$out"' EXIT
ASAN_OPTIONS=detect_leaks=0 VELLORY_CONFIG_DIR=$settings \
  QT_PLUGIN_PATH=$build/e2e-plugins QT_QPA_GENERIC_PLUGINS=velloryscript \
  VELLORY_E2E_INVENTORY=$here/testdata/labels/tab_header.txt VELLORY_E2E_OUTPUT=$out/ \
  VELLORY_E2E_SHOT=$here/docs/box-review.png \
  xvfb-run -a -s "-screen 0 1280x800x24" env -u QT_QPA_PLATFORM "$build/src/ui/vellory"
[[ -s $here/docs/box-review.png ]] || { echo "no picture was made"; exit 1; }
echo "wrote docs/box-review.png"
