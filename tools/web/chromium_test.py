#!/usr/bin/python3
"""Plays the web build in headless Chromium over the DevTools protocol.

  chromium_test.py [--bench] [--shots DIR] BUILD_WEB_DIR

The game is played by its own script runner inside the page (?script=), with
the commands and trace of a headless run, so a swipe's timing is the game's
and not the protocol's round trips. The test, on the build served as
tools/web/serve.py serves it:
- a failed download (the title's pack, page 1's pack) shows what failed, the
  game waits behind its loading icon, and Retry fetches it and plays on;
- on a 4G-like network the first frame comes before the pages' packs, which
  start only after it; the title, then page 1's first taps and swipes up to
  its checkpoint, and the back key opens the pause panel;
- a reload continues at the checkpoint, without the intro;
- with the server gone, a reload starts and plays from the offline copy,
  kept in one cache for the build's version.
No response is an error (no 404s) and nothing is thrown uncaught.
Screenshots (loading, title, page 1, pause panel, the failure messages) go
to --shots (default BUILD/shots). With --bench it prints the web figures.
"""
import argparse
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve import make_server  # noqa: E402

WIDTH, HEIGHT = 1280, 720
# The phone player's network: 10 Mbit/s down and up, 40 ms round trips.
FOUR_G = {"offline": False, "latency": 40, "downloadThroughput": 10e6 / 8, "uploadThroughput": 10e6 / 8}


class Failure(Exception):
    pass


def serve(folder, port=0):
    """The build served with its precompressed files on a loopback port, on a thread."""
    return make_server(folder, "127.0.0.1", port)


