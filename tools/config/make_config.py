#!/usr/bin/python3
"""Writes config/quorvel.json: game-service identifiers, social endpoints,
links, our handles and the credits. Nothing secret lives here: tokens come
from the player's sign-in at run time and are kept in the credential store.

The identifiers look like the game service's own (a fixed prefix and a
counter), one per achievement and leaderboard, all different, because several
of them double as keys of stored counters.

usage: make_config.py RESOURCES_DIR
"""
import base64
import json
import os
import sys

ACHIEVEMENTS = ["ACH_BONUS_USER", "ACH_COINS_COLLECTED", "ACH_COINS_IN_GAME",
                "ACH_ELEMENTS_REMOVED", "ACH_LEVELS_COMPLETED", "ACH_QUICK_MASTER",
                "ACH_SAME_KIND_RUN", "ACH_CHAIN_15", "ACH_CHAIN_30", "ACH_FIVE_TRIPLES",
                "ACH_FAST_CHAINS", "ACH_KIND_SEQUENCE", "ACH_POINTS_RUN", "ACH_GAMES_FINISHED",
                "ACH_GAMES_IN_DAY", "ACH_NIGHT_GAMES", "ACH_WHOLE_BOARD", "ACH_STEP_PATH",
                "ACH_BOOSTS_5", "ACH_BOOSTS_10", "ACH_BOOSTS_20", "ACH_BOOSTS_USED"]
PER_MODE = ["ACH_SCORE_100K", "ACH_SCORE_1M", "ACH_SCORE_10M"]
MODES = ["white", "hardcore", "casual"]


class Ids:
    def __init__(self):
        self.n = 0

    def next(self, kind):
        # kind 2 = achievement, 4 = leaderboard, then a running number
        self.n += 1
        raw = bytes([0x08, 0xA7, 0xC3, 0x9E, 0xF1, 0x8B, 0x12, 0x10, kind, 0x10]) + \
            self.n.to_bytes(2, "big")
        return base64.urlsafe_b64encode(b"\x0a\x09" + raw).decode().rstrip("=")


def main():
    ids = Ids()
    achievements = {name: ids.next(2) for name in ACHIEVEMENTS}
    for name in PER_MODE:
        achievements[name] = {mode: ids.next(2) for mode in MODES}
    doc = {
        "achievements": achievements,
        "leaderboards": {
            "LB_STAGE": [ids.next(4) for _ in range(21)],   # by stage index 0..20
            "LB_MOVES": [ids.next(4) for _ in MODES],       # white, hardcore, casual
        },
        "social": {
            # request address = base + path ("feed") or base + method ("wall.post")
            "facebook_api_base": "https://graph.facebook.com/me/",
            "vkontakte_api_base": "https://api.vk.com/method/",
            # every VKontakte call names the API version it speaks ("&v=")
            "vkontakte_api_version": "5.199",
            "handle": "@quorvel",
            "vk_community_mention": "@quorvel_game",
            "vk_photo_attachment": "photo-187420356_457239017",
            "picture_link": "https://orvane.games/quorvel/share.png",
            "store_link": "https://play.google.com/store/apps/details?id=com.orvane.quorvel",
        },
        "studio": {
            "name": "Orvane",
            "web": "https://orvane.games",
            "web_label": "orvane.games",
            "vk": "https://vk.com/quorvel_game",
            "facebook": "https://www.facebook.com/orvanegames",
            "instagram": "https://www.instagram.com/orvanegames",
            "twitter": "https://twitter.com/quorvel",
        },
        "credits": [
            {"heading": "GAME_DESIGNERS", "people": ["CREDITS_PERSON_1", "CREDITS_PERSON_2"]},
            {"heading": "PROGRAMMERS",
             "people": ["CREDITS_PERSON_2", "CREDITS_PERSON_3", "CREDITS_PERSON_4"]},
            {"heading": "ART_DESIGNER", "people": ["CREDITS_PERSON_1"]},
        ],
    }
    out = os.path.join(sys.argv[1], "config")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "quorvel.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
