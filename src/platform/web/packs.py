#!/usr/bin/python3
"""Makes the served page from the staged pack and the linked game.

  packs.py --pack STAGED --catalogue ScreensCatalogue.cpp --page src/platform/web OUT

The pack is cut in one pack a screen: the title's (everything the title and
the intro show and play, the overlay, the lines, the fonts) comes before the
first frame; each page's own pictures and sounds follow in the background, in
screen order. Where fontTools is, the fonts keep only the letters the game can
show. A pack is one file: a little-endian 32-bit length, a JSON list of
[path, bytes] and the files' bytes one after another.

Into OUT it writes packs/, index.html with the build's version and pack list,
the offline worker sw.js with the same version and its file list, the
manifest, the icons and a .gz (and, where the brotli command is, a .br) beside
every file that compresses.
"""
import argparse
import gzip
import hashlib
import json
import logging
import os
import re
import shutil
import struct
import subprocess

ROW = re.compile(r'\.screen\s*=\s*(\d+),\s*\.scene\s*=\s*"([^"]+)",\s*\.soundFolder\s*=\s*"([^"]+)"')
COMPRESSED = (".html", ".js", ".wasm", ".pack", ".svg", ".webmanifest", ".json")
ICON_ART = "images/title/adrian_house.svg"


def screens(catalogue):
    with open(catalogue) as f:
        rows = [(int(i), scene, sounds) for i, scene, sounds in ROW.findall(f.read())]
    if [r[0] for r in rows] != list(range(len(rows))) or not rows:
        raise SystemExit(f"packs: no screen rows in order from 0 in {catalogue}")
    return rows


def strings(value, out):
    if isinstance(value, dict):
        for v in value.values():
            strings(v, out)
    elif isinstance(value, list):
        for v in value:
            strings(v, out)
    elif isinstance(value, str):
        out.add(value)
    return out


def pictures_of(pack, documents):
    """The pictures the documents name, following the clips and templates they name."""
    seen, todo, found = set(), list(documents), set()
    while todo:
        doc = todo.pop()
        if doc in seen or not os.path.isfile(os.path.join(pack, doc)):
            continue
        seen.add(doc)
        with open(os.path.join(pack, doc)) as f:
            for s in strings(json.load(f), set()):
                if os.path.isfile(os.path.join(pack, "images", s)):
                    found.add("images/" + s)
                todo += [f"clips/{s}.json", f"templates/{s}.json"]
    return found


def all_files(folder):
    out = []
    for root, _, names in os.walk(folder):
        out += [os.path.relpath(os.path.join(root, n), folder) for n in names]
    return sorted(out)


def cut(pack, rows):
    """[(name, screens, files)] in download order; the title's pack takes what no page claims."""
    templates = [f"templates/{n}" for n in sorted(os.listdir(os.path.join(pack, "templates")))]
    claimed = pictures_of(pack, [f"scenes/{rows[0][1]}.json"] + templates)
    pages = []
    for screen, scene, sound_folder in rows[1:]:
        own = pictures_of(pack, [f"scenes/{scene}.json"]) - claimed
        claimed |= own
        sounds = [f for f in all_files(pack) if f.startswith(f"sounds/{sound_folder}/")]
        pages.append((f"page{screen}", [screen], sorted(own) + sounds))
    paged = {f for _, _, files in pages for f in files}
    title = [f for f in all_files(pack) if f not in paged]
    return [("title", [rows[0][0]], title)] + pages


# Latin with its extensions, punctuation, the euro, arrows, minus and shapes:
# beside the lines' own letters, what the game's text may show.
FONT_RANGES = [(0x20, 0x24F), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2190, 0x21FF), (0x2212, 0x2212), (0x25A0, 0x25FF)]


def subset_fonts(pack):
    """The fonts cut to the letters the game can show, where fontTools is: a tenth of the bytes."""
    try:
        from fontTools import subset
    except ImportError:
        return
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    letters = {c for lo, hi in FONT_RANGES for c in range(lo, hi + 1)}
    folder = os.path.join(pack, "localization")
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            letters |= {ord(c) for c in f.read()}
    fonts = os.path.join(pack, "fonts")
    for name in os.listdir(fonts):
        path = os.path.join(fonts, name)
        options = subset.Options()
        options.layout_features = ["*"]
        font = subset.load_font(path, options)
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=letters)
        cutter.subset(font)
        subset.save_font(font, path + ".cut", options)
        font.close()
        os.replace(path + ".cut", path)


