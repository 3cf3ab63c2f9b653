#!/usr/bin/python3
"""Checks Resources/ against tools/asset-names.json, the list of every asset
name the game asks for: sprite-sheet frames in every resolution folder,
localisation keys in all four language files (read the way the game reads
them), sounds, fonts, the bitmap font, the particle file, level files and the
configuration. Prints one line per problem and exits non-zero on any.

usage: check-assets.py [RESOURCES_DIR [NAMES_JSON]]
Only the Python standard library is used, so it runs on every build machine.
"""
import json
import os
import plistlib
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- helpers

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def numbers(text):
    return [int(v) for v in re.findall(r"-?\d+", text)]


def picture_frame(name):
    """The frame name the game looks up: ".png" and ".jpg" removed."""
    return name.replace(".png", "").replace(".jpg", "")


# ------------------------------------------------------ the game's readers

def read_localisation(data):
    """The game's reader: drop the last byte, split at line feeds, skip lines
    with "//" or "/*" or without "=", key = text before the first "=" minus
    the character just before it, trims and quote removal, backslash-n to a
    line break, the first definition wins. Returns (table, skipped entries)."""
    text = data[:-1].decode("utf-8", errors="replace")
    table, skipped = {}, []
    for line in text.split("\n"):
        if "/*" in line or "//" in line:
            if re.match(r'\s*"[^"]+"\s*=', line):
                skipped.append(line.split("=")[0].strip().strip('"'))
            continue
        if "=" not in line:
            continue
        at = line.index("=")
        key = line[:max(0, at - 1)].strip(" \t").strip('"')
        val = line[at + 1:].strip(" \t").lstrip('"').rstrip(";").rstrip('"')
        val = val.replace("\\n", "\n")
        table.setdefault(key, val)
    return table, skipped


def drop_matrix(columns, rows, lines):
    """Cells of a layout marked by its drop lines, as the level reader marks
    them: 1 down, 2 left, 3 up, 4 right, -1 conflict, 0 refill in place."""
    cells = [[0] * 15 for _ in range(15)]

    def put(c, r, v):
        if 0 <= c < 15 and 0 <= r < 15:
            cells[c][r] = v if cells[c][r] in (0, v) else -1

    marked = []
    for ln in lines:
        sx, sy, ex, ey, orient = (ln.get(k, 0) for k in ("sX", "sY", "eX", "eY", "or"))
        before = [row[:] for row in cells]
        if sx == ex:
            x = int(sx)
            r = int(min(sy, ey))
            while r < max(sy, ey):
                if orient in (0, 2):
                    for c in range(x, columns):
                        put(c, r, 2)
                if orient in (0, 1):
                    for c in range(0, x):
                        put(c, r, 4)
                r += 1
        elif sy == ey:
            y = int(sy)
            c = int(min(sx, ex))
            while c < max(sx, ex):
                if orient in (0, 2):
                    for r in range(y, rows):
                        put(c, r, 1)
                if orient in (0, 1):
                    for r in range(0, y):
                        put(c, r, 3)
                c += 1
        marked.append(before != cells)
    return cells, marked


# Picture names and localisation keys written as literals in the game's code:
# the sprite calls name a frame (with or without ".png"/".jpg"), the strings
# ask for a key.
CODE_PICTURE = re.compile(
    r'(?:Sprite\w*|Frame\w*|Texture|Image|9Sprite)\(\s*"([A-Za-z0-9_]+)(?:\.png|\.jpg)?"')
CODE_KEY = re.compile(r'LocalizedString\(\s*"([A-Za-z0-9_%]+)"')
CODE_DIRS = [os.path.join(HERE, "..", d) for d in ("Classes", "platform")]


def code_names(dirs):
    """(pictures, keys) the code under `dirs` names, each with a file that does."""
    pictures, keys = {}, {}
    for top in dirs:
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in CODE_PICTURE.finditer(text):
                    pictures.setdefault(m.group(1), path)
                for m in CODE_KEY.finditer(text):
                    keys.setdefault(m.group(1), path)
    return pictures, keys


# ----------------------------------------------------------------- checks

