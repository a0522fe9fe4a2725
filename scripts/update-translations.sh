#!/usr/bin/env bash
# Collects the window's texts (tr(), QT_TRANSLATE_NOOP; in src/core the texts the window shows from the
# core models, marked QT_TRANSLATE_NOOP("core", ...)) into the English translation source and
# fills in the English texts known to scripts/fill-translation.py. The build compiles the .ts.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$LUPDATE" -silent src/gui src/core -extensions cpp,h -source-language ru_RU -target-language en -locations none -no-obsolete \
    -ts src/gui/translations/wgconf_en.ts
python3 scripts/fill-translation.py src/gui/translations/wgconf_en.ts
