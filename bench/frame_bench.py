#!/usr/bin/env python3
"""Frame times, GPU load and memory of every screen of the game.

Each screen is replayed headless in a process of its own, with a real GL
context (the offscreen one): the scenario plays up to the screen, then the
runner draws timed frames of 1/60 s, each finished on the GPU (glFinish)
before the next. In the same process, right before, it draws frames of the
yardstick (one opaque quad over the whole canvas, the cheapest frame there
is), and every screen's times are given as ratios against it, so the figures
hold on a noisy machine; the ratio against the plain care scene stays too.
Frames that would show what the last one showed are skipped, as the window
skips them: `drawn` counts the others, and the draw calls and overdraw are
those frames' means.
Peak resident memory is the replay's own (getrusage of the child); the first
frame is from starting the process to the end of its first drawn frame.

  bench/frame_bench.py [--pomvale PATH] [--cores 0,1] [--frames N] [--only NAME,...]
"""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SCREENS = "pomvale.mainCont.screenBase"
TITLE = [{"wait": 3000}]
# Up to the film's play button, as a child plays the opening on a first start.
TO_FILM = TITLE + [{"click": f"{SCREENS}.firstScreen"}, {"wait": 12000},
                   {"click": f"{SCREENS}.firstScreen.startBott"}, {"wait": 600}]
