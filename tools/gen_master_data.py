#!/usr/bin/env python3
"""Writes the master CSV files of the package (assets/data) and the two sound lists.

    tools/gen_master_data.py [--out ASSETS_DIR] [--check]

With the default ASSETS_DIR it also writes tools/art/manifest/startup.csv, the placeholder-art
manifest of the pictures these tables name (run tools/art/regen.sh afterwards).

The numbers come from the formulas below; --check also runs a rough climb of the first party
(level growth only, no equipment, treasures or class levels) and prints how far it gets, which is
what the monster and experience constants were tuned with.

Standard library only. Output is deterministic: run it again and commit the result.
"""

import argparse
import math
import os
import random
import sys

# ---------------------------------------------------------------------------------------------
# Characters
# ---------------------------------------------------------------------------------------------

# weaponType: 0 sword, 1 staff, 2 spear, 3 bow.
# (name, weaponType, hp, mp, attack, deffence, attackSpeed)
CHARACTERS = [
    ("アルス", 0, 160, 30, 52, 30, 3.0),
    ("リーナ", 2, 130, 25, 58, 22, 3.2),
    ("ミルフィ", 1, 110, 80, 44, 18, 2.8),
    ("ガルド", 0, 190, 20, 50, 38, 3.4),
    ("セシル", 3, 115, 35, 46, 20, 2.4),
    ("ノエル", 1, 105, 90, 42, 17, 2.7),
    ("ライガ", 2, 140, 25, 62, 24, 3.3),
    ("シオン", 3, 120, 40, 49, 21, 2.3),
    ("エルザ", 0, 170, 35, 56, 33, 3.0),
    ("フィオナ", 1, 112, 95, 46, 19, 2.7),
    ("ザック", 2, 150, 25, 66, 25, 3.4),
    ("ユウリ", 3, 122, 45, 52, 22, 2.2),
    ("クロード", 0, 180, 40, 60, 36, 3.0),
    ("ルナ", 1, 118, 100, 49, 20, 2.6),
    ("バルト", 2, 160, 30, 70, 27, 3.3),
    ("ティナ", 3, 128, 50, 55, 23, 2.2),
    ("レオン", 0, 190, 45, 64, 38, 2.9),
    ("アイリス", 1, 124, 110, 52, 21, 2.6),
    ("ゴウ", 2, 170, 30, 75, 28, 3.2),
    ("カノン", 3, 134, 55, 58, 24, 2.1),
    ("ヴァイス", 0, 200, 50, 68, 40, 2.9),
    ("ソフィア", 1, 130, 120, 55, 22, 2.5),
    ("ジーク", 2, 180, 35, 80, 30, 3.1),
    ("ハル", 3, 140, 60, 62, 25, 2.0),
    ("オルガ", 0, 215, 50, 72, 43, 2.9),
    ("メイ", 1, 138, 130, 58, 23, 2.5),
    ("ダイン", 2, 190, 40, 85, 32, 3.1),
    ("リン", 3, 148, 65, 66, 27, 2.0),
    ("グレン", 0, 230, 55, 78, 46, 2.8),
    # 29-34: hidden until unlocked.
    ("アマテラス", 1, 170, 160, 72, 30, 2.3),
    ("スサノオ", 0, 260, 60, 92, 52, 2.7),
    ("ツクヨミ", 3, 175, 90, 80, 32, 1.8),
    ("ヤマト", 2, 230, 50, 100, 40, 2.9),
    ("カグヤ", 1, 180, 170, 76, 32, 2.3),
    ("ヨミ", 3, 185, 95, 86, 34, 1.8),
]


def character_rows():
    rows = []
    for no, (name, wtype, hp, mp, atk, dfc, spd) in enumerate(CHARACTERS):
        if no < 3:
            cost, rank = 0, 0
        elif no < 29:
            # Spheres to release: grows by a third per character.
            cost = int(round(100 * 1.33 ** (no - 3), -1))
            rank = min(100, (no - 3) * 4)
        else:
            cost = int(round(500000 * 1.5 ** (no - 29), -3))
            rank = 100
        rows.append([no, name, hp, mp, atk, dfc, f"{spd:.1f}", wtype, no, no, cost, rank])
    return ["no", "name", "hp", "mp", "attack", "deffence", "attackSpeed", "weaponType", "weaponNo",
            "armorNo", "releaseCost", "releaseRank"], rows


