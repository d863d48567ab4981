#!/usr/bin/python3
"""A phone's life in the web build, played in headless Chromium.

  life_test.py [--shots DIR] BUILD_WEB_DIR

On a phone-sized page with a notch: the pause button keeps clear of the
safe area; a hidden page is the app's pause (its record and a save written
through, the play time counted) and shown again its resume; the back
gesture opens the pause panel and never leaves the page; a lost drawing
context says so, then draws again once the browser gives it back; every log
line reaches the console at its own level. Then two tabs: one plays on to a
checkpoint while the other, opened before, sits on the title; the older one
never writes over that checkpoint, told by the other tab or finding out as
it saves. What happens is read from the game's own trace (?trace, ?script=).
"""
import argparse
import base64
import collections
import json
import os
import re
import shutil
import sys
import tempfile
import time

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_test import Browser, png_pixels, serve  # noqa: E402

# A landscape phone with a notch on the left and the home bar below.
PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
NOTCH = {"top": 0, "left": 47, "right": 47, "bottom": 21}
# The page's console levels, as the game's log levels should reach them.
CONSOLE_LEVEL = {"message": "log", "warning": "warning", "error": "error"}

# The tab that plays on: from the title through the introduction to page 1's
# first checkpoint, the fortune ball on the table (saved as 11).
CHECKPOINT_SCRIPT = r"""
wait-log to:\sShowIdle$ 20
tap GoGameButton
wait-log Page\schanged\sfrom:\s0\sto:\s1 60
wait-log to:\sStartIdle$ 15
tap UICatA
wait-log to:\sCatUpIdle$ 12
tap UICatD
wait-log to:\sCatUpIdle$ 12
tap UIPanel2
wait-log to:\sAdrianIdle$ 12
tap UIAndrianC
wait-log to:\sAdrianIdle$ 12
tap UIPanel2
wait-log to:\sHoldBall_Idle$ 12
drag UIPanel2 -1500 -800 0.6
wait-log to:\sShowBallResults$ 12
wait 0.6
tap UIPanel2
wait-log to:\sHoldBall_Idle$ 12
drag UIPanel2 -1500 -800 0.6
wait-log to:\sShowBallResults$ 12
wait 0.6
tap UIPanel2
wait-log to:\sAdrianIdle$ 12
"""
CHECKPOINT = 11
SCRIPT = "life-checkpoint.txt"


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}")


def until(what, predicate, seconds, tab):
    """Waits for `predicate()` to hold, pumping the tab's messages, for at most `seconds`."""
    end = time.time() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > end:
            raise Failure(f"{what}: not within {seconds} s")
        tab.pump(0.05)