def write_pack(pack, files, path):
    index = []
    body = bytearray()
    for name in files:
        with open(os.path.join(pack, name), "rb") as f:
            data = f.read()
        index.append([name, len(data)])
        body += data
    head = json.dumps(index, separators=(",", ":")).encode()
    with open(path, "wb") as out:
        out.write(struct.pack("<I", len(head)) + head + body)


def icon(pack, out):
    """The house from the title, on the title's night, square; PNGs where rsvg-convert is."""
    with open(os.path.join(pack, ICON_ART)) as f:
        art = f.read()
    inner = re.sub(r"^<svg[^>]*>", "", art.strip()).rsplit("</svg>", 1)[0]
    view = re.search(r'viewBox="([^"]+)"', art).group(1)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
           '<rect width="512" height="512" rx="96" fill="#1c2340"/>'
           f'<svg x="96" y="48" width="320" height="432" viewBox="{view}">{inner}</svg></svg>\n')
    with open(os.path.join(out, "icon.svg"), "w") as f:
        f.write(svg)
    icons = [{"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"}]
    if shutil.which("rsvg-convert"):
        for size in (48, 192, 512):
            name = f"icon-{size}.png"
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", os.path.join(out, name),
                            os.path.join(out, "icon.svg")], check=True)
            icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png"})
        # What a browser asks for without reading the page: one PNG in an icon file.
        with open(os.path.join(out, "icon-48.png"), "rb") as f:
            png = f.read()
        with open(os.path.join(out, "favicon.ico"), "wb") as f:
            f.write(struct.pack("<HHHBBBBHHII", 0, 1, 1, 48, 48, 0, 0, 1, 32, len(png), 22) + png)
    return icons


def fill(template, marker, value):
    """The template with its one `marker` line's JSON replaced by `value`."""
    pattern = re.compile(r"(" + re.escape(marker) + r")[^\n]*?(;?\s*(?:</script>)?)$", re.M)
    text, n = pattern.subn(lambda m: m.group(1) + json.dumps(value, separators=(",", ":")) + m.group(2), template)
    if n != 1:
        raise SystemExit(f"packs: the marker {marker!r} is not on one line of the template")
    return text


def precompress(out, files):
    brotli = shutil.which("brotli")
    for name in files:
        if not name.endswith(COMPRESSED):
            continue
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(data, 9, mtime=0))
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("out")
    args = parser.parse_args()
    out = args.out
    for old in all_files(out):
        if old.endswith((".gz", ".br")) and not old.startswith(("pack/", "game/", "host/", "tls/")):
            os.remove(os.path.join(out, old))
    for old in ["favicon.ico"] + [n for n in os.listdir(out) if re.fullmatch(r"icon-\d+\.png", n)]:
        if os.path.exists(os.path.join(out, old)):
            os.remove(os.path.join(out, old))
    shutil.rmtree(os.path.join(out, "packs"), ignore_errors=True)
    os.makedirs(os.path.join(out, "packs"))

    subset_fonts(args.pack)
    packs = []
    for name, screen_list, files in cut(args.pack, screens(args.catalogue)):
        file = f"packs/{name}.pack"
        write_pack(args.pack, files, os.path.join(out, file))
        packs.append({"name": name, "file": file, "screens": screen_list,
                      "bytes": os.path.getsize(os.path.join(out, file))})

    icons = icon(args.pack, out)
    with open(os.path.join(args.page, "manifest.webmanifest")) as f:
        manifest = json.load(f)
    manifest["icons"] = icons
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=2)

    # The version is the served files' bytes: a rebuild of the same game keeps it.
    served = (["index.js", "index.wasm", "manifest.webmanifest"] + [i["src"] for i in icons] + [p["file"] for p in packs] +
              (["favicon.ico"] if os.path.isfile(os.path.join(out, "favicon.ico")) else []))
    digest = hashlib.sha256()
    for name in served + ["index.html", "sw.js"]:
        source = os.path.join(out if name in served else args.page, name)
        with open(source, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]

    with open(os.path.join(args.page, "index.html")) as f:
        page = fill(f.read(), "var adrianBuild = ",
                    {"version": version, "wasmBytes": os.path.getsize(os.path.join(out, "index.wasm")), "packs": packs})
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    with open(os.path.join(args.page, "sw.js")) as f:
        worker = fill(f.read(), "const BUILD = ", {"version": version, "files": ["./"] + served})
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    precompress(out, ["index.html", "sw.js"] + served)
    print(f"packs: version {version}; " + ", ".join(f"{p['name']} {p['bytes']} bytes" for p in packs))


if __name__ == "__main__":
    main()
