# -*- coding: utf-8 -*-
"""Every text the player reads, in the four languages, by key.

A line break inside a text is written "\n" here as in Python; the file writer
turns it into the two characters backslash and n that the game reads back as a
line break.
"""

LANGS = ("en", "ru", "ko", "jp")

# key: (en, ru, ko, jp)
TEXTS = {
    "WHITE_MODE": ("White", "Белый", "화이트", "ホワイト"),
    "HARD_MODE": ("Hardcore", "Хардкор", "하드코어", "ハードコア"),
    "SIMPLE_MODE": ("Casual", "Простой", "캐주얼", "カジュアル"),

    # captions over the five tutorial boards, and the one after the last; drawn
    # at the element size and not shrunk, so every line stays within 0.8 of the
    # screen width
    "TUTORIAL_1": ("Slide over\nthree alike", "Соедини\nтри фигуры",
                   "같은 모양\n세 개를\n이어 보세요", "同じ形を\n3つ\nなぞろう"),
    "TUTORIAL_2": ("Diagonals\ncount too", "И по\nдиагонали", "대각선도\n돼요",
                   "ななめも\nつながる"),
    "TUTORIAL_3": ("Go all the\nway around", "Обведи\nпо кругу", "한 바퀴\n둘러 이어요",
                   "ぐるっと\n一周"),
    "TUTORIAL_4": ("Chain the\nboosts", "Задействуй\nбонусы", "부스터를\n터뜨려요",
                   "ブーストを\n使おう"),
    "TUTORIAL_5": ("One long\nchain!", "Длинная\nцепочка!", "길게 한 번에\n이어요!",
                   "長く\nつなげよう!"),
    # over the first stage board, which leaves room for two lines only
    "TUTORIAL_6": ("Fill the bar\nin time!", "Заполни\nшкалу!", "게이지를\n채우세요!",
                   "ゲージを\n満たそう!"),

    "MAIN_TUTORIAL_1": ("Your total score opens\nnew stages", "Общий счёт открывает\nновые этапы",
                        "총점이 쌓이면\n새 스테이지가 열려요", "合計スコアで\n新しいステージが開く"),
    "MAIN_TUTORIAL_2": ("Points you still need\nfor the next stage",
                        "Столько очков нужно\nдо следующего этапа",
                        "다음 스테이지까지\n남은 점수예요", "次のステージまで\nあと何点か"),
    "MAIN_TUTORIAL_3": ("Every open stage\nlights up here", "Открытые этапы\nсветятся здесь",
                        "열린 스테이지는\n여기서 빛나요", "開いたステージは\nここで光る"),
    "MAIN_TUTORIAL_4": ("Drag to pick\na stage", "Потяни, чтобы\nвыбрать этап",
                        "끌어서 스테이지를\n고르세요", "ドラッグして\nステージを選ぼう"),

    "DONE": ("Posted!", "Опубликовано!", "게시했어요!", "投稿しました!"),
    # shown in a message box when a Facebook post fails
    "POST_FAILED": ("Could not post. Please try again later.",
                    "Не удалось опубликовать. Попробуйте позже.",
                    "게시하지 못했어요. 나중에 다시 시도해 주세요.",
                    "投稿できませんでした。後でもう一度お試しください。"),
    "GAME_OVER": ("Game over", "Игра окончена", "게임 오버", "ゲームオーバー"),
    "NEW_HIGHSCORE": ("New record!", "Новый рекорд!", "신기록!", "新記録!"),
    "HIGHSCORE": ("Best:", "Рекорд:", "최고:", "ベスト:"),
    "TOTAL_SCORE": ("Total", "Всего", "합계", "合計"),
    "CURRENT_SCORE": ("Level", "Уровень", "레벨", "レベル"),
    "EXIT_TO_MENU": ("Exit to menu", "В меню", "메뉴로", "メニューへ"),
    "RESUME": ("Resume", "Продолжить", "계속하기", "つづける"),
    "ENDLESS_LABLE": ("Endless", "Без конца", "무한 모드", "エンドレス"),
    "MOVE_LABLE": ("20 moves", "20 ходов", "20수", "20手"),
    "NO_LIMITES": ("No timer, no end.\nYour score is kept.", "Ни таймера, ни конца.\nСчёт сохраняется.",
                   "타이머도 끝도 없어요.\n점수는 저장돼요.", "時間制限も終わりもなし。\nスコアは保存されます。"),
    "MOVE_DESCRIPTION": ("Twenty moves.\nMake each one count.", "Двадцать ходов.\nКаждый на счету.",
                         "스무 번의 기회.\n한 수 한 수 소중히.", "20手だけ。\n一手一手を大切に。"),
    "NEED_SCORE": ("Next stage in", "До этапа:", "다음까지", "次まで"),
    "NEW_STAGE": ("New stage open!", "Новый этап открыт!", "새 스테이지 오픈!", "新ステージ解放!"),

    "GAME_DESIGNERS": ("Game design", "Геймдизайн", "게임 디자인", "ゲームデザイン"),
    "PROGRAMMERS": ("Programming", "Программисты", "프로그래밍", "プログラム"),
    "ART_DESIGNER": ("Art", "Графика", "아트", "アート"),
    "CREDITS_PERSON_1": ("Mira Kovalenko", "Мира Коваленко", "미라 코발렌코", "ミラ・コヴァレンコ"),
    "CREDITS_PERSON_2": ("Tomas Reyes", "Томас Рейес", "토마스 레예스", "トマス・レジェス"),
    "CREDITS_PERSON_3": ("Anya Petrova", "Аня Петрова", "아냐 페트로바", "アーニャ・ペトロワ"),
    "CREDITS_PERSON_4": ("Kenji Morita", "Кэндзи Морита", "모리타 켄지", "森田 健二"),
    "REVIEW": ("Rate us", "Оценить", "평가하기", "評価する"),
    "FOLLOW_US": ("Follow us", "Мы в сети", "팔로우하기", "フォローする"),

    # posted to the social networks: %1 is the score, @quorvel our handle
    # (these go into form bodies unencoded, so no ampersand, plus or percent)
    # posted with the score in place of %1; the Russian texts name the score
    # ("счёт") rather than count points, so no number needs a plural ending
    "SHARE_1": ("I scored %1 points in Quorvel! Can you beat me? @quorvel",
                "Мой счёт в Quorvel: %1! Сможешь больше? @quorvel",
                "Quorvel에서 %1점을 기록했어요! 저를 이길 수 있나요? @quorvel",
                "Quorvelで%1点を獲得! 超えられるかな? @quorvel"),
    "SHARE_2": ("%1 points of glowing chains in Quorvel @quorvel",
                "Светящиеся цепочки Quorvel: мой счёт %1 @quorvel",
                "Quorvel에서 빛나는 체인으로 %1점! @quorvel",
                "Quorvelで光るチェーン、%1点! @quorvel"),
    "SHARE_3": ("A fresh run, %1 points. Your turn! @quorvel",
                "Новый забег, счёт %1. Твой ход! @quorvel",
                "새 기록 %1점. 이제 당신 차례! @quorvel",
                "新しい記録は%1点。次はキミの番! @quorvel"),
    "SHARE_4": ("My chains just made %1 points in Quorvel @quorvel",
                "Мои цепочки в Quorvel набрали %1, а твои? @quorvel",
                "제 체인이 Quorvel에서 %1점을 만들었어요 @quorvel",
                "私のチェーンがQuorvelで%1点に! @quorvel"),
    "SHARE_5": ("Quorvel: %1 points and counting @quorvel",
                "Quorvel: счёт %1, и это не предел @quorvel",
                "Quorvel: %1점, 아직 끝나지 않았어요 @quorvel",
                "Quorvel: %1点、まだまだ伸びる! @quorvel"),
    "G_DESCRIPTION": ("Slide through glowing shapes, build long chains and set off boosts.",
                      "Соединяй светящиеся фигуры в длинные цепочки и взрывай бонусы.",
                      "빛나는 도형을 길게 이어 체인을 만들고 부스터를 터뜨리세요.",
                      "光る図形を長くつなげて、ブーストを炸裂させよう。"),

    # the two comfort settings among the menu's settings, two short lines each
    "REDUCED_MOTION": ("Less\nmotion", "Меньше\nдвижения", "움직임\n줄이기", "動きを\n減らす"),
    "LARGE_TEXT": ("Large\ntext", "Крупный\nтекст", "큰\n글씨", "大きな\n文字"),

    # the achievements and best-scores pages
    "ACHIEVEMENTS": ("Achievements", "Достижения", "업적", "実績"),
    "BEST_SCORES": ("Best scores", "Рекорды", "최고 기록", "ベストスコア"),
    "TAP_TO_CLOSE": ("Tap to close", "Коснитесь, чтобы закрыть", "탭하면 닫혀요", "タップで閉じる"),
    "ACH_UNLOCKED": ("Unlocked", "Получено", "달성", "達成"),
    "STAGE": ("Stage", "Этап", "스테이지", "ステージ"),

    # achievement names, one line each beside their progress; the three score
    # achievements are shown once per endless mode, after the mode's name
    "ACH_CHAIN_15": ("Chain of 15", "Цепочка из 15", "15개 연결", "15個つなぎ"),
    "ACH_CHAIN_30": ("Chain of 30", "Цепочка из 30", "30개 연결", "30個つなぎ"),
    "ACH_FIVE_TRIPLES": ("Five triples in a row", "Пять троек подряд", "3개 연결 5연속",
                         "3個つなぎ5連続"),
    "ACH_FAST_CHAINS": ("Quick hands", "Быстрые руки", "빠른 손", "早業"),
    "ACH_KIND_SEQUENCE": ("Shapes in order", "Фигуры по порядку", "순서대로 모양", "形の順番"),
    "ACH_SAME_KIND_RUN": ("200 of one shape", "200 одинаковых фигур", "같은 모양 200개",
                          "同じ形を200個"),
    "ACH_POINTS_RUN": ("Points streak", "Серия очков", "점수 행진", "得点ラッシュ"),
    "ACH_QUICK_MASTER": ("Speed master", "Мастер скорости", "스피드 마스터", "スピードマスター"),
    "ACH_WHOLE_BOARD": ("Clean sweep", "Чистое поле", "싹쓸이", "全消し"),
    "ACH_STEP_PATH": ("Staircase", "Лесенка", "계단", "階段"),
    "ACH_BOOSTS_5": ("5 boosts at once", "5 бонусов разом", "부스터 5개 동시에",
                     "ブースト5個同時"),
    "ACH_BOOSTS_10": ("10 boosts at once", "10 бонусов разом", "부스터 10개 동시에",
                      "ブースト10個同時"),
    "ACH_BOOSTS_20": ("20 boosts at once", "20 бонусов разом", "부스터 20개 동시에",
                      "ブースト20個同時"),
    "ACH_COINS_IN_GAME": ("50 coins in one game", "50 монет за игру", "한 게임에 코인 50개",
                          "1ゲームでコイン50枚"),
    "ACH_BONUS_USER": ("Hints and shuffles", "Подсказки и перемешивания", "힌트와 섞기",
                       "ヒントとシャッフル"),
    "ACH_GAMES_IN_DAY": ("50 games in a day", "50 игр за день", "하루에 50게임", "1日50ゲーム"),
    "ACH_BOOSTS_USED": ("Boosts fired", "Сработавшие бонусы", "터뜨린 부스터", "使ったブースト"),
    "ACH_COINS_COLLECTED": ("Coins collected", "Собранные монеты", "모은 코인", "集めたコイン"),
    "ACH_ELEMENTS_REMOVED": ("Shapes removed", "Убранные фигуры", "없앤 모양", "消した形"),
    "ACH_LEVELS_COMPLETED": ("Levels completed", "Пройденные уровни", "완료한 레벨",
                             "クリアしたレベル"),
    "ACH_GAMES_FINISHED": ("Games played", "Сыгранные игры", "플레이한 게임", "プレイしたゲーム"),
    "ACH_NIGHT_GAMES": ("Night games", "Ночные игры", "밤의 게임", "夜のゲーム"),
    "ACH_SCORE_100K": ("100,000 points", "100 000 очков", "10만 점", "10万点"),
    "ACH_SCORE_1M": ("1,000,000 points", "1 000 000 очков", "100만 점", "100万点"),
    "ACH_SCORE_10M": ("10,000,000 points", "10 000 000 очков", "1000만 점", "1000万点"),
}

