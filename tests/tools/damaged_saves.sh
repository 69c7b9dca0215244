#!/usr/bin/env bash
# Starts the real game on N damaged copies of a real save and counts what went wrong.
#   tests/tools/damaged_saves.sh [BINARY] [N=10000]
# Environment: DAMAGED_SAVES_SEED (default 1), DAMAGED_SAVES_JOBS (parallel games, default 4),
# DAMAGED_SAVES_KEEP=1 keeps the work folder (it is printed).
#
# The save is made by playing the opening into the hippo's care scene, whose clock saves every
# second. Each copy gets one seeded kind of damage (bytes overwritten at random, a truncation,
# two pages swapped, a header byte changed; a few copies are left whole as controls). The game
# then starts on it headless three times: once to see what it makes of the copy (it sets a
# damaged one aside), once to play into the hippo's care scene, whose clock saves every second,
# and once more to dump what that play left. Counted:
#   crashes         a start killed by a signal or with a sanitizer report
#   silent losses   the second start misses values the first one held at its end, and the first
#                   one said nothing about its store on standard error
#   good set aside  a copy SQLite reads whole (every check passes, the same rows, takes a write)
#                   that the game set aside as damaged
# The target is 0, 0, 0. Not part of the test command: it takes a while.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
pomvale=${1:-$root/build/release/src/app/pomvale}
count=${2:-10000}
seed=${DAMAGED_SAVES_SEED:-1}
jobs=${DAMAGED_SAVES_JOBS:-4}
[ -x "$pomvale" ] || { echo "damaged_saves: no game at $pomvale" >&2; exit 2; }
[ "$jobs" -le 4 ] || { echo "damaged_saves: at most 4 games at once" >&2; exit 2; }

work=$(mktemp -d)
if [ "${DAMAGED_SAVES_KEEP:-0}" = 1 ]; then
  echo "work folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi

. "$root/tests/e2e/lib/common.sh"
cat >"$work/make_save.json" <<JSON
{"seed": 11, "steps": [$OPENING_TO_CARE, {"wait": 5000}]}
JSON
# The first start plays into the care scene: as on a first start when the save was set aside,
# or, when it loaded, past the title and the animals straight to the map.
cat >"$work/play_fresh.json" <<JSON
{"seed": 11, "steps": [$OPENING_TO_CARE, {"wait": 3000}]}
JSON
cat >"$work/play_loaded.json" <<JSON
{"seed": 11, "steps": [{"wait": 3000}, {"click": "pomvale.mainCont.screenBase.firstScreen"}, {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"}, {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"}, {"wait": 500},
  {"click": [200, 200]}, {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"}, {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"}, {"wait": 5000}]}
JSON
export SDL_AUDIODRIVER=dummy
"$pomvale" --headless --data-dir "$work/base" --script "$work/make_save.json" >/dev/null 2>"$work/make_save.err" ||
  fail "the save could not be made: $(cat "$work/make_save.err")"
[ -f "$work/base/PomvaleNew11.sqlite" ] || fail "playing the opening left no save"

python3 - "$pomvale" "$work" "$count" "$seed" "$jobs" <<'PY'
import concurrent.futures, json, os, random, shutil, sqlite3, subprocess, sys

pomvale, work, count, seed, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
base_dir = os.path.join(work, "base")
save_name = "PomvaleNew11.sqlite"
base = open(os.path.join(base_dir, save_name), "rb").read()
page_size = int.from_bytes(base[16:18], "big") or 65536
pages = len(base) // page_size

play_fresh = os.path.join(work, "play_fresh.json")
play_loaded = os.path.join(work, "play_loaded.json")
look = os.path.join(work, "look.json")
json.dump({"steps": []}, open(look, "w"))

def damage(rng, data):
    data = bytearray(data)
    kind = rng.choices(["whole", "bytes", "truncate", "swap", "header"], [2, 40, 20, 18, 20])[0]
    if kind == "bytes":
        for _ in range(rng.randint(1, 16)):
            at = rng.randrange(len(data))
            for i in range(min(rng.choice([1, 1, 2, 4, 16]), len(data) - at)):
                data[at + i] = rng.randrange(256)
    elif kind == "truncate":
        data = data[:rng.randrange(len(data))]
    elif kind == "swap" and pages >= 2:
        a, b = rng.sample(range(pages), 2)
        pa = data[a * page_size:(a + 1) * page_size]
        data[a * page_size:(a + 1) * page_size] = data[b * page_size:(b + 1) * page_size]
        data[b * page_size:(b + 1) * page_size] = pa
    elif kind == "header":
        data[rng.randrange(100)] = rng.randrange(256)
    return kind, bytes(data)

base_rows = None

# Whether SQLite itself finds nothing wrong with the copy: the full check passes, the schema
# is the game's, the rows are the original ones and the file takes a write.
def reads_whole(folder, data):
    probe = os.path.join(folder, "probe.sqlite")
    open(probe, "wb").write(data)
    try:
        db = sqlite3.connect(probe, isolation_level=None)
        db.text_factory = bytes
        try:
            if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
                return False
            schema = db.execute("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name").fetchall()
            if schema != base_schema:
                return False
            if sorted(db.execute("SELECT key, value FROM entries").fetchall()) != base_rows:
                return False
            db.execute("BEGIN IMMEDIATE")
            db.execute("DELETE FROM entries")
            db.execute("ROLLBACK")
            return True
        finally:
            db.close()
    except (sqlite3.Error, ValueError):
        return False
    finally:
        for suffix in ("", "-wal", "-shm", "-journal"):
            if os.path.exists(probe + suffix):
                os.remove(probe + suffix)