# ---------------------------------------------------------------------------------------------
# Monsters
# ---------------------------------------------------------------------------------------------

# Ordinary monsters by rank (0-14). Numbers 0-53 hold ranks 0-6, 54-56 the training monsters of
# the first tutorial (TUTORIAL_RANK), 57-117 ranks 7-14.
ORDINARY = {
    0: ["スライム", "オオネズミ", "コウモリ", "ツノウサギ", "おばけキノコ", "ミミズク", "ゴブリン", "グリーンワーム"],
    1: ["ブルースライム", "ジャイアントアント", "ワイルドドッグ", "スケルトン", "ポイズントード", "インプ", "ホブゴブリン", "マンドラゴラ"],
    2: ["レッドスライム", "キラービー", "コボルト", "ゾンビ", "ウッドゴーレム", "ハーピー", "オーク", "リザードマン"],
    3: ["メタルスライム", "ヘルハウンド", "ゴースト", "ジャイアントスパイダー", "マミー", "ガーゴイル", "オーガ", "ワーウルフ"],
    4: ["クレイゴーレム", "バジリスク", "ダークエルフ", "スケルトンナイト", "サハギン", "トロール", "ウィスプ", "コカトリス"],
    5: ["ストーンゴーレム", "ラミア", "ワイト", "ブラックドッグ", "マーマン", "サイクロプス", "ファイアバット", "シャドウ"],
    6: ["アイアンゴーレム", "メデューサ", "レイス", "オーガメイジ", "トレント", "ミミック"],
    7: ["ヘルナイト", "サラマンダー", "ダークスライム", "ミノタウロス兵", "グール", "ウンディーネ", "ワイバーン幼体"],
    8: ["シルフ", "フレイムゴーレム", "ブラッドバット", "デスナイト", "キマイラ幼体", "ナーガ", "アークデーモン", "ヒポグリフ"],
    9: ["アイスゴーレム", "ダークナイト", "ヴァンパイア", "マンティコア", "セイレーン", "グレーターデーモン", "エルダーリッチ", "サンドワーム"],
    10: ["ミスリルゴーレム", "ブラックドラゴン幼体", "イフリート", "デスサイズ", "スフィンクス", "ジャイアントクラブ", "ゴルゴン", "ナイトメア"],
    11: ["フロストジャイアント", "ヘルフレイム", "ボーンドラゴン", "ロックバード", "ダークプリースト", "ヒュージスライム", "バンシー", "ギガンテス"],
    12: ["グリーンドラゴン", "カオスナイト", "ジン", "ファイアジャイアント", "レッサーフェニックス", "デスワーム", "アビスアイ"],
    13: ["ブルードラゴン", "ダークタイタン", "ソウルイーター", "ストームジャイアント", "エンシェントゴーレム", "ダークフェアリー", "デーモンロード"],
    14: ["レッドドラゴン", "ブラックドラゴン", "ホワイトドラゴン", "カオスビースト", "エルダードラゴン", "ヘルロード", "アビスナイト", "ドラゴンゾンビ"],
}
TUTORIAL = ["訓練用カカシ", "訓練用スライム", "訓練用ゴーレム"]
# The first sortie meets the training monsters at level + 40 (41-45) with the level-1 party, and
# they are meant to win: two blows fell any member of that party even from a cursed monster
# (-20 % attack) on a covered member (+30 % defence), and the party's hits take only a few points
# off them, so the party is wiped some seconds after the walk-in. They attack a little apart so
# that the player sees the blows land. Rank 14 keeps them out of every floor below 240; above it
# they are a rare, hard-hitting pick.
TUTORIAL_RANK = 14
# (hp, attack, deffence, attackSpeed) per training monster; exp as a rank-14 monster's, doubled.
TUTORIAL_STATS = [(320, 200, 72, 4.4), (300, 215, 70, 4.8), (340, 190, 75, 5.2)]
BOSSES = ["ゴブリンキング", "オークロード", "ミノタウロス", "キマイラ", "ヒュドラ", "グリフォン", "リッチ", "ベヒモス",
          "ワイバーン", "クラーケン", "デュラハン", "ケルベロス", "フェンリル", "バハムート", "ヨルムンガンド"]
