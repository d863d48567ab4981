#!/usr/bin/env python3
"""The random player: plays the game headless with seeded random input and checks each run.

Each run starts one scene of the game's screens (`adrian --list-screens`) on a fresh data
folder, follows one of the walkthroughs that play that scene from its start (tests/walkthrough,
those whose opening comment says "starts on SCENE" with no saved point) for a random number of
steps so that deep states are reached, then
plays at random: taps on the hot spots that take taps at that moment (`tap-hotspot`, the
F1 overlay's list), taps anywhere, bursts of taps, waits from one frame to seconds, drags,
shakes, back, pause and resume, restarts. A run passes when

  - the game exits with status 0 and no sanitizer reports anything;
  - no error-level log line is written (no screen's rules log an error while it is played);
  - every trace line and every analytics line is valid JSON;
  - `adrian save show` decodes the save (when the run saved);
  - no page goes longer than IDLE_LIMIT seconds of its own time, over its visits, without
    a hot spot of its own that a tap reaches, besides its background. The game menu
    overlay's buttons (the trace's `kept` hot spots) are on every page and do not count;
    the page's clock stands while the pause panel is open. Pages wait without one during
    their animations and the tram page blocks taps while a tram stands, but no rule of any
    page blocks them for more than a minute; 90 s leaves a margin.

    randomplay.py --adrian BUILD/src/adrian (--runs N | --minutes M) [--jobs J] [--seed S]
                  [--scene SCENE] [--no-walkthrough] [--commands C] [--assets PACK]

prints `runs: …`, `commands: …`, `game time: … s` and `faults: …`; a failed run's
script, trace and output are kept under --keep. Exit status 0 when no run failed.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
IDLE_LIMIT = 90.0
FRAME = 1.0 / 60.0
REFERENCE = (1920.0, 1080.0)
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")

WALKTHROUGHS = ROOT / "tests" / "walkthrough"


def game_scenes(adrian):
    """The scene of each of the game's screens, in screen order, as the game lists them."""
    listed = subprocess.run([adrian, "--list-screens"], capture_output=True, text=True, check=True, timeout=60)
    return [json.loads(line)["scene"] for line in listed.stdout.splitlines() if line.strip()]


def walkthroughs_from_start(scene):
    """The walkthroughs that play `scene` from its start on a fresh install, by file name."""
    found = []
    for path in sorted(WALKTHROUGHS.glob("*.txt")):
        opening = []
        for line in path.read_text().splitlines():
            if not line.startswith("#"):
                break
            opening.append(line.lstrip("#").strip())
        words = " ".join(opening)
        if re.search(r"\bstarts on %s\b" % re.escape(scene), words) and "saved as" not in words:
            found.append(path)
    return found


def walkthrough(scene, rng):
    """The steps of one of the scene's walkthroughs, picked by the run's seed; none when it has none."""
    paths = walkthroughs_from_start(scene)
    if not paths:
        return []
    lines = []
    for line in rng.choice(paths).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            lines.append(line)
    return lines


def random_wait(rng):
    kind = rng.random()
    if kind < 0.3:
        return "wait %.4f" % FRAME
    if kind < 0.8:
        return "wait %.2f" % rng.uniform(0.05, 1.5)
    return "wait %.1f" % rng.uniform(1.5, 8.0)


def random_commands(rng, count):
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.34:
            out.append("tap-hotspot %d" % rng.randrange(1000))
        elif r < 0.42:
            out.append("tap-at %.0f %.0f" % (rng.uniform(0, REFERENCE[0]), rng.uniform(0, REFERENCE[1])))
        elif r < 0.47:
            for _ in range(rng.randint(2, 8)):
                out.append("tap-hotspot %d" % rng.randrange(1000) if rng.random() < 0.7 else
                           "tap-at %.0f %.0f" % (rng.uniform(0, REFERENCE[0]), rng.uniform(0, REFERENCE[1])))
        elif r < 0.72:
            out.append(random_wait(rng))
        elif r < 0.80:
            out.append("drag-hotspot %d %.0f %.0f %.2f" % (rng.randrange(1000), rng.uniform(-1800, 1800),
                                                           rng.uniform(-1000, 1000), rng.uniform(0.05, 1.2)))
        elif r < 0.85:
            out.append("shake %.1f" % rng.uniform(0.5, 12.0))
        elif r < 0.90:
            out.append("back")
        elif r < 0.95:
            out += ["pause", random_wait(rng), "resume"]
        elif r < 0.965:
            out.append("restart")
        else:
            out.append("wait %.1f" % rng.uniform(5, 20))
    return out


