#!/usr/bin/env bash
# Regenerates the LibreOffice-made workbook fixtures in testdata/workbook/ from
# their committed sources (needs libreoffice-calc-nogui). The outputs are
# committed; the tests never run LibreOffice.
#   inventory.csv  -> inventory-libreoffice.xlsx  (one sheet: shared strings,
#                     numbers, booleans, a date, an empty row)
#   sheets.fods    -> sheets-libreoffice.xlsx     (three sheets, the second hidden)
set -euo pipefail
dir=$(cd "$(dirname "$0")/../testdata/workbook" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Comma-separated, double-quoted, UTF-8 (76), from line 1.
soffice -env:UserInstallation=file://"$tmp"/profile --headless \
  --infilter="CSV:44,34,76,1" --convert-to xlsx --outdir "$tmp" "$dir/inventory.csv"
soffice -env:UserInstallation=file://"$tmp"/profile --headless \
  --convert-to xlsx --outdir "$tmp" "$dir/sheets.fods"
mv "$tmp/inventory.xlsx" "$dir/inventory-libreoffice.xlsx"
mv "$tmp/sheets.xlsx" "$dir/sheets-libreoffice.xlsx"