TEN_THOUSAND_BOSS = "深淵の魔王"
SPECIAL_BOSSES = ["黄金のスライム", "白銀のゴーレム", "紅蓮の竜王", "蒼氷の女王", "雷鳴の巨人", "漆黒の騎士", "翡翠の大蛇",
                  "冥府の番犬", "星喰らいの獣", "虚空の魔神", "千年樹の精", "砂塵の王", "深海の覇者", "天空の鷲獅子",
                  "業火の不死鳥", "時の番人", "夢幻の道化師", "鋼鉄の巨兵", "嘆きの亡霊王"]
HUNDRED_THOUSAND_BOSS = "終焉の神"

# Stats of an ordinary monster of rank r before the floor scaling (hp and attack grow by these
# factors per rank; defence stays low so that a party's hits always land).
MON_HP0, MON_HP_G = 34.0, 1.115
MON_ATK0, MON_ATK_G = 30.0, 1.095
MON_DEF0, MON_DEF_G = 6.0, 1.10
MON_EXP0, MON_EXP_G = 6.0, 1.12


def monster_rows():
    rnd = random.Random(20240501)
    by_no = {}

    def ordinary(no, name, rank, tutorial=None):
        jitter = lambda: rnd.uniform(0.9, 1.1)
        hp = MON_HP0 * MON_HP_G ** rank * jitter()
        atk = MON_ATK0 * MON_ATK_G ** rank * jitter()
        dfc = MON_DEF0 * MON_DEF_G ** rank * jitter()
        spd = rnd.choice([3.4, 3.6, 3.8, 4.0, 4.2])
        exp = MON_EXP0 * MON_EXP_G ** rank
        if tutorial is not None:
            hp, atk, dfc, spd = TUTORIAL_STATS[tutorial]
            exp = 2 * MON_EXP0 * MON_EXP_G ** TUTORIAL_RANK
        by_no[no] = [no, name, f"monster_{no}.png", rank, int(hp), int(rank * 3 + 5), int(atk), int(dfc),
                     f"{spd:.1f}", int(round(exp))]

    no = 0
    for rank in range(0, 7):
        for name in ORDINARY[rank]:
            ordinary(no, name, rank)
            no += 1
    assert no == 54, no
    for k, name in enumerate(TUTORIAL):
        ordinary(no, name, TUTORIAL_RANK, tutorial=k)
        no += 1
    for rank in range(7, 15):
        for name in ORDINARY[rank]:
            ordinary(no, name, rank)
            no += 1
    assert no == 118, no

    # The 15 bosses of the 20th floors, in cycle order: 118 on floor 20, 132 on floor 300.
    for i, name in enumerate(BOSSES):
        g = 1.07 ** i
        by_no[118 + i] = [118 + i, name, f"monster_{118 + i}.png", 15 + i, int(260 * g), 30 + 5 * i,
                          int(32 * g), int(10 * g), "4.0", int(60 * g)]
    by_no[133] = [133, TEN_THOUSAND_BOSS, "monster_133.png", 40, 2400, 300, 180, 60, "3.6", 1500]
    for i, name in enumerate(SPECIAL_BOSSES):
        g = 1.04 ** i
        by_no[134 + i] = [134 + i, name, f"monster_{134 + i}.png", 50, int(900 * g), 200, int(90 * g),
                          int(30 * g), "3.8", int(800 * g)]
    by_no[153] = [153, HUNDRED_THOUSAND_BOSS, "monster_153.png", 60, 6000, 999, 300, 120, "3.4", 5000]

    header = ["no", "name", "file", "rank", "hp", "mp", "attack", "deffence", "attackSpeed", "exp"]
    return header, [by_no[n] for n in range(154)]