class Browser:
    def __init__(self, profile):
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--no-first-run", "--mute-audio",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
             f"--window-size={WIDTH},{HEIGHT}", f"--user-data-dir={profile}", "--remote-debugging-port=0",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline:
                raise Failure("Chromium did not start")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (arrival time, text)
        self.responses = []  # (url, status, content encoding) of the page's requests
        self.failed_loads = []  # (url, error text)
        self.urls = {}
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            self.process.wait(10)

    def _handle(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            parts = [str(a.get("value", a.get("description", ""))) for a in params["args"]]
            self.console.append((time.time(), " ".join(parts)))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.console.append((time.time(), "exception: " + str(details.get("exception", {}).get("description", details.get("text")))))
        elif method == "Network.requestWillBeSent":
            self.urls[params["requestId"]] = params["request"]["url"]
        elif method == "Network.responseReceived":
            response = params["response"]
            headers = {k.lower(): v for k, v in response.get("headers", {}).items()}
            self.responses.append((response["url"], response["status"], headers.get("content-encoding", "")))
        elif method == "Network.loadingFailed":
            self.failed_loads.append((self.urls.get(params["requestId"], "?"), params.get("errorText", "")))

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
            self._handle(message)

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.01, end - time.time()))
            try:
                self._handle(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def until(self, what, expression, seconds):
        """The value of `expression` once it is truthy, polled; fails after `seconds`."""
        end = time.time() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except Failure:
                value = None  # between two pages
            if value:
                return value
            if time.time() > end:
                raise Failure(f"not {what} within {seconds} s")
            self.pump(0.05)

    def screenshot(self, path=None):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as out:
                out.write(data)
        return data


class Game:
    """The page's game as the trace tells it."""

    def __init__(self, browser, url):
        self.b = browser
        self.url = url
        self.base = re.match(r"https?://[^/]+", url).group(0)
        self.since = 0
        self.lines = []

    def open(self, reload=False, url=None):
        self.since = len(self.b.console)
        self.lines = []
        # The old page's trace must not be taken for the new one's: wait until it is gone.
        self.b.evaluate("window.adrianLeaving = true")
        if reload:
            self.b.call("Page.reload", ignoreCache=False)
        else:
            self.b.call("Page.navigate", url=url or self.url)
        end = time.time() + 10
        while True:
            try:
                if self.b.evaluate("window.adrianLeaving === undefined"):
                    return
            except Failure:
                pass  # between two pages
            if time.time() > end:
                raise Failure("the page did not open anew within 10 s")
            self.b.pump(0.05)

    def trace(self):
        """The page's trace so far: the lines it has written since the last look, added."""
        new = self.b.evaluate("Module.adrianTrace ? Module.adrianTrace(%d) : []" % len(self.lines))
        self.lines.extend(json.loads(line) for line in new)
        return self.lines

    def logs(self):
        return [r["text"] for r in self.trace() if r["type"] == "log"]

    def script_failures(self):
        """None while the page's script runs; then its failures, one a line, or ""."""
        return self.b.evaluate("Module.scriptEnd ? Module.scriptEnd.failures : null")

    def wait(self, what, predicate, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for record in self.trace():
                if predicate(record):
                    return record
            if self.script_failures():
                raise Failure(f"no {what}: the script failed: {self.script_failures()}")
            self.b.pump(0.05)
        errors = [t for _, t in self.b.console[self.since:] if not t.startswith("{")]
        raise Failure(f"no {what} within {seconds} s; last log lines: {self.logs()[-8:]}; console: {errors[-5:]}")

    def wait_log(self, pattern, seconds=15):
        regex = re.compile(pattern)
        return self.wait(f"log line /{pattern}/", lambda r: r["type"] == "log" and regex.search(r["text"]), seconds)

    def where(self, name):
        at = self.b.evaluate(
            "(() => { const w = Module.ccall('adrian_web_where', 'string', ['string'], [%s]);"
            " if (!w) return null; const p = JSON.parse(w); const r = Module.canvas.getBoundingClientRect();"
            " return [r.left + p.x * r.width, r.top + p.y * r.height]; })()" % json.dumps(name))
        if not at:
            raise Failure(f"no object named {name} on the page")
        return at

    def click(self, name):
        x, y = self.where(name)
        # As a real mouse does: it moves there before it presses.
        self.b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def touch(self, name):
        x, y = self.where(name)
        self.b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
        self.b.pump(0.05)
        self.b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def taps_on(self, name):
        return [r for r in self.trace() if r["type"] == "tap" and r.get("hit") == name]


def png_pixels(data):
    """(width, height, rows of RGB(A) bytes) of a PNG, for the blank-screen check."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    channels = {2: 3, 6: 4}[colour]
    assert depth == 8
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def colours(data):
    width, height, channels, rows = png_pixels(data)
    seen = set()
    for y in range(0, height, 8):
        row = rows[y]
        for x in range(0, width, 8):
            seen.add(row[x * channels:x * channels + 3])
    return seen


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}")


def state(name, seconds=12):
    return f"wait-log to:\\s{name}$ {seconds}\n"


# The scripts the page plays (?script=), with the headless run's commands. The
# waits after a screen starts hold it still for its screenshot.
TO_PAGE_1 = (state("ShowIdle", 60) + "wait 3\ntap GoGameButton\n" + state("ShowIntro") +
             "wait-log Page\\schanged\\sfrom:\\s0\\sto:\\s1 60\n" + state("StartIdle", 90) + "wait 3\n")
AFTER_REGULAR = state("ShowBallResults") + "wait 0.6\ntap UIPanel2\n" + state("HoldBall_Idle")
AFTER_FAST = state("ShowBallResults") + "wait 0.6\ntap UIPanel2\n" + state("AdrianIdle")
BRISK_SWIPE = "drag UIPanel2 -1500 -800 0.6\n"
SCRIPTS = {
    "to-page1": TO_PAGE_1,
    # Page 1's first taps, then two brisk swipes: a regular answer, then a
    # fast one puts the ball on the table, the page's first checkpoint.
    "page1": (TO_PAGE_1 + "tap UICatA\n" + state("CatUpIdle") + "tap UICatD\n" + state("CatUpIdle") +
              "tap UIPanel2\n" + state("AdrianIdle") + "tap UIAndrianC\n" + state("AdrianIdle") +
              "tap UIPanel2\n" + state("HoldBall_Idle") + BRISK_SWIPE + AFTER_REGULAR + BRISK_SWIPE + AFTER_FAST +
              "wait 1\nback\nwait 3\n"),
    "continue": (state("ShowIdle", 60) + "tap GoGameButton\n" +
                 "wait-log Page\\schanged\\sfrom:\\s0\\sto:\\s1 30\nwait-log Starting\\sscreen:\\s1 90\nwait 1\n"),
}

# The page's data folder agrees with IndexedDB: every file there, as new.
STORED = """new Promise(done => {
  const open = indexedDB.open('/data');
  open.onerror = () => done(false);
  open.onsuccess = () => {
    const db = open.result, kept = {};
    let cursor;
    try { cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor(); }
    catch (e) { db.close(); return done(false); }
    cursor.onsuccess = e => {
      const at = e.target.result;
      if (at) { kept[at.key] = at.value.timestamp.getTime(); return at.continue(); }
      db.close();
      const files = [];
      (function walk(dir) {
        FS.readdir(dir).filter(n => n !== '.' && n !== '..').forEach(n => {
          const path = dir + '/' + n, mode = FS.stat(path).mode;
          if (FS.isDir(mode)) walk(path); else files.push(path);
        });
      })('/data');
      done(files.length > 0 && files.every(p => kept[p] === FS.stat(p).mtime.getTime()));
    };
  };
})"""

PACK_TIMES = """performance.getEntriesByType('resource').filter(e => /packs\\/.*\\.pack/.test(e.name))
  .map(e => ({name: e.name.replace(/^.*\\/packs\\//, '').replace(/\\?.*$/, ''), start: e.startTime, end: e.responseEnd}))"""


def script_url(name):
    return f"/?script=test-scripts/{name}.txt&seed=7"


FAILED_MESSAGE = ("getComputedStyle(document.getElementById('failed')).display !== 'none'"
                  " && document.getElementById('failure').textContent")


def click_retry(b):
    x, y = b.evaluate("(() => { const r = document.getElementById('retry').getBoundingClientRect();"
                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


# A failed download: the pack kept from the page, what the message must name,
# its screenshot, whether the game is running while it waits, and the log
# line that shows the retried download was used.
FAILURES = [
    ("packs/title.pack", "the title", "failed-title.png", False, r"^First frame shown"),
    ("packs/page1.pack", "page 1", "failed-page1.png", True, r"to:\sStartIdle$"),
]


def run_failures(game, shots):
    b = game.b
    b.call("Network.enable")
    b.call("Network.setCacheDisabled", cacheDisabled=True)
    for file, names, shot, in_game, goes_on in FAILURES:
        b.call("Network.setBlockedURLs", urls=[f"*{file}*"])
        game.open(url=game.base + script_url("to-page1"))
        message = b.until(f"a message for the failed {file}", FAILED_MESSAGE, 120)
        b.screenshot(os.path.join(shots, shot))
        check(names in message and file in message, f"a failed {file} says what failed: {message!r}")
        if in_game:
            shown = game.wait("the loading icon", lambda r: r["type"] == "clip" and r.get("object") == "LoadingGAF"
                              and r.get("event") == "play", 10)
            frames = "Browser.mainLoop.currentFrameNumber"
            before = b.evaluate(frames)
            b.pump(1)
            after = b.evaluate(frames)
            check(after > before and shown, f"the game runs on behind its loading icon meanwhile "
                                            f"(frame {before}, a second later frame {after})")
        b.call("Network.setBlockedURLs", urls=[])
        click_retry(b)
        game.wait_log(goes_on, 120)
        check(not b.evaluate(FAILED_MESSAGE), f"Retry fetches {file} and the game goes on")


def run_main(game, folder, shots, server, scratch):
    b = game.b
    b.call("Network.enable")
    b.call("Network.setCacheDisabled", cacheDisabled=True)
    b.call("Network.emulateNetworkConditions", **FOUR_G)
    game.open(url=game.base + script_url("page1"))
    b.screenshot(os.path.join(shots, "loading.png"))
    game.wait_log(r"^First frame shown", 60)
    first = b.evaluate("Module.firstFrameMs")
    b.until("all packs downloaded", "Module.allHereMs", 120)
    times = b.evaluate(PACK_TIMES)
    title = [t for t in times if t["name"] == "title.pack"]
    pages = [t for t in times if t["name"] != "title.pack"]
    check(len(title) == 1 and title[0]["end"] <= first, "the title's pack is in before the first frame")
    check(len(pages) >= 1 and all(t["start"] >= first for t in pages),
          f"the pages' packs start after the first frame ({first:.0f} ms): " +
          ", ".join(f"{t['name']} {t['start']:.0f}-{t['end']:.0f} ms" for t in pages))
    b.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)

    game.wait_log(r"to:\sShowIdle$", 60)
    b.pump(0.5)
    title_colours = colours(b.screenshot(os.path.join(shots, "title.png")))
    check(len(title_colours) > 20, f"the title draws ({len(title_colours)} colours sampled)")
    game.wait_log(r"to:\sStartIdle$", 120)
    b.pump(0.5)
    page_colours = colours(b.screenshot(os.path.join(shots, "page1.png")))
    check(len(page_colours) > 20, f"page 1 draws after the intro ({len(page_colours)} colours sampled)")
    saved = game.wait("checkpoint save", lambda r: r["type"] == "save" and r.get("ok")
                      and r.get("lastSavingPoint", 0) >= 11, 120)
    for name in ("UICatA", "UICatD", "UIAndrianC"):
        check(len(game.taps_on(name)) == 1, f"the tap on {name} is taken")
    check(True, f"the swipes shake the ball onto the table: a checkpoint ({json.dumps(saved)})")
    game.wait("pause", lambda r: r["type"] == "time_scale" and r["value"] == 0 and r["t"] > saved["t"], 30)
    b.pump(0.5)
    b.screenshot(os.path.join(shots, "pause.png"))
    check(True, "the back key opens the pause panel (the game's time stops)")
    b.until("the script's end", "Module.scriptEnd", 60)
    check(game.script_failures() == "", f"the script played to its end {game.script_failures()}")

    b.until("the checkpoint in IndexedDB", STORED, 30)
    b.until("the offline copy working", "navigator.serviceWorker.controller !== null", 60)
    game.open(url=game.base + script_url("continue"))
    b.until("the script's end", "Module.scriptEnd", 120)
    check(game.script_failures() == "", f"after a reload the play button starts page 1 {game.script_failures()}")
    intro = [t for t in game.logs() if re.search(r"to:\sShowIntro$", t)]
    screen = [r for r in game.trace() if r["type"] == "screen" and r.get("index") == 1]
    check(not intro and screen and screen[0]["section"] > 0,
          f"after a reload the play button continues at the checkpoint, without the intro ({screen})")

    server.shutdown()
    server.server_close()
    game.open(url=game.base + "/?trace&seed=7")
    game.wait_log(r"to:\sShowIdle$", 60)
    game.touch("GoGameButton")
    game.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 30)
    game.wait_log(r"^Starting\sscreen:\s1$", 90)
    check(True, "with the server gone, a reload starts and plays page 1 (a touch on Play taken as the finger)")
    with open(os.path.join(folder, "sw.js")) as f:
        version = re.search(r'"version":"([0-9a-f]+)"', f.read()).group(1)
    caches = b.evaluate("caches.keys()")
    check(caches == [f"adrian-{version}"], f"one offline copy, of this build's version ({caches})")

    # A new version deployed at the same address: the next visit still plays
    # the kept one, whose worker fetches the new one whole and drops the old.
    newer = version[::-1]
    deployed = deploy(folder, version, newer, os.path.join(scratch, "deployed"))
    update = serve(deployed, server.server_address[1])
    try:
        game.open(url=game.base + "/?trace&seed=7")
        b.until("the new version kept instead of the old",
                f"caches.keys().then(k => k.length === 1 && k[0] === 'adrian-{newer}')", 60)
        game.open(url=game.base + "/?trace&seed=7")
        game.wait_log(r"to:\sShowIdle$", 60)
        check(b.evaluate("adrianBuild.version") == newer, "the next visit plays the new version, kept in place of the old")
    finally:
        update.shutdown()
        update.server_close()


def deploy(folder, version, newer, into):
    """A copy of the served build as a later build would be: another version."""
    def left_out(where, names):
        if where != folder:
            return []
        # The build's own work, and the changed files' compressed copies.
        return [n for n in names if n in ("game", "host", "pack", "tls", "shots")
                or n.startswith(("index.html.", "sw.js."))]

    shutil.copytree(folder, into, ignore=left_out)
    for name in ("index.html", "sw.js"):
        path = os.path.join(into, name)
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace(version, newer))
    return into


def check_clean(browsers):
    errors = [(u, s) for b in browsers for u, s, _ in b.responses if s >= 400]
    check(not errors, f"no response is an error ({errors[:5]})")
    thrown = [t for b in browsers for _, t in b.console if t.startswith("exception:")]
    check(not thrown, f"nothing is thrown uncaught ({thrown[:3]})")


def run_test(folder, shots, server, profile):
    scripts = os.path.join(folder, "test-scripts")
    os.makedirs(scripts, exist_ok=True)
    for name, text in SCRIPTS.items():
        with open(os.path.join(scripts, name + ".txt"), "w") as f:
            f.write(text)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    browsers = []
    try:
        for part in (run_failures, run_main):
            browsers.append(Browser(os.path.join(profile, part.__name__)))
            game = Game(browsers[-1], base + "/?trace&seed=7")
            if part is run_main:
                part(game, folder, shots, server, profile)
            else:
                part(game, shots)
        # The page's own requests; the blocked ones were the failures asked for.
        check_clean(browsers)
    finally:
        for b in browsers:
            b.close()


def run_bench(folder, server, profile):
    b = Browser(os.path.join(profile, "bench"))
    try:
        base = f"http://127.0.0.1:{server.server_address[1]}"
        game = Game(b, base + "/?trace&seed=7")
        b.call("Network.enable")
        b.call("Network.setCacheDisabled", cacheDisabled=True)
        b.call("Network.emulateNetworkConditions", **FOUR_G)
        game.open()
        game.wait_log(r"^First frame shown", 60)
        first = b.evaluate("Module.firstFrameMs")
        game.wait_log(r"to:\sShowIdle$", 60)
        b.until("all packs downloaded", "Module.allHereMs", 120)
        sizes = b.evaluate("""(() => { const nav = performance.getEntriesByType('navigation')[0];
            const all = [nav].concat(performance.getEntriesByType('resource'));
            return [all.reduce((s, e) => s + e.transferSize, 0),
                    all.filter(e => e.responseEnd <= Module.firstFrameMs).reduce((s, e) => s + e.transferSize, 0)]; })()""")
        encodings = sorted({e or "none" for u, _, e in b.responses if re.search(r"\.(wasm|pack)\b", u)})
        b.pump(1)
        game.click("GoGameButton")
        intro_end = game.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 60)
        ended_ms = b.evaluate("performance.now()")
        game.wait("page 1's first frame", lambda r: r["type"] == "screen" and r.get("index") == 1, 60)
        ready_ms = b.evaluate("performance.now()") - ended_ms
        b.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        game.wait_log(r"to:\sStartIdle$", 60)
        b.pump(3)
        median = b.evaluate("Module.ccall('adrian_web_frame_median_ms', 'number', [], [])")
        # The browser's own frame pace over two seconds, drawing included.
        interval = b.evaluate("""new Promise(done => { const times = [];
            const tick = t => { times.push(t); if (times.length < 121) requestAnimationFrame(tick); else {
              const d = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b); done(d[d.length >> 1]); } };
            requestAnimationFrame(tick); })""")
        sounds = sorted({os.path.splitext(n)[1] for _, _, names in os.walk(os.path.join(folder, "pack", "sounds"))
                         for n in names if not n.endswith(".json")})
        print(f"web_first_frame_4g_ms: {first:.0f} ms (10 Mbit/s, 40 ms round trips)")
        print(f"web_first_frame_bytes: {sizes[1]} bytes")
        print(f"web_download_bytes: {sizes[0]} bytes (as served: {', '.join(encodings)}; sounds {', '.join(sounds)})")
        print(f"web_page_ready_4g_ms: {ready_ms:.0f} ms (from the intro's end, t={intro_end['t']} s, to page 1's first frame)")
        print(f"web_frame_median_ms: {median:.2f} ms")
        print(f"web_frame_interval_median_ms: {interval:.2f} ms")
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", action="store_true")
    parser.add_argument("--shots", help="folder for the screenshots (default: BUILD/shots)")
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    shots = os.path.abspath(args.shots or os.path.join(folder, "shots"))
    os.makedirs(shots, exist_ok=True)
    server = serve(folder)
    profile = tempfile.mkdtemp(prefix="adrian-chromium-")
    try:
        if args.bench:
            run_bench(folder, server, profile)
        else:
            run_test(folder, shots, server, profile)
            print(f"web test: 1 passed, 0 failed (screenshots in {shots})")
    except Failure as failure:
        print(f"FAILED: {failure}")
        print("web test: 0 passed, 1 failed")
        return 1
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