class Tab(Browser):
    """A page of the browser that keeps each console line with its level."""

    def __init__(self, profile):
        self.levels = []
        super().__init__(profile)

    @classmethod
    def beside(cls, first, profile):
        """Another page of the same browser, in a window of its own, so both are shown and share storage."""
        target = first.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        port = int(open(os.path.join(profile, "DevToolsActivePort")).read().split()[0])
        tab = cls.__new__(cls)
        tab.levels, tab.console, tab.next_id, tab.process = [], [], 0, None
        tab.ws = websocket.create_connection(f"ws://127.0.0.1:{port}/devtools/page/{target}", timeout=60,
                                             suppress_origin=True)
        tab.call("Runtime.enable")
        tab.call("Page.enable")
        return tab

    def close(self):
        if self.process:
            super().close()
        else:
            self.ws.close()

    def _handle(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            params = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.levels.append((params["type"], text))
        super()._handle(message)


class Run:
    """The game in a tab, as its trace tells it."""

    def __init__(self, tab, url):
        self.tab = tab
        self.url = url
        self.lines = []

    def open(self, reload=False):
        self.lines = []
        self.tab.levels.clear()
        self.tab.evaluate("window.adrianLeaving = true")
        if reload:
            self.tab.call("Page.reload")
        else:
            self.tab.call("Page.navigate", url=self.url)

        def anew():
            try:
                return self.tab.evaluate("window.adrianLeaving === undefined && !!window.Module")
            except Exception:
                return False  # between two pages
        until("the page opens anew", anew, 15, self.tab)

    def trace(self):
        new = self.tab.evaluate("Module.adrianTrace ? Module.adrianTrace(%d) : []" % len(self.lines))
        self.lines.extend(json.loads(line) for line in new)
        return self.lines

    def find(self, predicate, since=0):
        return next((r for r in self.trace()[since:] if predicate(r)), None)

    def wait(self, what, predicate, seconds=20, since=0):
        try:
            return until(what, lambda: self.find(predicate, since), seconds, self.tab)
        except Failure as failure:
            logs = [r["text"] for r in self.lines if r["type"] == "log"][-8:]
            raise Failure(f"{failure}; last log lines: {logs}")

    def wait_log(self, pattern, seconds=20, since=0):
        regex = re.compile(pattern)
        return self.wait(f"log line /{pattern}/", lambda r: r["type"] == "log" and regex.search(r["text"]),
                         seconds, since)

    def where(self, name):
        """Where an object's centre is on the page, in CSS pixels; None when it is not shown."""
        return self.tab.evaluate(
            "(() => { const w = Module.ccall('adrian_web_where', 'string', ['string'], [%s]);"
            " if (!w) return null; const p = JSON.parse(w); const r = Module.canvas.getBoundingClientRect();"
            " return [r.left + p.x * r.width, r.top + p.y * r.height]; })()" % json.dumps(name))

    def tap(self, name):
        x, y = self.where(name)
        self.tab.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.tab.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def cover(self):
        """The page's own message over the game (life.js), or None."""
        return self.tab.evaluate(
            "(() => { const c = document.getElementById('life');"
            " return c && c.style.display !== 'none' ? c.firstChild.textContent : null; })()")


def set_window(tab, state):
    window = tab.call("Browser.getWindowForTarget")["windowId"]
    # The first tap asked for full screen, which a window leaves before it can be minimised.
    if state == "minimized":
        tab.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
    tab.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": state})


def colours(png):
    """The colours a coarse grid over the screenshot finds, and the share of the commonest:
    a drawn comic has dozens, none of them most of the screen; a message is nearly all its background."""
    _, _, step, rows = png_pixels(png)
    seen = collections.Counter(row[x:x + 3] for row in rows[::8] for x in range(0, len(row), 8 * step))
    return len(seen), seen.most_common(1)[0][1] / sum(seen.values())


def shoot(tab, shots, name):
    png = base64.b64decode(tab.call("Page.captureScreenshot", format="png")["data"])
    with open(os.path.join(shots, name), "wb") as out:
        out.write(png)
    return png


def test_phone(served, shots, profile):
    """The notch, the hidden page, the back gesture, the lost context, the console: on page 1."""
    tab = Tab(profile)
    try:
        play_phone(tab, Run(tab, f"{served}/?trace&seed=7"), shots)
    finally:
        tab.close()


def play_phone(tab, run, shots):
    tab.call("Emulation.setDeviceMetricsOverride", **PHONE)
    tab.call("Emulation.setSafeAreaInsetsOverride", insets=NOTCH)
    run.open()
    run.wait_log(r"to:\sShowIdle$", 30)
    run.tap("GoGameButton")
    run.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 60)
    run.wait_log(r"to:\sStartIdle$", 20)
    until("the pause button shows", lambda: run.where("PauseButton"), 10, tab)
    shoot(tab, shots, "phone-page1.png")

    # The pause button keeps the template's place from the top right corner
    # without insets, and moves in by exactly the insets with them.
    def button_with(insets):
        tab.call("Emulation.setSafeAreaInsetsOverride", insets=insets)
        tab.evaluate("window.dispatchEvent(new Event('resize'))")
        tab.pump(0.3)
        return run.where("PauseButton")
    bare = button_with({"top": 0, "left": 0, "right": 0, "bottom": 0})
    for insets in ({"top": 0, "left": 0, "right": 47, "bottom": 0}, {"top": 30, "left": 47, "right": 0, "bottom": 21},
                   NOTCH):
        x, y = button_with(insets)
        check(abs((bare[0] - x) - insets["right"]) < 1 and abs((y - bare[1]) - insets["top"]) < 1,
              f"the pause button moves in by the insets {insets} (from {bare} to {[x, y]})")
    shoot(tab, shots, "phone-notch.png")

    # Hidden: the app's pause at once, with its save written through and
    # the play time counted; nothing resumes until the page shows again.
    start = len(run.trace())
    set_window(tab, "minimized")
    check(tab.evaluate("document.visibilityState") == "hidden", "a minimised window hides the page")
    paused = run.wait("app pause record", lambda r: r["type"] == "app" and r["paused"], 10, start)
    saved = run.wait("stored save", lambda r: r["type"] == "save" and r.get("stored"), 10, start)
    check(saved["ok"] and saved["totalGameTimePlayed"] > 0 and saved["t"] == paused["t"],
          f"the hidden page is the app's pause, saved at once with the play time ({json.dumps(saved)})")
    tab.pump(0.5)
    check(not run.find(lambda r: r["type"] == "app" and not r["paused"], start),
          "the hidden page stays paused")
    set_window(tab, "normal")
    run.wait("app resume record", lambda r: r["type"] == "app" and not r["paused"], 10, start)
    check(True, "shown again, the game resumes")

    # The back gesture: the pause panel (the game's time stops), the page
    # kept; once more, from the entry kept anew, the panel closes.
    address = tab.evaluate("location.href")
    tab.evaluate("window.adrianStays = true")
    for scale, what in ((0, "opens the pause panel"), (1, "again closes it")):
        since = len(run.trace())
        tab.evaluate("history.back()")
        run.wait(f"the back gesture {what}", lambda r: r["type"] == "time_scale" and r["value"] == scale, 10, since)
        check(tab.evaluate("window.adrianStays === true && location.href") == address,
              f"the back gesture {what}, and the page stays")
        tab.pump(0.5)
        shoot(tab, shots, f"phone-back-{scale}.png")

    # The context lost: a message once the browser keeps it, a drawn frame once it gives it back.
    tab.evaluate("window.adrianLose = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');"
                 " adrianLose.loseContext()")
    message = until("the lost picture's message", run.cover, 10, tab)
    check(colours(shoot(tab, shots, "phone-lost.png"))[1] > 0.9, f"a lost picture says so: {message!r}")
    since = len(run.trace())
    tab.evaluate("adrianLose.restoreContext()")
    run.wait_log(r"^Drawing restored", 10, since)
    # Asked after two browser frames, so that the game has drawn since.
    until("every picture rasterised anew", lambda: tab.evaluate(
        "new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() =>"
        " done(Module.ccall('adrian_web_pictures_settled', 'number', [], [])))))"), 30, tab)
    drawn, commonest = colours(shoot(tab, shots, "phone-restored.png"))
    check(run.cover() is None and drawn > 20 and commonest < 0.5,
          f"the restored context draws the page again ({drawn} colours sampled, the commonest {commonest:.0%})")

    # Every log line on the console at its level.
    levels = {}
    for record in run.trace():
        if record["type"] == "log":
            levels.setdefault(record["text"], set()).add(CONSOLE_LEVEL[record["level"]])
    shown = {}
    for kind, text in tab.levels:
        shown.setdefault(text, set()).add(kind)
    wrong = [(t, k, shown.get(t)) for t, k in levels.items() if not k <= shown.get(t, set())]
    check(levels and not wrong and any("log" in k for k in levels.values()),
          f"the console shows each of {len(levels)} log lines at its level{'' if not wrong else ': ' + str(wrong[:3])}")


