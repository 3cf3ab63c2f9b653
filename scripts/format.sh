#!/usr/bin/env bash
# Formats every tracked C++ file with the project's .clang-format, or with
# --check only reports the files that differ (and fails).
set -euo pipefail
cd "$(dirname "$0")/.."
# Pinned: another version formats some lines differently.
cf=${CLANG_FORMAT:-clang-format-14}
command -v "$cf" >/dev/null || { echo "format: $cf is missing (scripts/install-deps.sh --tests installs it)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  "$cf" --dry-run -Werror "${files[@]}"
else
  "$cf" -i "${files[@]}"
fi
