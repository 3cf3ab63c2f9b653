#!/usr/bin/env bash
# Remakes every generated asset in Resources/ from the tools beside this
# script. Needs the packages of `scripts/install-deps.sh --tools`.
# Runs give the same bytes each time (the sounds too, on the same machine).
set -euo pipefail
cd "$(dirname "$0")/.."
py=/usr/bin/python3          # Debian's interpreter, which has python3-cairo and numpy
res=Resources
if ! fc-match -f '%{family}' 'Play:bold' | grep -q '^Play'; then
  echo "the Play font is missing: run scripts/install-deps.sh --tools" >&2
  exit 1
fi
$py tools/assets/make_sheets.py "$res"
$py tools/localisation/make_localisation.py "$res"
$py tools/levels/make_levels.py "$res"
$py tools/sounds/make_sounds.py "$res" >/dev/null
tools/fonts/copy_fonts.sh "$res"
$py tools/fonts/make_bmfont.py "$res"
$py tools/particles/make_particles.py "$res"
$py tools/config/make_config.py "$res"
find tools -name __pycache__ -type d -prune -exec rm -rf {} +
$py tools/check-assets.py "$res"
# For review: contact sheets of every sheet and folder, the element palette
# and a still of a play screen, written outside the tree.
if [ "${1:-}" = "--contact" ]; then
  $py tools/assets/contact_sheet.py "$res" "${2:-build/contact}"
fi