class Checker:
    def __init__(self, res, names, code_dirs=None):
        self.res = res
        self.names = names
        self.code_dirs = CODE_DIRS if code_dirs is None else code_dirs
        self.errors = []

    def fail(self, msg):
        self.errors.append(msg)

    def path(self, *parts):
        return os.path.join(self.res, *parts)

    def exists(self, rel, what):
        if not os.path.isfile(self.path(rel)):
            self.fail("%s missing: %s" % (what, rel))
            return False
        return True

    def sheets(self):
        wanted = {picture_frame(n) for n in self.names["pictures"]}
        frame_sets = {}
        for folder in self.names["resolution_folders"]:
            have = {}
            for sheet in self.names["sheets"]:
                rel = os.path.join(folder, sheet)
                if not self.exists(rel, "sprite sheet"):
                    continue
                with open(self.path(rel), "rb") as f:
                    doc = plistlib.load(f)
                meta = doc.get("metadata", {})
                if meta.get("format") != 2:
                    self.fail("%s: metadata format is not 2" % rel)
                tex = os.path.join(folder, meta.get("textureFileName", ""))
                if not self.exists(tex, "sheet texture"):
                    continue
                size = png_size(self.path(tex))
                if size is None or list(size) != numbers(meta.get("size", "")):
                    self.fail("%s: texture size %s does not match metadata %s"
                              % (rel, size, meta.get("size")))
                    continue
                if max(size) > 2048:
                    self.fail("%s: texture %dx%d is larger than 2048" % (rel, size[0], size[1]))
                rects = {}
                for name, fr in doc.get("frames", {}).items():
                    x, y, w, h = numbers(fr["frame"])
                    if x < 0 or y < 0 or x + w > size[0] or y + h > size[1] or w <= 0 or h <= 0:
                        self.fail("%s: frame %s lies outside its texture" % (rel, name))
                    if fr.get("rotated") is not False or fr.get("offset") != "{0,0}":
                        self.fail("%s: frame %s must be unrotated with offset {0,0}" % (rel, name))
                    if numbers(fr["sourceSize"]) != [w, h]:
                        self.fail("%s: frame %s has a source size unlike its frame" % (rel, name))
                    have[picture_frame(name)] = (w, h)
                    rects[(x, y, w, h)] = name
                boxes = sorted(rects)
                for i, a in enumerate(boxes):
                    for b in boxes[i + 1:]:
                        if b[0] >= a[0] + a[2] + 2:
                            continue
                        if (a[0] < b[0] + b[2] + 2 and b[0] < a[0] + a[2] + 2 and
                                a[1] < b[1] + b[3] + 2 and b[1] < a[1] + a[3] + 2):
                            self.fail("%s: frames %s and %s touch or overlap"
                                      % (rel, rects[a], rects[b]))
            for name in sorted(wanted - set(have)):
                self.fail("%s: no frame named %s in the sheets" % (folder, name))
            frame_sets[folder] = have
        folders = list(frame_sets)
        for f in folders[1:]:
            if set(frame_sets[f]) != set(frame_sets[folders[0]]):
                self.fail("folders %s and %s hold different frames" % (folders[0], f))

    def textures(self):
        for rel in self.names["textures"]:
            if self.exists(rel, "texture") and png_size(self.path(rel)) is None:
                self.fail("texture is not a PNG: %s" % rel)

    def localisation(self):
        keys = self.names["localisation_keys"]
        filled = self.names.get("placeholders", {})
        placeholders = {}
        handle = self.config_doc().get("social", {}).get("handle", "@")
        for rel in self.names["localisation_files"]:
            if not self.exists(rel, "localisation file"):
                continue
            with open(self.path(rel), "rb") as f:
                data = f.read()
            if not data.endswith(b"\n") or b"\r" in data:
                self.fail("%s: must use LF line ends and end with one" % rel)
            table, skipped = read_localisation(data)
            for key in skipped:
                self.fail("%s: entry %s sits on a line the game skips (// or /*)" % (rel, key))
            for key in keys:
                text = table.get(key, "")
                if not text:
                    self.fail("%s: no text for %s" % (rel, key))
                    continue
                marks = re.findall(r"%\d+", text)
                placeholders.setdefault(key, {})[rel] = tuple(sorted(marks))
                # the game fills each of its placeholders once, first match
                # first; any other mark would reach the screen as it is
                if sorted(marks) != sorted(filled.get(key, [])):
                    if filled.get(key):
                        self.fail("%s: %s needs %s once each, and no other placeholder"
                                  % (rel, key, " ".join(filled[key])))
                    else:
                        self.fail("%s: %s holds a placeholder the game never fills" % (rel, key))
                # the posts drop the first "@" (Facebook, Google+) or put the
                # community in place of the first handle (VKontakte)
                if key.startswith("SHARE_") and (text.count(handle) != 1 or
                                                 text.count("@") != handle.count("@")):
                    self.fail("%s: %s needs the handle %s once, and no other @"
                              % (rel, key, handle))
                if key.startswith("SHARE_") or key == "G_DESCRIPTION":
                    # posted in a form body as it is: these would break it
                    if re.search(r"[&+=]|%(?!1)", text):
                        self.fail("%s: %s holds a character that breaks a post body" % (rel, key))
        for key, per_file in placeholders.items():
            if len(set(per_file.values())) > 1:
                self.fail("placeholders of %s differ between the language files" % key)

    def sounds(self):
        for rel in self.names["sounds"]:
            if not self.exists(rel, "sound"):
                continue
            with open(self.path(rel), "rb") as f:
                head = f.read(4)
            if not (head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
                self.fail("sound is not an MP3 stream: %s" % rel)

    def fonts(self):
        if not self.exists("fonts/fonts.json", "font map"):
            return
        with open(self.path("fonts/fonts.json"), encoding="utf-8") as f:
            fmap = json.load(f)
        for name in self.names["fonts"]:
            entry = fmap.get("fonts", {}).get(name)
            if entry is None:
                self.fail("font map has no entry for %s" % name)
                continue
            for rel in [entry["file"]] + entry.get("fallbacks", []):
                self.exists(rel, "font file")
        for rel, lic in fmap.get("licences", {}).items():
            self.exists(lic, "licence of " + rel)
        shipped = {e["file"] for e in fmap.get("fonts", {}).values()}
        shipped |= {x for e in fmap.get("fonts", {}).values() for x in e.get("fallbacks", [])}
        for rel in sorted(shipped - set(fmap.get("licences", {}))):
            self.fail("font %s ships without a licence" % rel)
        for rel in self.names["bitmap_fonts"]:
            if not self.exists(rel, "bitmap font"):
                continue
            with open(self.path(rel), encoding="utf-8") as f:
                text = f.read()
            for page in re.findall(r'page id=\d+ file="([^"]+)"', text):
                self.exists(os.path.join(os.path.dirname(rel), page), "bitmap font page")
            ids = {int(v) for v in re.findall(r"char id=(\d+)", text)}
            if not set(map(ord, "0123456789 ABCabc")) <= ids:
                self.fail("bitmap font %s lacks digits or letters" % rel)

    def particles(self):
        need = ("maxParticles", "duration", "particleLifespan", "emitterType", "angle", "speed",
                "startParticleSize", "finishParticleSize", "startColorRed", "startColorAlpha",
                "finishColorAlpha", "blendFuncSource", "blendFuncDestination", "textureFileName")
        for rel in self.names["particles"]:
            if not self.exists(rel, "particle file"):
                continue
            with open(self.path(rel), "rb") as f:
                doc = plistlib.load(f)
            for key in need:
                if key not in doc:
                    self.fail("%s: key %s missing" % (rel, key))
            tex = doc.get("textureFileName")
            if tex:
                self.exists(os.path.join(os.path.dirname(rel), tex), "particle texture")

    def levels(self):
        for rel in self.names["level_files"]:
            if not self.exists(rel, "level file"):
                continue
            try:
                with open(self.path(rel), encoding="utf-8") as f:
                    doc = json.load(f)
            except ValueError as e:
                self.fail("%s: not JSON (%s)" % (rel, e))
                continue
            self.level(rel, doc)

    def level(self, rel, doc):
        base = os.path.basename(rel)
        for key in ("time_factor", "need_elements", "game_type", "moving_type",
                    "elements_type_count", "fields"):
            if key not in doc:
                self.fail("%s: key %s missing" % (rel, key))
                return
        gt = doc["game_type"]
        if base == "level_mini.json":
            want = (-1,)
        elif base.startswith("tutorial_level_"):
            want = (0,)
        elif base.endswith("_w.json"):
            want = (1,)
        elif base.endswith("_h.json"):
            want = (2,)
        else:
            want = (0, 7)
        if gt not in want:
            self.fail("%s: game_type %s, expected one of %s" % (rel, gt, want))
        if not 2 <= doc["elements_type_count"] <= 6:
            self.fail("%s: elements_type_count must be 2..6" % rel)
        if doc["need_elements"] <= 0 or not 0 <= doc["moving_type"] <= 18:
            self.fail("%s: need_elements or moving_type out of range" % rel)
        if not doc["fields"]:
            self.fail("%s: no layout in fields" % rel)
        smallest = {"tutorial_level_1.json": (3, 1), "tutorial_level_2.json": (3, 2),
                    "tutorial_level_3.json": (3, 3), "tutorial_level_4.json": (4, 4),
                    "tutorial_level_5.json": (4, 4)}.get(base, (3, 3))
        for k, field in enumerate(doc["fields"]):
            cols, rows = field.get("colums", 0), field.get("rows", 0)
            # eight columns fill the width; nine rows fit the band of a 16:9
            # phone with the panels, and of a 4:3 tablet too, nearly
            if not (smallest[0] <= cols <= 8 and smallest[1] <= rows <= 9):
                self.fail("%s: layout %d is %dx%d" % (rel, k, cols, rows))
            if gt == -1:
                continue  # the mini games build their own drop lines
            lines = field.get("drop_matrix", [])
            if not lines:
                self.fail("%s: layout %d has no drop line" % (rel, k))
            cells, marked = drop_matrix(cols, rows, lines)
            for i, m in enumerate(marked):
                if not m:
                    self.fail("%s: layout %d line %d marks no cell" % (rel, k, i))
            for c in range(cols):
                for r in range(rows):
                    if cells[c][r] == -1:
                        self.fail("%s: layout %d cell (%d,%d) is claimed by two drop lines"
                                  % (rel, k, c, r))
                    elif cells[c][r] == 0:
                        self.fail("%s: layout %d cell (%d,%d) has no drop direction"
                                  % (rel, k, c, r))

    def config_doc(self):
        try:
            with open(self.path(self.names["config"]), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def config(self):
        if not self.exists(self.names["config"], "configuration"):
            return
        doc = self.config_doc()
        ach = doc.get("achievements", {})
        ids = []
        for name in self.names["achievements"]:
            if not isinstance(ach.get(name), str) or not ach.get(name):
                self.fail("configuration: no identifier for %s" % name)
            else:
                ids.append(ach[name])
        for name in self.names["achievements_per_endless_mode"]:
            per = ach.get(name, {})
            for mode in ("white", "hardcore", "casual"):
                if not per.get(mode) if isinstance(per, dict) else True:
                    self.fail("configuration: no identifier for %s (%s)" % (name, mode))
                else:
                    ids.append(per[mode])
        lbs = doc.get("leaderboards", {})
        for name, count in self.names["leaderboards"].items():
            got = lbs.get(name, [])
            if len(got) != count or not all(got):
                self.fail("configuration: %s needs %d identifiers" % (name, count))
            ids += got
        if len(ids) != len(set(ids)):
            self.fail("configuration: game-service identifiers are not unique")
        social = doc.get("social", {})
        if not social.get("facebook_api_base", "").endswith("me/"):
            self.fail("configuration: the Graph API base must end in me/")
        if not social.get("vkontakte_api_base", "").endswith("method/"):
            self.fail("configuration: the VKontakte API base must end in method/")
        for key in ("handle", "vk_community_mention", "vk_photo_attachment", "picture_link",
                    "store_link"):
            value = social.get(key)
            if not value:
                self.fail("configuration: social.%s missing" % key)
            elif re.search(r"[&+%\s]", value):
                # these go into the post bodies unencoded
                self.fail("configuration: social.%s holds a character that breaks a post body"
                          % key)
        if not social.get("handle", "@").startswith("@"):
            self.fail("configuration: social.handle must begin with @")
        for key in ("web", "web_label", "vk", "facebook", "instagram", "twitter"):
            if not doc.get("studio", {}).get(key):
                self.fail("configuration: studio.%s missing" % key)
        self.credits(doc.get("credits"))
        text = json.dumps(doc).lower()
        for word in ("secret", "token", "password", "api_key"):
            if word in text:
                self.fail("configuration must hold no secret (found %r)" % word)

    def credits(self, roles):
        """The credits' roles in screen order, each heading with as many people
        as the screen has rows for it; every key among them has its texts."""
        want = list(self.names["credits"].items())
        if not isinstance(roles, list) or not all(isinstance(r, dict) for r in roles):
            self.fail("configuration: credits must be a list of roles")
            return
        got = [(r.get("heading"), len(r.get("people", []))) for r in roles]
        if got != want:
            self.fail("configuration: credits are %s, the screen shows %s" % (got, want))
        for key in [r.get("heading") for r in roles] + [p for r in roles for p in r.get("people", [])]:
            if key not in self.names["localisation_keys"]:
                self.fail("configuration: credits key %s is not in the asset list" % key)

    def code(self):
        """Every literal picture name and key in the code is on the list, so the
        sheet and language checks above cover it."""
        listed = {picture_frame(n) for n in self.names["pictures"]}
        listed |= {picture_frame(os.path.basename(n)) for n in self.names["textures"]}
        pictures, keys = code_names(self.code_dirs)
        for name, path in sorted(pictures.items()):
            if name not in listed:
                self.fail("picture %s used in %s is not in the asset list"
                          % (name, os.path.relpath(path, os.path.join(HERE, ".."))))
        for key, path in sorted(keys.items()):
            if key not in self.names["localisation_keys"]:
                self.fail("localisation key %s used in %s is not in the asset list"
                          % (key, os.path.relpath(path, os.path.join(HERE, ".."))))

    def run(self):
        for step in (self.sheets, self.textures, self.localisation, self.sounds, self.fonts,
                     self.particles, self.levels, self.config, self.code):
            step()
        return self.errors


def check(res, names_path, code_dirs=None):
    with open(names_path, encoding="utf-8") as f:
        names = json.load(f)
    return Checker(res, names, code_dirs).run()


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "Resources")
    names = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "asset-names.json")
    errors = check(res, names)
    for e in errors:
        print(e)
    print("assets: %d problem(s)" % len(errors))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