def make_script(seed, commands, scenes, scene=None, walk=True):
    """A run's scene and script. The scene goes by the seed unless one is given; without the walk
    the seed's random input starts at the scene's start instead of after its walkthrough steps."""
    rng = random.Random(seed)
    scene = scene or sorted(scenes)[seed % len(scenes)]
    guide = walkthrough(scene, rng)
    steps = guide[: rng.randint(0, len(guide))] if walk else []
    script = ["# seed %d, %s: %d walkthrough steps, then random" % (seed, scene, len(steps))] + steps
    script += random_commands(rng, rng.randint(commands // 4, commands))
    # Like closing the window: the app pauses, so the game saves.
    script.append("pause")
    return scene, script


def game_times(trace):
    """Each record with its game time: the run's time with the paused spans taken out."""
    paused_since, paused_total = None, 0.0
    for record in trace:
        t = record["t"]
        if record["type"] == "restart" and paused_since is not None:
            paused_total += t - paused_since
            paused_since = None
        if record["type"] == "app":
            if record.get("paused") and paused_since is None:
                paused_since = t
            elif not record.get("paused") and paused_since is not None:
                paused_total += t - paused_since
                paused_since = None
        yield (paused_since if paused_since is not None else t) - paused_total, record


def page_hotspots(record):
    """The open hot spots of the page itself: not its background, not the overlay every page shows."""
    overlay = collections.Counter(record.get("kept", []))
    page = []
    for name in record["open"]:
        if overlay[name]:
            overlay[name] -= 1
        elif name != "BackgroundImage":
            page.append(name)
    return page


def longest_idle(trace):
    """The page that went longest on its own clock with nothing of its own to tap, and for how long.

    A page's idle time adds up between hot-spot samples of one visit that found nothing of it,
    over all its visits, until it offers a hot spot: a player who leaves a page that takes no
    tap through the menu and comes back to it is as stuck as one who stays. While the pause
    panel has the game's time scale at 0 the clock stands, and the panel covers the page, so
    what is sampled then says nothing of the page."""
    idle = collections.defaultdict(float)
    worst, worst_page = 0.0, None
    page, sampled_at = None, None
    page_clock, last_time, scale = 0.0, 0.0, 1.0
    for game_time, record in game_times(trace):
        page_clock += (game_time - last_time) * scale
        last_time = game_time
        kind = record["type"]
        if kind == "time_scale":
            scale = record["value"]
        elif kind == "restart":
            scale, sampled_at = 1.0, None
        elif kind == "scene_load":
            page, sampled_at = record["scene"], None
        if kind != "hotspots" or scale == 0:
            continue
        if page_hotspots(record):
            idle[page], sampled_at = 0.0, None
            continue
        if sampled_at is not None:
            idle[page] += page_clock - sampled_at
            if idle[page] > worst:
                worst, worst_page = idle[page], page
        sampled_at = page_clock
    return worst, worst_page


def check_run(adrian, folder, status, output, save_show):
    faults = []
    if status != 0:
        faults.append("exit status %d" % status)
    for mark in SANITIZER_MARKS:
        if mark in output:
            faults.append("sanitizer report (%s)" % mark)
            break
    trace = []
    for number, line in enumerate((folder / "trace.jsonl").read_text(errors="replace").splitlines(), 1):
        try:
            trace.append(json.loads(line))
        except ValueError:
            faults.append("trace line %d is not JSON: %s" % (number, line[:120]))
    analytics = folder / "data" / "analytics.jsonl"
    if analytics.exists():
        for number, line in enumerate(analytics.read_text(errors="replace").splitlines(), 1):
            try:
                json.loads(line)
            except ValueError:
                faults.append("analytics line %d is not JSON: %s" % (number, line[:120]))
    for record in trace:
        if record.get("type") == "log" and record.get("level") == "error":
            faults.append("error logged: %s" % record.get("text", "")[:200])
    if any(r.get("type") == "save" for r in trace):
        if save_show.returncode != 0:
            faults.append("save show failed: %s" % save_show.stderr.strip()[:200])
    idle, page = longest_idle(trace)
    if idle > IDLE_LIMIT:
        faults.append("no hot spot to tap on %s for %.0f s of its time" % (page, idle))
    game_time = max((g for g, _ in game_times(trace)), default=0.0)
    return faults, game_time


def play(args, assets, scenes, seed):
    adrian, keep = args.adrian, args.keep
    scene, script = make_script(seed, args.commands, scenes, args.scene, args.walkthrough)
    folder = Path(tempfile.mkdtemp(prefix="adrian-randomplay-"))
    try:
        (folder / "script.txt").write_text("\n".join(script) + "\n")
        run = subprocess.run([adrian, "--headless", "--script", str(folder / "script.txt"),
                              "--trace", str(folder / "trace.jsonl"), "--data-dir", str(folder / "data"),
                              "--assets", str(assets), "--scene", scene, "--seed", str(seed)],
                             capture_output=True, text=True, errors="replace", timeout=600)
        output = run.stdout + run.stderr
        save_show = subprocess.run([adrian, "save", "show", "--data-dir", str(folder / "data")],
                                   capture_output=True, text=True, errors="replace", timeout=60)
        if not (folder / "trace.jsonl").exists():
            (folder / "trace.jsonl").write_text("")
        faults, game_time = check_run(adrian, folder, run.returncode, output, save_show)
        if faults:
            kept = Path(keep) / ("seed-%d" % seed)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(folder, kept)
            (kept / "output.txt").write_text(output)
        return seed, scene, len(script), game_time, faults
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--adrian", required=True, help="the game's executable")
    parser.add_argument("--assets", default=str(ROOT / "assets"))
    parser.add_argument("--runs", type=int, help="how many runs")
    parser.add_argument("--minutes", type=float, help="or how long to play")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--seed", type=int, default=1, help="seed of the first run; each run takes the next")
    parser.add_argument("--commands", type=int, default=240, help="most random commands a run plays")
    parser.add_argument("--scene", help="every run plays this scene (one of the game's screens)")
    parser.add_argument("--no-walkthrough", dest="walkthrough", action="store_false",
                        help="random input from the scene's start, none of its walkthrough first")
    parser.add_argument("--keep", default=str(Path(tempfile.gettempdir()) / "adrian-randomplay-faults"))
    args = parser.parse_args()
    if (args.runs is None) == (args.minutes is None):
        parser.error("give --runs or --minutes")
    scenes = game_scenes(args.adrian)
    if args.scene is not None and args.scene not in scenes:
        parser.error("--scene %s is not one of the game's: %s" % (args.scene, ", ".join(scenes)))
    assets = Path(args.assets).resolve()
    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
    totals = {"runs": 0, "commands": 0, "time": 0.0, "faults": 0}
    lock = threading.Lock()
    seeds = iter(range(args.seed, args.seed + (args.runs if args.runs else 1 << 62)))

    def worker():
        while deadline is None or time.monotonic() < deadline:
            with lock:
                seed = next(seeds, None)
            if seed is None:
                return
            seed, scene, count, game_time, faults = play(args, assets, scenes, seed)
            with lock:
                totals["runs"] += 1
                totals["commands"] += count
                totals["time"] += game_time
                totals["faults"] += len(faults)
                for fault in faults:
                    print("fault: seed %d (%s): %s" % (seed, scene, fault), flush=True)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for future in [pool.submit(worker) for _ in range(args.jobs)]:
            future.result()
    print("runs: %d" % totals["runs"])
    print("commands: %d" % totals["commands"])
    print("game time: %.0f s" % totals["time"])
    print("faults: %d" % totals["faults"])
    if totals["faults"]:
        print("failed runs are kept in %s (script.txt replays one)" % args.keep)
    return 1 if totals["faults"] else 0


if __name__ == "__main__":
    sys.exit(main())