FILM = TO_FILM + [{"click": f"{SCREENS}.videoScreen.playBotton"}, {"wait": 500}]
CHOICE = FILM + [{"click": [200, 200]}, {"wait": 2500}]
NICKNAME = CHOICE + [{"click": f"{SCREENS}.chooseAnimalScreen.mc.anim_1"}, {"wait": 300}]
NAMED = NICKNAME + [
    {"click": f"{SCREENS}.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
    {"type": "Léa"}, {"key": "Enter"}, {"wait": 1500}]
MAP = NAMED + [{"click": f"{SCREENS}.chooseAnimalScreen.mc.anim_1"}, {"wait": 3000}]
SHOP = MAP + [{"click": f"{SCREENS}.map.iconShop.bott"}, {"wait": 1000}]
# The first morning's greeting over the clock and its sky.
GREETING = MAP + [{"click": f"{SCREENS}.map.rancho_type_animal_is_hippo.bott"}, {"wait": 1500}]
CARE = MAP + [{"click": f"{SCREENS}.map.rancho_type_animal_is_hippo.bott"}, {"wait": 700},
              {"click": "pomvale.mainCont.infoPan.mc.bott"}, {"wait": 4000}]
# The same opening for a save that already has its animal.
AGAIN = TO_FILM + [{"click": f"{SCREENS}.videoScreen.playBotton"}, {"wait": 500},
                   {"click": [200, 200]}, {"wait": 2500},
                   {"click": f"{SCREENS}.chooseAnimalScreen.mc.anim_1"}, {"wait": 3000},
                   {"click": f"{SCREENS}.map.rancho_type_animal_is_hippo.bott"}, {"wait": 5000}]

BODY = "pomvale.mainCont.gameBody"
MENU = f"{BODY}.actionMenu"
NOTICE_CLOSE = {"click": "pomvale.mainCont.infoPanHungry.mc.bott"}
STAR_TAPS = [{"click": f"{BODY}.sensors.sensor_is_star.mc.icon"}, {"wait": 50}] * 18
# The care scene at its busiest: taps on the star gauge and a play fill the
# stars (coins, stars and, at the next hour, dirt, wakefulness and mood
# slide), the quiz icon pops with a burst and its flip throws a second one.
CARE_BUSY = CARE + STAR_TAPS + [{"click": f"{MENU}.bott0.mc.bott"}, {"wait": 900},
                                {"click": f"{BODY}.sensors.sensor_is_star.quizz"}, {"wait": 650}]
QUIZ = CARE + STAR_TAPS + [{"wait": 1000}, {"click": f"{BODY}.sensors.sensor_is_star.quizz"},
                           {"wait": 4000}]
# The clock's +20 minutes button, fifteen times: 06:00 to 11:00, the hunger notice.
HUNGER = CARE + [{"click": [1022, 48]}, {"wait": 30}] * 15 + [{"wait": 700}]
# The meal at 10:00: the eat figure and the three foods on the wheel.
FEEDING = CARE + [{"wait": 242000}, {"click": f"{MENU}.bott1"}, {"wait": 2200}]
# The play action's shape game 45 s in: five shapes falling at once.
SHAPE_GAME = CARE + [{"click": f"{MENU}.bott0"}, {"wait": 45000}]
# The shower at 11:00, once the dirt has opened it: the water running, the
# bubbles rising and the body's tint washing off.
SHOWER = CARE + [{"wait": 302000}, {"click": f"{MENU}.bott4"}, {"wait": 1500}]
# The hub over the dimmed care scene, hosting the fruit board.
HUB = CARE + [{"move": [1560, 40]}, {"down": [1560, 40]}, {"wait": 300},
              {"move": [1470, 130]}, {"wait": 600}, {"up": [1470, 130]}, {"wait": 1200},
              {"click": "pomvale.mainCont.games.gameChoicer.game2"}, {"wait": 3000}]
# An evening play that the night ends: the hippo asleep under the dark veil.
SLEEP = AGAIN + [{"click": f"{MENU}.bott0"}, {"wait": 2000}, NOTICE_CLOSE, {"wait": 3000}]
# A filthy hippo healed: the healing figure.
HEALING = AGAIN + [NOTICE_CLOSE, {"wait": 1000}, {"click": f"{MENU}.bott2"}, {"wait": 300}]
# Into the knock-down game's level 1 and a full pull of the sling up into its
# crates: the frames that follow are the ball's flight and the crates' fall.
KNOCK_THROW = [{"wait": 8500}, {"click": [800, 686]}, {"wait": 1700},
               {"down": [283.2, 483.3]}, {"move": [217.5, 500.9]},
               {"move": [151.84, 518.5]}, {"up": [151.84, 518.5]}]

SAVE = "PomvaleNew11.sqlite"


def saved_clock(day, hour, minute):
    def edit(db):
        db.execute("UPDATE entries SET value = ? WHERE key = 'gameTimeInSeconds'",
                   (str(day * 86400 + hour * 3600 + minute * 60),))
    return edit


def filthy(db):
    db.execute("UPDATE entries SET value = json_set(value, '$[0].CLEAN_BAR_VOLUME', 0) "
               "WHERE key = 'ArObjStates'")
    saved_clock(1, 12, 0)(db)


# name, options, steps before the timed frames, edits of a save made by the
# opening; the care scene first, which every other screen is compared with
SCENES = [
    ("care", [], CARE, None),
    ("title", [], TITLE, None),
    ("film", [], FILM, None),
    ("choice", [], CHOICE, None),
    ("nickname", [], NICKNAME, None),
    ("map", [], MAP, None),
    ("greeting", [], GREETING, None),
    ("care-busy", [], CARE_BUSY, None),
    ("hunger", [], HUNGER, None),
    ("quiz", [], QUIZ, None),
    ("feeding", [], FEEDING, None),
    ("shape-game", [], SHAPE_GAME, None),
    ("shower", [], SHOWER, None),
    ("sleep", [], SLEEP, saved_clock(1, 17, 30)),
    ("healing", [], HEALING, filthy),
    ("shop", [], SHOP, None),
    ("shop-popup", [], SHOP + [{"click": "pomvale.mainCont.shop.ico9.bott"}, {"wait": 100}], None),
    ("hub", [], HUB, None),
    ("match-three", ["--mini-game", "match-three"], [{"wait": 2000}], None),
    ("cards", ["--mini-game", "cards"], [{"wait": 3000}], None),
    ("knock-down", ["--mini-game", "knock-down"], [{"wait": 4000}], None),
    ("knock-throw", ["--mini-game", "knock-down"], KNOCK_THROW, None),
]


def replay(args, work, name, options, steps):
    """Runs one scenario; returns its output lines, peak RSS (MB) and first-frame time (ms)."""
    script = os.path.join(work, name + ".json")
    with open(script, "w") as f:
        json.dump({"seed": 5, "steps": steps}, f, ensure_ascii=False)
    command = args.prefix + [args.pomvale, "--headless", *options,
                             "--data-dir", os.path.join(work, "data-" + name), "--script", script]
    started = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines, first_ms = [], None
    for line in child.stdout:
        if first_ms is None:
            first_ms = (time.monotonic() - started) * 1000
        lines.append(json.loads(line))
    _, status, usage = os.wait4(child.pid, 0)
    err = child.stderr.read()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(err.strip().splitlines()[-1] if err.strip() else "exit %d" % status)
    return lines, usage.ru_maxrss / 1024, first_ms


def prepare_save(args, work, name, edit):
    """A save where the opening has chosen the hippo, edited for the scene."""
    base = os.path.join(work, "data-opening")
    if not os.path.exists(base):
        replay(args, work, "opening", [], CARE)
    target = os.path.join(work, "data-" + name)
    shutil.copytree(base, target)
    with sqlite3.connect(os.path.join(target, SAVE)) as db:
        edit(db)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pomvale", default=os.path.join(ROOT, "build/release/src/app/pomvale"))
    parser.add_argument("--cores", help="the cores to pin every replay to (taskset list)")
    parser.add_argument("--frames", type=int, default=240)
    parser.add_argument("--only", help="comma-separated scene names")
    args = parser.parse_args()
    args.prefix = ["taskset", "-c", args.cores] if args.cores else []
    wanted = set(args.only.split(",")) if args.only else None

    work = tempfile.mkdtemp(prefix="frame_bench.")
    try:
        # The first frame: a start with nothing played, drawn once.
        _, first_rss, first_ms = replay(args, work, "first", [], [{"frames": 1}])
        print("first frame: %.0f ms from process start (%.0f MB resident)" % (first_ms, first_rss))
        print("%-12s %7s %7s %7s %5s %6s %6s %7s %7s %7s %7s %7s" %
              ("scene", "p50_ms", "p99_ms", "max_ms", "drawn", "calls", "overdr", "p50/q",
               "p99/q", "p50/care", "p99/care", "peak_MB"))
        care = None
        quads = []
        for name, options, steps, edit in SCENES:
            # The care scene is always played: every other screen compares with it.
            if wanted and name not in wanted and name != "care":
                continue
            try:
                if edit:
                    prepare_save(args, work, name, edit)
                lines, rss, _ = replay(args, work, name, options,
                                       steps + [{"yardstick": args.frames},
                                                {"frames": args.frames}])
            except (OSError, RuntimeError, ValueError) as e:
                print("%-12s (not measured: %s)" % (name, e))
                continue
            quad = next(l for l in lines if "yardstick" in l)
            frame = next(l for l in lines if "frames" in l)
            quads.append(quad["p50_ms"])
            if name == "care":
                care = frame
            if wanted and name not in wanted:
                continue
            ratio = lambda a, b: "%.2f" % (a / b) if b else "-"
            print("%-12s %7.2f %7.2f %7.2f %5d %6.1f %6.1f %7s %7s %7s %7s %7.0f" % (
                name, frame["p50_ms"], frame["p99_ms"], frame["max_ms"], frame["drawn"],
                frame["draw_calls"],
                frame["overdraw"], ratio(frame["p50_ms"], quad["p50_ms"]),
                ratio(frame["p99_ms"], quad["p99_ms"]),
                ratio(frame["p50_ms"], care["p50_ms"]) if care else "-",
                ratio(frame["p99_ms"], care["p99_ms"]) if care else "-", rss))
            sys.stdout.flush()
        if quads:
            quads.sort()
            print("yardstick (one full-canvas quad): p50 %.2f ms, the median of %d replays" %
                  (quads[len(quads) // 2], len(quads)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
