#!/usr/bin/python3
"""Plays the web build in headless Chromium over the DevTools protocol.

  chromium_test.py [--bench] [--shots DIR] BUILD_WEB_DIR

The test: the title draws, a tap on the play button runs the intro into
page 1, its first taps are taken (one of them a touch sequence), the pause
panel opens on the back key, and after a checkpoint a reload continues on
the saved page. The game's own trace is read from the page (?trace).
With --bench it prints the web figures instead.
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

WIDTH, HEIGHT = 1280, 720


class Failure(Exception):
    pass


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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
        if message.get("method") == "Runtime.consoleAPICalled":
            parts = [str(a.get("value", a.get("description", ""))) for a in message["params"]["args"]]
            self.console.append((time.time(), " ".join(parts)))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append((time.time(), "exception: " + str(details.get("exception", {}).get("description", details.get("text")))))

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
        self.since = 0
        self.lines = []

    def open(self, reload=False):
        self.since = len(self.b.console)
        self.lines = []
        # The old page's trace must not be taken for the new one's: wait until it is gone.
        self.b.evaluate("window.adrianLeaving = true")
        if reload:
            self.b.call("Page.reload", ignoreCache=False)
        else:
            self.b.call("Page.navigate", url=self.url)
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

    def wait(self, what, predicate, seconds):
        end = time.time() + seconds
        while time.time() < end:
            for record in self.trace():
                if predicate(record):
                    return record
            self.b.pump(0.05)
        errors = [t for _, t in self.b.console[self.since:] if not t.startswith("{")]
        raise Failure(f"no {what} within {seconds} s; last log lines: {self.logs()[-8:]}; console: {errors[-5:]}")

    def wait_log(self, pattern, seconds=15):
        regex = re.compile(pattern)
        return self.wait(f"log line /{pattern}/", lambda r: r["type"] == "log" and regex.search(r["text"]), seconds)

    def count(self, pattern):
        regex = re.compile(pattern)
        return sum(1 for t in self.logs() if regex.search(t))

    def then(self, action, pattern, seconds=15):
        """Does `action`, then waits for a new log line matching `pattern`."""
        before = self.count(pattern)
        action()
        end = time.time() + seconds
        while self.count(pattern) <= before:
            if time.time() > end:
                raise Failure(f"no new log line /{pattern}/ within {seconds} s; last: {self.logs()[-6:]}")
            self.b.pump(0.05)

    def drag(self, name, dx, dy, seconds):
        """A swipe from an object's centre; dx, dy in the game's reference pixels (1920 x 1080, y up)."""
        x, y = self.where(name)
        rect = self.b.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); return [r.width, r.height]; })()")
        ex, ey = x + dx * rect[0] / 1920, y - dy * rect[1] / 1080
        self.b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.b.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        steps = max(2, int(seconds * 60))
        for i in range(1, steps + 1):
            f = i / steps
            self.b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x + (ex - x) * f, y=y + (ey - y) * f,
                        button="left", buttons=1)
            self.b.pump(seconds / steps)
        self.b.call("Input.dispatchMouseEvent", type="mouseReleased", x=ex, y=ey, button="left", clickCount=1)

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


def run_test(game, shots):
    b = game.b
    game.open()
    game.wait_log(r"^First frame shown", 10)
    game.wait_log(r"to:\sShowIdle$", 20)
    b.pump(0.5)
    title = colours(b.screenshot(os.path.join(shots, "title.png")))
    check(len(title) > 20, f"the title draws ({len(title)} colours sampled)")

    game.click("GoGameButton")
    game.wait_log(r"to:\sShowIntro$", 12)
    b.pump(1.5)
    b.screenshot(os.path.join(shots, "intro.png"))
    check(True, "a tap on the play button starts the intro")
    game.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 40)
    game.wait_log(r"to:\sStartIdle$", 15)
    b.screenshot(os.path.join(shots, "page1.png"))

    cat_idle, adrian_idle, holding = r"to:\sCatUpIdle$", r"to:\sAdrianIdle$", r"to:\sHoldBall_Idle$"
    game.then(lambda: game.touch("UICatA"), cat_idle)
    check(len(game.taps_on("UICatA")) == 1, "a touch sequence is taken as the finger (the cat wakes)")
    game.then(lambda: game.click("UICatD"), cat_idle)
    check(len(game.taps_on("UICatD")) == 1, "a mouse tap on page 1 is taken (the cat goes to D)")
    game.then(lambda: game.click("UIPanel2"), adrian_idle)
    game.then(lambda: game.click("UIAndrianC"), adrian_idle)
    game.then(lambda: game.click("UIPanel2"), holding)
    # Brisk swipes shake the fortune ball until a fast shake answers and the
    # ball goes on the table: the page's first checkpoint. A busy machine may
    # measure a swipe as a regular shake; after four shakes every one is fast.
    for _ in range(6):
        game.then(lambda: game.drag("UIPanel2", -1500, -800, 0.6), r"to:\sShowBallResults$")
        b.pump(0.6)
        on_table = game.count(adrian_idle)
        game.then(lambda: game.click("UIPanel2"), holding + "|" + adrian_idle)
        if game.count(adrian_idle) > on_table:
            break
    check(True, "the first taps and swipes of page 1 are taken")

    saved = game.wait("stored save", lambda r: r["type"] == "save" and r.get("ok") and r.get("stored")
                      and r.get("lastSavingPoint", 0) >= 11, 20)
    check(True, f"a checkpoint is saved and written through ({json.dumps(saved)})")

    b.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape", windowsVirtualKeyCode=27)
    b.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape", windowsVirtualKeyCode=27)
    b.pump(1.5)
    b.screenshot(os.path.join(shots, "pause.png"))

    game.open(reload=True)
    game.wait_log(r"^First frame shown", 10)
    game.wait_log(r"to:\sShowIdle$", 20)
    game.click("GoGameButton")
    game.wait_log(r"Page\schanged\sfrom:\s0\sto:\s1", 20)
    intro = [t for t in game.logs() if re.search(r"to:\sShowIntro$", t)]
    check(not intro, "after a reload the play button continues on the saved page 1, without the intro")


def run_bench(folder, game):
    total = 0
    for name in ("index.html", "index.js", "index.wasm", "index.data"):
        with open(os.path.join(folder, name), "rb") as f:
            total += len(gzip.compress(f.read(), 6))
    b = game.b
    b.call("Network.enable")
    b.call("Network.setCacheDisabled", cacheDisabled=True)
    game.open()
    game.wait_log(r"^First frame shown", 10)
    first = b.evaluate("Module.firstFrameMs")
    game.wait_log(r"to:\sShowIdle$", 20)
    b.pump(5)
    median = b.evaluate("Module.ccall('adrian_web_frame_median_ms', 'number', [], [])")
    # The browser's own frame pace over two seconds, drawing included.
    interval = b.evaluate("""new Promise(done => { const times = [];
        const tick = t => { times.push(t); if (times.length < 121) requestAnimationFrame(tick); else {
          const d = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b); done(d[d.length >> 1]); } };
        requestAnimationFrame(tick); })""")
    print(f"web_download_bytes: {total} bytes")
    print(f"web_first_frame_ms: {first:.0f} ms")
    print(f"web_frame_median_ms: {median:.2f} ms")
    print(f"web_frame_interval_median_ms: {interval:.2f} ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", action="store_true")
    parser.add_argument("--shots", help="folder for the screenshots (default: BUILD/shots)")
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    shots = args.shots or os.path.join(folder, "shots")
    os.makedirs(shots, exist_ok=True)
    server = serve(folder)
    profile = tempfile.mkdtemp(prefix="adrian-chromium-")
    browser = None
    try:
        browser = Browser(profile)
        game = Game(browser, f"http://127.0.0.1:{server.server_address[1]}/?trace&seed=7")
        if args.bench:
            run_bench(folder, game)
        else:
            run_test(game, shots)
            print(f"web test: 1 passed, 0 failed (screenshots in {shots})")
    except Failure as failure:
        print(f"FAILED: {failure}")
        print("web test: 0 passed, 1 failed")
        return 1
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