# ---------------------------------------------------------------------------------------------
# Treasures
# ---------------------------------------------------------------------------------------------

# Effect kinds 0-15 (the battle's treasure effects), with a name stem and a description.
HIHOU_KINDS = [
    ("生命", "パーティの最大HPが上がる"),
    ("剛力", "武器の攻撃力が上がる"),
    ("守護", "防具の防御力が上がる"),
    ("黄金", "獲得ゴールドが増える"),
    ("叡智", "獲得経験値が増える"),
    ("剣聖", "剣の攻撃力が上がる"),
    ("魔導", "杖の攻撃力が上がる"),
    ("槍聖", "槍の攻撃力が上がる"),
    ("弓聖", "弓の攻撃力が上がる"),
    ("安息", "退避中の回復量が上がる"),
    ("闘気", "タメの効果が上がる"),
    ("献身", "援護の効果が上がる"),
    ("慈愛", "回復の効果が上がる"),
    ("怨念", "呪いの効果が上がる"),
    ("猛毒", "毒の効果が上がる"),
    ("再生", "微回復の効果が上がる"),
]
HIHOU_RANK_NAMES = ["の指輪", "の首飾り", "の宝玉", "の聖杯", "の神器"]
HIHOU_BASE_EFFECT = [5, 8, 12, 16, 20]
HIHOU_NEED_CUBE = [300, 600, 1200, 2500, 5000]


def hihou_rows():
    rows = []
    for rank in range(5):
        for kind, (stem, desc) in enumerate(HIHOU_KINDS):
            no = rank * 16 + kind
            rows.append([no, stem + HIHOU_RANK_NAMES[rank], f"hihou_{no}.png", kind, kind % 3, desc,
                         HIHOU_BASE_EFFECT[rank], HIHOU_NEED_CUBE[rank], rank])
    return ["no", "name", "fileName", "type", "needKbn", "discript", "baseEffect", "needCube", "rank"], rows


STORY_HIHOU = [
    ("魔法陣の鍵", "村の魔法陣が使えるようになる", "物語の中で手に入る"),
    ("加速の砂時計", "戦闘中に画面をタップすると行動が早まる", "物語の中で手に入る"),
    ("疾風の羽根", "戦闘速度を4倍にできるようになる", "物語の中で手に入る"),
    ("英雄の証", "レベルの上限が9999になる", "8000階のボスを倒すと手に入る"),
]


def story_hihou_rows():
    rows = []
    for no, (name, desc, noget) in enumerate(STORY_HIHOU):
        rows.append([no, name, f"story_hihou_{no}.png", 100 + no, 0, desc, 0, 0, 0, noget])
    return ["no", "name", "fileName", "type", "needKbn", "discript", "baseEffect", "needCube", "rank",
            "noGetDiscript"], rows


# ---------------------------------------------------------------------------------------------
# Party skills
# ---------------------------------------------------------------------------------------------

# type: 0 damage every enemy, 1 heal, 2 ATK up, 3 DEF up, 4 max HP up, 5 shorter waits,
# 6 more gold, 7 more experience.
SKILL_TYPES = [
    # (name stem, description, effect no, sound, base per, per step, time, effect time)
    (["ファイアボール", "サンダーボルト", "ブリザード", "メテオ", "ジャッジメント", "ラグナロク"],
     "敵全体に攻撃力合計の{p}%のダメージ", 39, "hissatu", 60, 40, 45, 0),
    (["ヒール", "ハイヒール", "リカバー", "ヒーリングサークル", "リザレクション", "エリクシル"],
     "味方全体のHPを最大HPの{p}%回復", 13, "kaihuku", 25, 12, 50, 0),
    (["パワーアップ", "ブレイブ", "ウォークライ", "バーサーク", "ゴッドハンド", "覇王の咆哮"],
     "味方全体の攻撃力を{p}%上げる({t}秒)", 5, "hojo", 15, 10, 60, 20),
    (["プロテクト", "ガード", "アイアンウォール", "鉄壁", "聖なる盾", "絶対防御"],
     "味方全体の防御力を{p}%上げる({t}秒)", 54, "hojo", 15, 10, 60, 20),
    (["ライフアップ", "バイタリティ", "生命の息吹", "大地の加護"],
     "味方全体の最大HPを{p}%上げる({t}秒)", 9, "shine1", 15, 10, 70, 30),
    (["ヘイスト", "クイック", "アクセル", "神速", "時の加速", "光速"],
     "味方全体の待ち時間を{p}%短くする({t}秒)", 12, "kotai", 10, 6, 70, 20),
    (["金運", "商売繁盛", "黄金の雨", "富の招来", "錬金術", "ミダスの手"],
     "獲得ゴールドが{p}%増える({t}秒)", 53, "shine1", 20, 20, 120, 60),
    (["修行", "鍛錬", "英知", "悟り", "賢者の教え", "神の啓示"],
     "獲得経験値が{p}%増える({t}秒)", 53, "shine1", 20, 20, 120, 60),
]


