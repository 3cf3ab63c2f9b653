#!/usr/bin/env bash
# Copies the free fonts that stand in for the game's font names out of Debian's
# font packages into Resources/fonts, with their licences, and writes the map
# from the names the game asks for to the files.
#   exo.ttf            -> Play Bold             (fonts-play)
#   Consolas-Bold.otf  -> DejaVu Sans Mono Bold (fonts-dejavu-core)
#   noteworthy.ttc     -> Comfortaa Bold        (fonts-comfortaa)
#   (each licence is copied beside them)
#   every name falls back to WenQuanYi Micro Hei (fonts-wqy-microhei) for
#   Korean and Japanese; the first three already cover Latin and Cyrillic.
set -euo pipefail
res=${1:?usage: copy_fonts.sh RESOURCES_DIR}
out="$res/fonts"
mkdir -p "$out/licences"
cp /usr/share/fonts/truetype/play/Play-Bold.ttf "$out/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf "$out/"
cp /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf "$out/"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$out/"
cp /usr/share/doc/fonts-play/copyright "$out/licences/fonts-play.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licences/fonts-dejavu-core.txt"
{ cat /usr/share/doc/fonts-comfortaa/copyright; echo; zcat /usr/share/doc/fonts-comfortaa/OFL.txt.gz; } \
  > "$out/licences/fonts-comfortaa.txt"
cp /usr/share/doc/fonts-wqy-microhei/copyright "$out/licences/fonts-wqy-microhei.txt"
chmod 644 "$out"/*.tt? "$out"/licences/*
cat > "$out/fonts.json" <<'JSON'
{
 "_about": "Font names the game asks for, the file that stands in for each (face index 0) and the fallbacks tried, in order, for characters the file lacks.",
 "fonts": {
  "exo.ttf": {"file": "fonts/Play-Bold.ttf", "index": 0, "fallbacks": ["fonts/wqy-microhei.ttc"]},
  "Consolas-Bold.otf": {"file": "fonts/DejaVuSansMono-Bold.ttf", "index": 0, "fallbacks": ["fonts/wqy-microhei.ttc"]},
  "noteworthy.ttc": {"file": "fonts/Comfortaa-Bold.ttf", "index": 0, "fallbacks": ["fonts/wqy-microhei.ttc"]}
 },
 "licences": {
  "fonts/Play-Bold.ttf": "fonts/licences/fonts-play.txt",
  "fonts/DejaVuSansMono-Bold.ttf": "fonts/licences/fonts-dejavu-core.txt",
  "fonts/Comfortaa-Bold.ttf": "fonts/licences/fonts-comfortaa.txt",
  "fonts/wqy-microhei.ttc": "fonts/licences/fonts-wqy-microhei.txt"
 }
}
JSON
