#!/usr/bin/python3
"""Proves the asset check catches the faults it exists for: a copy of the
resources is broken in one way at a time and the check must name the fault."""
import importlib.util
import os
import shutil
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("check_assets", os.path.join(HERE, "check-assets.py"))
ca = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(ca)
NAMES = os.path.join(HERE, "asset-names.json")
RES = os.path.join(HERE, "..", "Resources")


class BrokenCopy(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.res = os.path.join(self.tmp, "Resources")
        shutil.copytree(RES, self.res, ignore=shutil.ignore_patterns("*.ttc", "*.mp3", "*.ttf"))
        # the big binaries are only checked for presence and kind: stand-ins do
        for rel in ("fonts/Play-Bold.ttf", "fonts/DejaVuSansMono-Bold.ttf",
                    "fonts/Comfortaa-Bold.ttf", "fonts/wqy-microhei.ttc"):
            open(os.path.join(self.res, rel), "wb").close()
        os.makedirs(os.path.join(self.res, "sound"), exist_ok=True)
        for name in os.listdir(os.path.join(RES, "sound")):
            with open(os.path.join(self.res, "sound", name), "wb") as f:
                f.write(b"ID3\x03")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def errors(self):
        return ca.check(self.res, NAMES)

    def edit(self, rel, old, new):
        path = os.path.join(self.res, rel)
        with open(path, "rb") as f:
            data = f.read()
        self.assertIn(old, data)
        with open(path, "wb") as f:
            f.write(data.replace(old, new, 1))

    def test_intact_copy_passes(self):
        self.assertEqual(self.errors(), [])

    def test_missing_frame_in_one_folder(self):
        self.edit("ipadhd/quorvel_main.plist", b"<key>score_icon</key>", b"<key>score_icom</key>")
        self.edit("ipadhd/quorvel_main.plist", b"<key>score_icon.png</key>", b"<key>score_icom.png</key>")
        errs = self.errors()
        self.assertTrue(any("ipadhd: no frame named score_icon" in e for e in errs), errs)

    def test_localisation_faults(self):
        cases = [
            # a key the game asks for is gone
            (b'"RESUME" = ', b'"RESUMED" = ', "no text for RESUME"),
            # a comment mark on the line hides the entry from the game's reader
            (b'"DONE" = "Posted!";', b'"DONE" = "Posted! //";', "DONE sits on a line the game skips"),
            # the share text lost its score placeholder, or holds it twice
            # (only the first is filled)
            (b"I scored %1 points", b"I scored points", "SHARE_1 needs %1"),
            (b"I scored %1 points", b"I scored %1 points, %1", "SHARE_1 needs %1"),
            # the posts take the first "@" for the handle's
            (b"Can you beat me? @quorvel", b"Can you beat me @me? @quorvel",
             "SHARE_1 needs the handle @quorvel once"),
            # a placeholder nobody fills would show as it is
            (b'"HAPPY_1" = "Great!";', b'"HAPPY_1" = "Great %1!";',
             "HAPPY_1 holds a placeholder the game never fills"),
            # a name under a credits heading has no text
            (b'"CREDITS_PERSON_3" = ', b'"CREDITS_PERSON_30" = ', "no text for CREDITS_PERSON_3"),
        ]
        for old, new, want in cases:
            with self.subTest(want=want):
                self.tearDown()
                self.setUp()
                self.edit("localized/Localized_en", old, new)
                errs = self.errors()
                self.assertTrue(any(want in e for e in errs), errs)

    def test_configuration_faults(self):
        cases = [
            # a role lost one of its people: the credits screen has a row for each
            (b'"CREDITS_PERSON_2",\n    "CREDITS_PERSON_3",', b'"CREDITS_PERSON_3",',
             "configuration: credits are"),
            # a person key nobody translates
            (b'"CREDITS_PERSON_4"', b'"CREDITS_PERSON_9"',
             "credits key CREDITS_PERSON_9 is not in the asset list"),
            # the store link goes into a post body unencoded: "&" would cut it
            (b"details?id=com.orvane.quorvel", b"details?id=com.orvane.quorvel&hl=ru",
             "social.store_link holds a character that breaks a post body"),
        ]
        for old, new, want in cases:
            with self.subTest(want=want):
                self.tearDown()
                self.setUp()
                self.edit("config/quorvel.json", old, new)
                errs = self.errors()
                self.assertTrue(any(want in e for e in errs), errs)

    def test_level_with_conflicting_drop_lines(self):
        # a second, upward line over a falling board claims every cell twice
        self.edit("levels/level_1.json", b'"drop_matrix": [',
                  b'"drop_matrix": [{"sX": 0, "sY": 7, "eX": 7, "eY": 7, "or": 1},')
        errs = self.errors()
        self.assertTrue(any("level_1.json" in e and "claimed by two drop lines" in e for e in errs), errs)

    def test_missing_sound_and_identifier(self):
        os.remove(os.path.join(self.res, "sound", "quorvel_combo.mp3"))
        self.edit("config/quorvel.json", b'"ACH_STEP_PATH"', b'"ACH_STEP_PAT"')
        errs = self.errors()
        self.assertIn("sound missing: sound/quorvel_combo.mp3", errs)
        self.assertIn("configuration: no identifier for ACH_STEP_PATH", errs)

    def test_names_in_the_code_must_be_listed(self):
        code = os.path.join(self.tmp, "code")
        os.makedirs(code)
        with open(os.path.join(code, "Screen.cpp"), "w") as f:
            f.write('auto* s = eng::Sprite::createWithSpriteFrameName("no_such_picture.png");\n'
                    'std::string t = LocalizedString("NO_SUCH_KEY");\n'
                    'auto* g = eng::Sprite::createWithSpriteFrameName("grid_tile");\n')
        errs = ca.check(self.res, NAMES, [code])
        self.assertEqual(sorted(e for e in errs if "asset list" in e), [
            "localisation key NO_SUCH_KEY used in %s is not in the asset list"
            % os.path.relpath(os.path.join(code, "Screen.cpp"), os.path.join(HERE, "..")),
            "picture no_such_picture used in %s is not in the asset list"
            % os.path.relpath(os.path.join(code, "Screen.cpp"), os.path.join(HERE, "..")),
        ])


if __name__ == "__main__":
    unittest.main()
