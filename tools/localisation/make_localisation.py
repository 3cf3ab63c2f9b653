#!/usr/bin/python3
"""Writes localized/Localized_en, _ru, _ko and _jp from texts.py.

One entry per line, `"KEY" = "text";`, LF line ends and a final line feed:
the game's reader drops the last byte of the file, takes the key without the
character just before "=", skips every line holding "//" or "/*" and turns
backslash-n into a line break. The writer refuses texts that reader would
mangle instead of writing them.

usage: make_localisation.py RESOURCES_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texts import HAPPY, LANGS, NAMES, TEXTS  # noqa: E402


def entries(lang):
    i = LANGS.index(lang)
    out = [(k, v[i]) for k, v in TEXTS.items()]
    assert len(HAPPY[lang]) == 35, (lang, len(HAPPY[lang]))
    out += [("HAPPY_%d" % (n + 1), t) for n, t in enumerate(HAPPY[lang])]
    return out


def encode(key, text):
    for bad in ("//", "/*", "\r", "\\", "\t"):
        if bad in text or bad in key:
            raise SystemExit("text of %s holds %r, which the reader cannot keep" % (key, bad))
    if text.startswith('"') or text.endswith('"') or text.endswith(";") or text != text.strip(" "):
        raise SystemExit("text of %s would lose its first or last character" % key)
    if "=" in key or '"' in key or not text:
        raise SystemExit("bad entry %s" % key)
    return '"%s" = "%s";\n' % (key, text.replace("\n", "\\n"))


def main():
    out = os.path.join(sys.argv[1], "localized")
    os.makedirs(out, exist_ok=True)
    for lang in LANGS:
        lines = ["/* Quorvel: %s texts. Made by tools/localisation/make_localisation.py */\n"
                 % NAMES[lang]]
        lines += [encode(k, t) for k, t in entries(lang)]
        with open(os.path.join(out, "Localized_" + lang), "w", encoding="utf-8", newline="\n") as f:
            f.writelines(lines)


if __name__ == "__main__":
    main()