def test_two_tabs(served, shots, profile, told):
    """One tab plays on to the checkpoint while an older one sits on the title; the older one never writes over it."""
    name = "told" if told else "untold"
    tab = Tab(profile)
    played = None
    try:
        if not told:
            # Without the other tab's word, the older one finds out as it saves.
            tab.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.BroadcastChannel;")
        older = Run(tab, f"{served}/?trace&seed=7")
        older.open()
        older.wait_log(r"to:\sShowIdle$", 30)

        played = Tab.beside(tab, profile)
        newer = Run(played, f"{served}/?script={SCRIPT}&seed=7")
        newer.open()
        newer.wait("the checkpoint's save", lambda r: r["type"] == "save" and r["ok"]
                   and r["lastSavingPoint"] >= CHECKPOINT, 180)
        until("the newer tab's script ends", lambda: played.evaluate("Module.scriptEnd || null"), 30, played)
        check(played.evaluate("new Promise(done => adrianStorage.sync(done))"),
              f"{name}: the newer tab's checkpoint is written through")

        if told:
            until("the older tab is told it is out of date", older.cover, 10, tab)
        start = len(older.trace())
        set_window(tab, "minimized")
        saved = older.wait("the older tab's save", lambda r: r["type"] == "save" and "stored" in r, 10, start)
        check(not (saved["ok"] and saved["stored"]),
              f"{name}: the older tab's save on its app pause is not stored ({json.dumps(saved)})")
        set_window(tab, "normal")
        message = until("the out-of-date message", older.cover, 10, tab)
        shoot(tab, shots, f"tabs-{name}.png")
        check("another tab" in message, f"{name}: the older tab says it is out of date: {message!r}")
        if told:
            refused = older.find(lambda r: r["type"] == "log" and r["text"].startswith("Save error: another tab"))
            check(refused and refused["level"] == "error"
                  and ("error", refused["text"]) in tab.levels, "the refused save is an error, on the console too")

        # The checkpoint is there: the play button goes on with page 1, no introduction.
        older.open(reload=True)
        older.wait_log(r"to:\sShowIdle$", 30)
        older.tap("GoGameButton")
        older.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 30)
        intro = older.find(lambda r: r["type"] == "log" and re.search(r"to:\sShowIntro$", r["text"]))
        check(not intro, f"{name}: reloaded, the older tab goes on from the newer tab's checkpoint")
    finally:
        if played:
            played.close()
        tab.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shots", help="folder for the screenshots (default: BUILD/shots/life)")
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    shots = args.shots or os.path.join(folder, "shots", "life")
    os.makedirs(shots, exist_ok=True)
    # The checkpoint script is served beside the page, for the time of the test.
    script = os.path.join(folder, SCRIPT)
    with open(script, "w") as out:
        out.write(CHECKPOINT_SCRIPT)
    server = serve(folder)
    served = f"http://127.0.0.1:{server.server_address[1]}"
    passed = failed = 0
    cases = [("phone", lambda profile: test_phone(served, shots, profile))] + [
        (f"two tabs ({'told' if told else 'untold'})",
         lambda profile, told=told: test_two_tabs(served, shots, profile, told)) for told in (True, False)]
    try:
        for name, case in cases:
            profile = tempfile.mkdtemp(prefix="adrian-chromium-")
            try:
                case(profile)
                passed += 1
            except Exception as failure:
                print(f"FAILED ({name}): {failure}")
                failed += 1
            finally:
                shutil.rmtree(profile, ignore_errors=True)
    finally:
        server.shutdown()
        os.remove(script)
    print(f"life test: {passed} passed, {failed} failed (screenshots in {shots})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