# the 35 phrases of the level end, one list per language
HAPPY = {
    "en": ["Great!", "Awesome!", "Brilliant!", "Superb!", "Fantastic!", "Well done!",
           "Excellent!", "Amazing!", "Wonderful!", "Nice one!", "Outstanding!", "Splendid!",
           "Marvellous!", "Bravo!", "Top notch!", "Stunning!", "Impressive!", "Magnificent!",
           "Perfect!", "Super!", "Incredible!", "Sweet!", "Terrific!", "Nailed it!", "Spot on!",
           "Keep going!", "On fire!", "Unstoppable!", "Legendary!", "Dazzling!", "Radiant!",
           "Electric!", "Sparkling!", "Glorious!", "Phenomenal!"],
    "ru": ["Отлично!", "Великолепно!", "Потрясающе!", "Супер!", "Здорово!", "Блестяще!",
           "Прекрасно!", "Браво!", "Молодец!", "Класс!", "Невероятно!", "Шикарно!",
           "Превосходно!", "Изумительно!", "Чудесно!", "Так держать!", "Восхитительно!",
           "Идеально!", "Мастерски!", "В точку!", "Огонь!", "Красота!", "Мощно!",
           "Впечатляет!", "Феноменально!", "Волшебно!", "Ярко!", "Лихо!", "Точно в цель!",
           "Неудержимо!", "Легендарно!", "Сияешь!", "Бесподобно!", "Грандиозно!", "Зажигаешь!"],
    "ko": ["멋져요!", "훌륭해요!", "최고예요!", "대단해요!", "완벽해요!", "놀라워요!", "굉장해요!",
           "잘했어요!", "환상적이에요!", "브라보!", "끝내줘요!", "짱이에요!", "멋진 솜씨!",
           "눈부셔요!", "천재인가요?", "계속 가요!", "불타오르네요!", "막을 수 없어요!",
           "전설이에요!", "빛나요!", "짜릿해요!", "기가 막혀요!", "대박!", "정확해요!",
           "감탄했어요!", "근사해요!", "깔끔해요!", "신나요!", "엄청나요!", "화려해요!",
           "반짝반짝!", "최상급!", "명중!", "예술이에요!", "거침없어요!"],
    "jp": ["すごい!", "最高!", "お見事!", "素晴らしい!", "完璧!", "ナイス!", "やったね!",
           "天才!", "ブラボー!", "見事!", "絶好調!", "快調!", "華麗!", "圧巻!", "神業!",
           "きらきら!", "ばっちり!", "さすが!", "上出来!", "驚き!", "止まらない!", "伝説!",
           "輝いてる!", "痛快!", "爽快!", "鮮やか!", "名人!", "達人!", "抜群!", "会心!",
           "感動!", "最強!", "見事な腕前!", "大成功!", "その調子!"],
}

NAMES = {"en": "English", "ru": "Russian", "ko": "Korean", "jp": "Japanese"}