db = sqlite3.connect("file:%s?mode=ro" % os.path.join(base_dir, save_name), uri=True)
db.text_factory = bytes
base_schema = db.execute("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name").fetchall()
base_rows = sorted(db.execute("SELECT key, value FROM entries").fetchall())
db.close()

def start(data_dir, script):
    run = subprocess.run([pomvale, "--headless", "--web-entry", "--data-dir", data_dir, "--script", script,
                          "--dump-at-exit"], capture_output=True, text=True, errors="replace", timeout=120)
    stores = None
    for line in run.stdout.splitlines():
        try:
            dump = json.loads(line)
        except ValueError:
            continue
        if dump.get("dump") == "exit":
            stores = dump.get("stores")
    crashed = (run.returncode < 0 or run.returncode >= 128 or "Sanitizer" in run.stderr
               or "runtime error" in run.stderr)
    # A scenario that could not go on (a damaged value took the game elsewhere) is no crash.
    stuck = not crashed and (run.returncode != 0 or stores is None)
    return crashed, stuck, stores, run.stderr

def one(case):
    rng = random.Random(seed * 1000003 + case)
    folder = os.path.join(work, "case%d" % case)
    data_dir = os.path.join(folder, "data")
    shutil.copytree(base_dir, data_dir)
    kind, data = damage(rng, base)
    open(os.path.join(data_dir, save_name), "wb").write(data)
    good = data == base or reads_whole(folder, data)
    result = {"case": case, "kind": kind, "good": good, "stuck": False}
    # What the game finds (and sets aside) when it starts on the copy.
    crashed, stuck, found, found_err = start(data_dir, look)
    result["set_aside"] = "set aside" in found_err
    result["good_set_aside"] = good and result["set_aside"]
    lost = []
    store_said = False
    if not crashed and not stuck:
        loaded = "nickName" in found.get("PomvaleNew11", {})
        crashed, stuck, first, first_err = start(data_dir, play_loaded if loaded else play_fresh)
        store_said = any(line.startswith("store ") for line in first_err.splitlines())
        if not crashed and not stuck:
            crashed, stuck, second, _ = start(data_dir, look)
            if not crashed and not stuck:
                for name, values in first.items():
                    for key, value in values.items():
                        if second.get(name, {}).get(key) != value:
                            lost.append("%s/%s" % (name, key))
        found_err += first_err
    result["crash"] = crashed
    result["stuck"] = stuck
    result["silent_loss"] = bool(lost) and not store_said
    result["lost"] = lost
    if result["crash"] or result["silent_loss"] or result["good_set_aside"]:
        keep = os.path.join(work, "found")
        os.makedirs(keep, exist_ok=True)
        open(os.path.join(keep, "case%d.sqlite" % case), "wb").write(data)
        open(os.path.join(keep, "case%d.err" % case), "w").write(found_err)
    shutil.rmtree(folder)
    return result

totals = {"crash": 0, "silent_loss": 0, "good_set_aside": 0, "set_aside": 0, "good": 0, "stuck": 0}
kinds = {}
examples = []
# One case the script itself could not run (the game rebuilt under it, say) is told and
# counted, and the others go on.
def guarded(case):
    try:
        return one(case)
    except Exception as error:
        return {"case": case, "kind": "not run", "error": repr(error), "good": False, "stuck": False,
                "crash": False, "silent_loss": False, "good_set_aside": False, "set_aside": False}

not_run = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for done, result in enumerate(pool.map(guarded, range(count)), 1):
        if "error" in result:
            not_run += 1
            print("case %d not run: %s" % (result["case"], result["error"]), file=sys.stderr, flush=True)
            continue
        for key in totals:
            totals[key] += bool(result[key])
        kinds[result["kind"]] = kinds.get(result["kind"], 0) + 1
        if (result["crash"] or result["silent_loss"] or result["good_set_aside"]) and len(examples) < 10:
            examples.append(result)
        if done % 250 == 0:
            print("%d/%d: %s" % (done, count, totals), file=sys.stderr, flush=True)

print("damaged saves: %d copies (seed %d), damage kinds %s" % (count, seed, json.dumps(kinds, sort_keys=True)))
print("  read whole by SQLite: %d, set aside by the game: %d, scenario could not play on: %d"
      % (totals["good"], totals["set_aside"], totals["stuck"]))
print("  crashes: %d, silent losses: %d, good saves set aside: %d, not run: %d"
      % (totals["crash"], totals["silent_loss"], totals["good_set_aside"], not_run))
for example in examples:
    print("  e.g. %s" % json.dumps(example))
sys.exit(0 if totals["crash"] == totals["silent_loss"] == totals["good_set_aside"] == not_run == 0 else 1)
PY