def skill_rows():
    rows = []
    no = 0
    for stype, (names, desc, effect, se, per0, per_step, time0, etime0) in enumerate(SKILL_TYPES):
        for step, name in enumerate(names):
            rank = min(4, step * 5 // len(names))
            per = per0 + per_step * step
            time = time0 + 10 * step
            etime = etime0 + (5 * step if etime0 else 0)
            text = desc.format(p=per, t=etime)
            need_cube = [0, 300, 800, 2000, 5000][rank]
            need_coin = [0, 100, 300, 800, 2000][rank]
            rows.append([name, no, text, time, stype, f"skill_icon_{no}.png", per, etime, need_cube, need_coin,
                         rank, effect, se, stype * 10 + step])
            no += 1
    assert no == 46, no
    return ["name", "no", "discription", "time", "type", "fileName", "effectPer", "effectTime", "needCube",
            "needKoryuCoin", "rank", "effect", "semusic", "order"], rows


# ---------------------------------------------------------------------------------------------
# Order actions
# ---------------------------------------------------------------------------------------------

ORDER_ACTIONS = [
    ("攻撃", "対象に通常攻撃を行う", 2),
    ("必殺", "HPを消費して強力な一撃を放つ", 2),
    ("タメ", "力をためて次の攻撃を強化する", 0),
    ("援護", "味方の防御を助ける", 1),
    ("回復", "味方のHPを回復する", 1),
    ("挑発", "敵を引きつけて攻撃を受け持つ", 2),
    ("退避", "戦線を離れてHPを回復する", 0),
    ("呪い", "敵の攻撃力と防御力を下げる", 2),
    ("毒", "敵に毒を与えて継続的にダメージを与える", 2),
    ("微回復", "味方のHPを少しずつ回復させる", 1),
    ("自爆", "自分のHPと引き換えに大ダメージを与える", 2),
    ("加速", "味方の次の行動を早める", 1),
    ("防御", "防御を固めて受けるダメージを減らす", 0),
    ("反撃", "攻撃を受けると反撃する構えをとる", 0),
]


def order_action_rows():
    return ["no", "name", "discript", "target"], [[n, a, d, t] for n, (a, d, t) in enumerate(ORDER_ACTIONS)]


# ---------------------------------------------------------------------------------------------
# Experience curve and guild ranks
# ---------------------------------------------------------------------------------------------

def need_exp(lv):
    """Experience from level lv to lv + 1 (lv 1-999)."""
    return int(round(20 + 12 * lv + 0.06 * lv * lv))


def lv_rows():
    rows = [[0, 0]] + [[lv, need_exp(lv)] for lv in range(1, 1000)]
    return ["lv", "needexp"], rows


def office_rank_rows():
    # Stock (in millions) a guild needs for rank r (1-100); below the first step it has rank 0.
    return ["officerank", "needStock"], [[r, int(round(r ** 2.5))] for r in range(1, 101)]


# ---------------------------------------------------------------------------------------------
# Soul ranks
# ---------------------------------------------------------------------------------------------

# Points the game's own numbers fix: the treasure awakening asks 4,114 souls for rank 40, 71,795 for
# 70 and 1,252,783 for 100, and the exchange hub calls 10,672 souls rank 50.
SOUL_RANK_POINTS = [(40, 4114), (50, 10672), (70, 71795), (100, 1252783)]
SOUL_TOP_RANK = 999
INT32_MAX = 2 ** 31 - 1


def reincarnation_souls(floor):
    """Base souls of a reincarnation from this floor (the game's soul formula)."""
    return int(floor * ((floor - 100) / 100 + 1)) + 5 * floor


# A long game: a player past the last floor (10000) who reincarnates there with the full soul bonuses
# (soul key +50 %, ten soul incenses +50 %), one hundred times.
LONG_GAME_SOULS = 100 * int(reincarnation_souls(10000) * 2.0)


def need_soul(rank):
    """Souls soul rank `rank` needs.

    Between the fixed points the need grows geometrically, by about 10 % a rank, which is the
    growth the four points themselves show (each segment is exact at both its ends). Below rank 40
    and above rank 100 it grows with the square of the rank: a reincarnation's souls grow with the
    square of the floor reached, so each rank there asks for a similar step of climbing. The square
    keeps rank 999 (about 125 million) well inside 32 bits and within a long game's souls, and rank
    400 (about 20 million) within a tenth of it.
    """
    (r0, s0), (r1, _) = SOUL_RANK_POINTS[0], SOUL_RANK_POINTS[-1]
    if rank <= r0:
        return int(round(s0 * (rank / r0) ** 2))
    if rank >= r1:
        return int(round(SOUL_RANK_POINTS[-1][1] * (rank / r1) ** 2))
    for (ra, sa), (rb, sb) in zip(SOUL_RANK_POINTS, SOUL_RANK_POINTS[1:]):
        if ra <= rank <= rb:
            return int(round(sa * (sb / sa) ** ((rank - ra) / (rb - ra))))
    raise AssertionError(rank)


def soul_rank_rows():
    need = [need_soul(r) for r in range(SOUL_TOP_RANK + 1)]
    for rank, souls in SOUL_RANK_POINTS:
        assert need[rank] == souls, (rank, need[rank])
    assert all(a < b for a, b in zip(need, need[1:])), "soul ranks must rise"
    assert need[-1] <= INT32_MAX
    assert need[400] * 10 <= LONG_GAME_SOULS and need[SOUL_TOP_RANK] <= LONG_GAME_SOULS
    return ["soulRank", "needSoul"], [[r, n] for r, n in enumerate(need)]


# ---------------------------------------------------------------------------------------------
# Sound lists
# ---------------------------------------------------------------------------------------------

SOUND_EFFECTS = ["commonSe", "sword", "tue", "yari", "yumi", "hissatu", "kaihuku", "jibaku", "kotai", "tameru",
                 "engo", "tyohatu", "taihi", "norou", "dokubari", "hojo", "shine1", "lvup", "enemyDie",
                 "blackAttackSe", "treasureBox", "rein", "drillsuc", "drillfail", "gatyaStart", "soritaireSe",
                 "dispRank"]
BACKGROUND_MUSIC = ["home", "opning", "ending", "battle1", "battle2", "battle3", "battle4", "boss1", "boss2",
                    "boss3", "drill", "ranking"]


# ---------------------------------------------------------------------------------------------
# A rough climb (for tuning; --check)
# ---------------------------------------------------------------------------------------------

def chara_stats(c, lv):
    name, wtype, hp, mp, atk, dfc, spd = c
    h = lv - 999 if lv >= 1000 else 0
    u = lv / 100 + h / 100 + 1
    return {"hp": int(hp * u), "atk": int(atk * u), "def": int(dfc * u), "spd": spd}


def monster_stats(row, lv, floor):
    hp, atk, dfc, spd, exp = row[4], row[6], row[7], float(row[8]), row[9]
    l = lv / 100 + 1
    b = (floor // 300) * 30 + ((floor - 1) // 10000) * 900 + (floor // 100000) * 5000
    return {"hp": int((hp + b) * l), "atk": int((atk + b) * l), "def": int((dfc + b) * l), "spd": spd,
            "exp": int(exp * l)}


def calc_damage(atk, dfc):
    return max(1, int(atk / 2) - int(dfc / 4) + int(atk / 40))


def pick_enemies(monsters, floor, rnd):
    b = max(1, min(floor // 10, 9999))
    top = b + 5 if b < 9994 else 9999
    cap = min(floor // 20 + 2, 14)
    eligible = [m for m in monsters[:118] if m[3] <= cap]
    picks = [eligible[rnd.randrange(154) % len(eligible)] for _ in range(3)]
    levels = [b + rnd.randrange(top - b) if top > b else b for _ in range(3)]
    boss = floor % 20 == 0
    if boss:
        picks[1] = monsters[(floor // 20 - 1) % 15 + 118] if floor <= 10000 else monsters[133]
        levels[1] = min(levels[1] + 20, 9999)
    return [monster_stats(p, l, floor) for p, l in zip(picks, levels)], boss


def fight(party, enemies, boss, rnd):
    """One floor at speed 1. Party members carry hp; returns (won, frames, kills)."""
    gauges = [int(m["spd"] * 60) for m in party]
    egauges = [int(e["spd"] * 60) for e in enemies]
    ehp = [e["hp"] for e in enemies]
    kills = [0, 0, 0]
    for frame in range(60 * 600):
        for i, m in enumerate(party):
            gauges[i] -= 1
            if gauges[i] >= 0:
                continue
            gauges[i] = int(m["spd"] * 60)
            if m["st"] == 1:
                m["cur"] = min(m["hp"], m["cur"] + max(10, int(m["hp"] * 0.1)))
                if m["cur"] == m["hp"]:
                    m["st"] = 0
                continue
            alive = [j for j in range(3) if ehp[j] > 0]
            if not alive:
                break
            t = alive[0]
            ehp[t] -= calc_damage(m["atk"], enemies[t]["def"])
            if ehp[t] <= 0:
                kills[i] += 1
        if all(h <= 0 for h in ehp):
            return True, frame, kills
        for j, e in enumerate(enemies):
            if ehp[j] <= 0:
                continue
            egauges[j] -= 1
            if egauges[j] >= 0:
                continue
            egauges[j] = int(e["spd"] * 60)
            fighting = [i for i in range(3) if party[i]["st"] == 0]
            if not fighting:
                continue
            targets = fighting if (boss and j == 1) else [rnd.choice(fighting)]
            for i in targets:
                m = party[i]
                m["cur"] -= calc_damage(e["atk"], m["def"])
                if m["cur"] <= 0:
                    m["cur"] = 0
                    m["st"] = 1
            if all(m["st"] != 0 for m in party):
                return False, frame, kills
    return False, 60 * 600, kills


def climb(monsters, hours, equip_per_floor=0.0):
    """Climbs from floor 1 with the first party; a wipe restarts the band. Returns progress."""
    rnd = random.Random(7)
    levels = [1, 1, 1]
    need = [need_exp(1)] * 3
    floor, best = 1, 1
    frames_total = 0
    party = None
    milestones = []
    next_mark = 60 * 60 * 10  # every 10 minutes of play
    while frames_total < hours * 3600 * 60:
        if party is None:
            party = []
            for k in range(3):
                s = chara_stats(CHARACTERS[k], levels[k])
                bonus = int(equip_per_floor * best)
                s["atk"] += bonus
                s["def"] += bonus // 2
                s.update(cur=s["hp"], st=0)
                party.append(s)
        enemies, boss = pick_enemies(monsters, floor, rnd)
        won, frames, kills = fight(party, enemies, boss, rnd)
        frames_total += frames + 60 * 4  # walk-ins and scroll
        if not won:
            floor = max(1, ((floor - 1) // 20) * 20 + 1 - (20 if (floor - 1) % 20 == 0 else 0))
            party = None
        else:
            g = sum(e["exp"] for e in enemies)
            if sum(kills) <= 2:
                kills[0] += 3 - sum(kills)
            for k in range(3):
                if party[k]["st"] != 0 or levels[k] >= 999:
                    continue
                need[k] -= int(g * 0.5 + g * 0.5 * kills[k])
                while need[k] <= 0 and levels[k] < 999:
                    levels[k] += 1
                    need[k] += need_exp(levels[k])
                    s = chara_stats(CHARACTERS[k], levels[k])
                    party[k].update(hp=s["hp"], atk=s["atk"], cur=s["hp"])
                    party[k]["def"] = s["def"]
            floor += 1
            best = max(best, floor)
        while frames_total >= next_mark:
            milestones.append((next_mark // 3600, best, list(levels)))
            next_mark += 60 * 60 * 10
    return milestones


# ---------------------------------------------------------------------------------------------
# Placeholder-art manifest of the pictures the tables name
# ---------------------------------------------------------------------------------------------

def art_manifest_rows():
    rows = []
    for no in range(154):
        big = no >= 118
        rows.append(["monster", f"monster_{no}.png", 160 if big else 100, 160 if big else 100,
                     "boss" if big else "monster"])
    for no in range(80):
        rows.append(["hihou", f"hihou_{no}.png", 64, 64, "treasure"])
    for no in range(4):
        rows.append(["hihou", f"story_hihou_{no}.png", 64, 64, "treasure"])
    for no in range(46):
        rows.append(["skill", f"skill_icon_{no}.png", 64, 64, "skill"])
    for no in range(35):
        # Frames of 50 x 75 in four rows (y 0, 75, 150, 225); the screens use rows y 0 and y 150.
        rows.append(["character", f"chara_{no}.png", 150, 300, "character"])
        rows.append(["character", f"chara_{no}_t.png", 100, 75, "character"])
    for no in range(35):
        rows.append(["weapon", f"weapon_{no}.png", 64, 64, "weapon"])
        rows.append(["armor", f"armor_{no}.png", 64, 64, "armor"])
    return ["dir", "name", "width", "height", "kind"], rows


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(",".join(header) + "\n")
        for r in rows:
            cells = [str(c) for c in r]
            for c in cells:
                if "," in c or "\n" in c:
                    raise SystemExit(f"{path}: a cell holds a comma or a line feed: {c!r}")
            f.write(",".join(cells) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_out = os.path.join(here, "..", "assets")
    ap.add_argument("--out", default=default_out, help="the package root")
    ap.add_argument("--check", action="store_true", help="also print a rough climb of the first party")
    args = ap.parse_args()

    data = os.path.join(args.out, "data")
    os.makedirs(data, exist_ok=True)
    mon_header, monsters = monster_rows()
    tables = {
        "charaData.csv": character_rows(),
        "monsterData.csv": (mon_header, monsters),
        "hihouData.csv": hihou_rows(),
        "storyHihouData.csv": story_hihou_rows(),
        "skillData.csv": skill_rows(),
        "orderActionData.csv": order_action_rows(),
        "lvData.csv": lv_rows(),
        "officeRank.csv": office_rank_rows(),
        "soulRank.csv": soul_rank_rows(),
        "music_se_file.csv": (["file"], [[n + ".mp3"] for n in SOUND_EFFECTS]),
        "music_bgm_file.csv": (["file"], [[n + ".mp3"] for n in BACKGROUND_MUSIC]),
    }
    for name, (header, rows) in tables.items():
        write_csv(os.path.join(data, name), header, rows)
    print(f"wrote {len(tables)} files to {os.path.normpath(data)}")
    manifest = os.path.join(here, "art", "manifest", "startup.csv")
    if os.path.samefile(args.out, default_out) and os.path.isdir(os.path.dirname(manifest)):
        write_csv(manifest, *art_manifest_rows())
        print(f"wrote {os.path.normpath(manifest)}")

    if args.check:
        for label, eq in (("level growth only", 0.0), ("with equipment (+0.15 ATK per floor reached)", 0.15)):
            print(f"climb, {label}: minutes -> best floor, levels")
            for minutes, best, lv in climb(monsters, 3, eq):
                print(f"  {minutes:4d} min  floor {best:5d}  lv {lv}")


if __name__ == "__main__":
    sys.exit(main())
