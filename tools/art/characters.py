#!/usr/bin/env python3
"""Draws the shared characters, assets/images/characters/*.svg.

    tools/art/characters.py

Adrian and the cat are put together from the same parts in every pose, so
the head, hair and proportions never drift: a pose only says where the
joints are, what Adrian wears, his face and what he holds. Colours and line
weights come from assets/images/style.json. Adrian stands in a 100 x 200
box, feet at (50, 200), facing right; in bed he lies or sits in a 200 x 100
box at 0.8 of that size. The cat stands in a 100 x 80 box, feet on the
bottom edge. Walks are drawn at even moments of one stride, idles as a breath
and a blink; cycles.json beside the pictures tells the game which pictures a
pose walks or idles through, and how far a stride goes. The game reads the
SVG files and cycles.json only; run this after changing it.
"""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
STYLE = json.loads((ROOT / "assets/images/style.json").read_text())
C = STYLE["palette"]
W = STYLE["lineWeights"]
OUT = ROOT / "assets/images/characters"
KEYS = ("top", "collar", "legs", "stripe", "leg_stripe", "bare")
OUTFITS = {  # the shirt or top, its collar, the trousers, their stripes and whether the feet are bare
    "shirt": dict(zip(KEYS, (C["shirt"], C["shirt-dark"], C["trousers"], None, None, False))),
    "wet": dict(zip(KEYS, (C["shirt-dark"], C["shirt"], C["trousers"], None, None, False))),
    "pyjama": dict(zip(KEYS, (C["teal"], C["paper"], C["teal"], C["paper"], C["paper"], True))),
    "dressing": dict(zip(KEYS, (C["shirt"], C["shirt-dark"], C["teal"], None, C["paper"], True))),
}


def n(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def pts(*ps):
    return " ".join(f"{n(x)} {n(y)}" for x, y in ps)


def el(tag, fill, stroke=None, sw=None, **attrs):
    """One element; stroke and width default to the ink outline of the group."""
    a = f'<{tag} fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}"'
    if sw:
        a += f' stroke-width="{n(sw)}"'
    for k, v in attrs.items():
        a += f' {k.replace("_", "-")}="{n(v) if isinstance(v, (int, float)) else v}"'
    return a + "/>"


def line(ps, colour=C["ink"], sw=W["detail"]):
    return el("polyline", "none", colour, sw, points=pts(*ps))


def rot(p, deg, about=(0, 0)):
    a = math.radians(deg)
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + x * math.cos(a) - y * math.sin(a), about[1] + x * math.sin(a) + y * math.cos(a))


def side(ps, r):
    """One side of a limb of half-width r along the joints ps, as path pieces: mitred on the inside of a
    bend, rounded on the outside."""
    normal = [unit((a[1] - b[1], b[0] - a[0])) for a, b in zip(ps, ps[1:])]
    out = [("L", (ps[0][0] + normal[0][0] * r, ps[0][1] + normal[0][1] * r))]
    for p, n1, n2 in zip(ps[1:-1], normal, normal[1:]):
        if n1[0] * n2[1] - n1[1] * n2[0] > 0:
            m = unit((n1[0] + n2[0], n1[1] + n2[1]))
            k = r / max(0.4, m[0] * n1[0] + m[1] * n1[1])
            out.append(("L", (p[0] + m[0] * k, p[1] + m[1] * k)))
        else:
            out += [("L", (p[0] + n1[0] * r, p[1] + n1[1] * r)), ("A", (p[0] + n2[0] * r, p[1] + n2[1] * r))]
    return out + [("L", (ps[-1][0] + normal[-1][0] * r, ps[-1][1] + normal[-1][1] * r))]


def unit(v):
    length = math.hypot(*v) or 1
    return (v[0] / length, v[1] / length)


def limb(ps, r, fill, stripe=None):
    """A rounded sleeve, trouser leg, cat leg or tail through the joints ps."""
    d = ""
    for piece in (side(ps, r), side(ps[::-1], r)):
        d += (f"A{n(r)} {n(r)} 0 0 0 " if d else "M") + pts(piece[0][1])
        d += "".join(f"L{pts(p)}" if cmd == "L" else f"A{n(r)} {n(r)} 0 0 0 {pts(p)}" for cmd, p in piece[1:])
    out = [el("path", fill, d=d + f"A{n(r)} {n(r)} 0 0 0 {pts(side(ps, r)[0][1])}Z")]
    if stripe:
        out += [line([p for _, p in side(along, r * 0.45)], stripe) for along in (ps, ps[::-1])]
    return out


def group(parts, x=0, y=0, deg=0, scale=1):
    t = f"translate({n(x)} {n(y)})" + (f" rotate({n(deg)})" if deg else "")
    t += f" scale({n(scale)})" if scale != 1 else ""
    return [f'<g transform="{t}">'] + parts + ["</g>"]


# Adrian's head, drawn around its centre, looking to the right.
HAIR = [(-20, 6), (-23, -6), (-29, -11), (-22, -16), (-25, -26), (-14, -24), (-11, -33), (-3, -25),
        (5, -32), (9, -24), (18, -28), (16, -19), (25, -16), (18, -11), (10, -12), (4, -15), (-3, -10),
        (-9, -13), (-12, -5), (-15, 5)]
HAIR_WET = [(-20, 12), (-22, -6), (-17, -19), (-4, -24), (10, -23), (20, -14), (21, -7), (14, -10),
            (12, -5), (7, -11), (1, -6), (-4, -12), (-10, -6), (-13, 4), (-16, 14)]
HAIR_BACK = [(-19, 10), (-21, -6), (-26, -11), (-20, -16), (-22, -26), (-12, -24), (-8, -33), (0, -25),
             (8, -33), (12, -24), (22, -26), (20, -16), (26, -11), (21, -6), (19, 10), (10, 14), (-10, 14)]


def eyes(kind):
    out = []
    for x in (4, 14):
        if kind == "open":
            out.append(el("ellipse", C["ink"], "none", cx=x, cy=-1, rx=2.4, ry=3.2))
        elif kind == "wide":
            out += [el("circle", C["white"], sw=W["fine"], cx=x, cy=-2, r=4.2),
                    el("circle", C["ink"], "none", cx=x + 1, cy=-2, r=1.9)]
        elif kind == "shut":
            out.append(el("path", "none", sw=W["detail"], d=f"M{n(x - 3.5)} 0Q{n(x)} 3 {n(x + 3.5)} 0"))
        elif kind == "sleepy":
            out += [el("path", C["ink"], "none", d=f"M{n(x - 3)} 0Q{n(x)} 4 {n(x + 3)} 0Z"),
                    line([(x - 4, 0), (x + 4, 0)])]
    if kind != "shut":
        out += [line([(x - 3.5, -8), (x + 3, -9)] if kind != "sleepy" else [(x - 3.5, -8), (x + 3, -6)],
                     C["hair"], W["detail"]) for x in (4, 14)]
    return out


MOUTHS = {
    "smile": lambda: [el("path", "none", sw=W["detail"], d="M6 11Q11 15 16 10")],
    "flat": lambda: [line([(7, 12), (14, 11.5)])],
    "yawn": lambda: [el("ellipse", C["red-dark"], sw=W["detail"], cx=10, cy=12, rx=4.5, ry=6)],
    "talk": lambda: [el("path", C["red-dark"], sw=W["detail"], d="M5 10Q11 11 16 9Q14 17 9 16Q6 14 5 10Z")],
    "o": lambda: [el("ellipse", C["red-dark"], sw=W["detail"], cx=11, cy=12, rx=2.8, ry=3.6)],
    "none": lambda: [],
}


def head(face="open", mouth="smile", hair=HAIR, back=False):
    if back:
        return [el("circle", C["skin"], cx=-19, cy=3, r=4.5), el("circle", C["skin"], cx=19, cy=3, r=4.5),
                el("ellipse", C["skin"], cx=0, cy=0, rx=19, ry=21), el("polygon", C["hair"], points=pts(*HAIR_BACK)),
                line([(-6, -14), (-2, -4)], C["shadow"], W["fine"]), line([(6, -16), (3, -6)], C["shadow"], W["fine"])]
    return ([el("ellipse", C["skin"], cx=0, cy=0, rx=20, ry=21),
             el("path", C["skin"], d="M18 -1Q26 4 19 8"),
             el("polygon", C["hair"], points=pts(*hair)),
             el("circle", C["skin"], cx=-13, cy=4, r=5),
             line([(-14, 2), (-12, 6)], C["skin-shade"], W["fine"])]
            + eyes(face) + MOUTHS[mouth]())


def hand(p, point=None, thumb=False):
    """A hand at p; point is a direction for a pointing finger."""
    out = [el("circle", C["skin"], cx=p[0], cy=p[1], r=5.5)]
    if point:
        d = unit(point)
        out = limb([(p[0] + d[0] * 3, p[1] + d[1] * 3), (p[0] + d[0] * 13, p[1] + d[1] * 13)], 2.4, C["skin"]) + out
    if thumb:
        out += limb([(p[0], p[1] - 3), (p[0], p[1] - 10)], 2.4, C["skin"])
    return out


def shoe(p, deg=0, bare=False, back=False):
    if back:
        return [el("ellipse", C["skin"] if bare else C["shoes"], cx=p[0], cy=p[1] + 1, rx=6.5, ry=5)]
    d = "M-7 -5Q-9 5 -3 5L16 5Q20 5 18 -1Q14 -7 4 -7Z" if not bare else "M-6 -5Q-8 5 -2 5L14 5Q17 4 14 -1Q9 -5 3 -6Z"
    return group([el("path", C["skin"] if bare else C["shoes"], d=d)], p[0], p[1], deg)


def torso(kit, back=False):
    """The shirt or pyjama top, with hips at (0, 0) and the neck at (2, -59)."""
    body = "M-21 -48Q-22 -60 -10 -61L11 -61Q23 -60 22 -48L19 0Q19 3 15 3L-15 3Q-19 3 -19 0Z"
    out = [el("path", kit["top"], d=body)]
    if kit["stripe"]:
        out += [line([(x, -55), (x, -1)], kit["stripe"]) for x in (-12, -4, 4, 12)]
    if back:
        return out + [line([(-14, -58), (14, -58)], kit["collar"], W["detail"])]
    return out + [el("polygon", kit["collar"], sw=W["detail"], points=pts((-7, -62), (3, -51), (1, -62))),
                  el("polygon", kit["collar"], sw=W["detail"], points=pts((12, -62), (5, -51), (5, -62))),
                  line([(5, -50), (5, -2)], kit["collar"], W["fine"])]


STAND_ARMS = (((30, 93), (30, 117)), ((70, 93), (69, 117)))
STAND_LEGS = (((41, 157), (41, 192), 0), ((58, 157), (58, 192), 0))


def adrian(kit="shirt", face="open", mouth="smile", arms=STAND_ARMS, legs=STAND_LEGS, hip=(50, 118), lean=0,
           tilt=0, hair=HAIR, back=False, front=(), behind=(), held=(), fingers=((), ()), arms_in_front=False,
           head_parts=None, hips=9, breath=0):
    """Adrian's parts in drawing order; arms are (elbow, hand) and legs (knee, ankle, foot angle) per side,
    the side turned away first. Items in behind go under him, held under his hands, front over all. Legs
    hang hips apart from the middle; a breath lifts his chest, shoulders and head that much."""
    k = OUTFITS[kit]
    sh = [rot((x, -51), lean) for x in (-16, 17)]
    sh = [(hip[0] + x, hip[1] + y - breath) for x, y in sh]
    neck = rot((2, -59), lean)
    neck = (hip[0] + neck[0], hip[1] + neck[1] - breath)
    centre = rot((0, -24), lean + tilt)
    hc = (neck[0] + centre[0], neck[1] + centre[1])

    def arm(i):
        elbow, h = arms[i]
        return limb([sh[i], elbow, h], 6, k["top"], k["stripe"]) + hand(h, *fingers[i])

    def leg(i, dx):
        knee, ankle, foot = legs[i]
        top = rot((dx, 0), lean)
        return (limb([(hip[0] + top[0], hip[1] + 2), knee, ankle], 8.5, k["legs"], k["leg_stripe"])
                + shoe(ankle, foot, k["bare"], back))

    out = list(behind)
    if not arms_in_front:
        out += arm(0)
    out += leg(0, -hips) + leg(1, hips)
    out += group([el("rect", C["skin"], x=-6, y=-8, width=12, height=14)], neck[0], neck[1], lean)
    trousers = [el("rect", k["legs"], x=-19, y=-6, width=38, height=16, rx=6)]
    if breath:
        out += group(trousers, hip[0], hip[1], lean) + group(torso(k, back), hip[0], hip[1] - breath, lean)
    else:
        out += group(trousers + torso(k, back), hip[0], hip[1], lean)
    out += group(head_parts if head_parts is not None else head(face, mouth, hair, back), hc[0], hc[1], lean + tilt)
    out += list(held)
    if arms_in_front:
        out += arm(0)
    out += arm(1) + list(front)
    return out


def svg(name, parts, w=100, h=200):
    body = "\n".join(parts)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<g stroke="{C["ink"]}" stroke-width="{n(W["outline"])}" '
            'stroke-linejoin="round" stroke-linecap="round">\n'
            f"{body}\n</g>\n</svg>\n")
    (OUT / f"{name}.svg").write_text(text)


# What Adrian holds, and marks around him.
def ball(p, turned=False):
    out = [el("circle", C["purple"], cx=p[0], cy=p[1], r=11)]
    if turned:
        return out + [el("circle", C["night"], sw=W["detail"], cx=p[0] + 2, cy=p[1] - 1, r=6),
                      el("polygon", C["water"], "none", points=pts((p[0] - 1, p[1] - 4), (p[0] + 5, p[1] - 4),
                                                                   (p[0] + 2, p[1] + 2)))]
    return out + [el("circle", C["white"], sw=W["fine"], cx=p[0] + 3, cy=p[1] - 3, r=4.5),
                  line([(p[0] - 6, p[1] - 5), (p[0] - 4, p[1] - 8)], C["grey"], W["detail"])]


def cup(p, deg=0):
    return group([el("path", "none", sw=W["detail"], d="M7 -4Q13 -4 13 2Q13 7 7 7"),
                  el("path", C["red"], d="M-7 -9L8 -9L7 8Q7 11 4 11L-4 11Q-7 11 -7 8Z"),
                  el("ellipse", C["brown-dark"], sw=W["fine"], cx=0.5, cy=-9, rx=7, ry=2)], p[0], p[1], deg)


def key(p):
    blade = pts((4, -3), (26, -3), (26, 3), (23, 3), (23, 8), (19, 8), (19, 3), (4, 3))
    return group([el("polygon", C["yellow"], sw=W["detail"], points=blade),
                  el("circle", C["yellow"], cx=0, cy=0, r=7), el("circle", C["wood-dark"], sw=W["fine"], r=2.5)],
                 p[0] + 3, p[1] - 9, -50)


def broom(top, bottom):
    d = unit((bottom[0] - top[0], bottom[1] - top[1]))
    a, b = (bottom[0] + d[0] * 24, bottom[1] + d[1] * 24), (-d[1], d[0])
    return limb([top, bottom], 2.5, C["wood"]) + [el("polygon", C["yellow"], points=pts(
        (bottom[0] + b[0] * 5, bottom[1] + b[1] * 5), (a[0] + b[0] * 11, a[1] + b[1] * 11),
        (a[0] - b[0] * 11, a[1] - b[1] * 11), (bottom[0] - b[0] * 5, bottom[1] - b[1] * 5))),
        line([(bottom[0] + d[0] * 8, bottom[1] + d[1] * 8), a], C["orange"], W["fine"])]


def screwdriver(p, deg=-20):
    return group(limb([(10, 0), (30, 0)], 1.8, C["metal"]) + limb([(-5, 0), (10, 0)], 4.5, C["red"]), p[0], p[1], deg)


def wheel(p, r):
    spokes = [line([p, rot((p[0] + r, p[1]), a, p)], C["red-dark"], W["bold"]) for a in (45, 135, 225, 315)]
    rim = [el("circle", "none", cx=p[0], cy=p[1], r=r + d) for d in (-3.5, 3.5)]
    return (spokes + rim + [el("circle", "none", C["red"], W["bold"], cx=p[0], cy=p[1], r=r)]
            + [el("circle", C["red"], cx=p[0], cy=p[1], r=4)])


def banana(p):
    x, y = p
    return [el("path", C["yellow"], d=f"M{pts((x - 2, y + 2))}Q{pts((x + 24, y - 6), (x + 4, y - 28))}"
            f"Q{pts((x + 2, y - 16), (x - 2, y + 2))}Z"),
            line([(x + 4, y - 28), (x + 2, y - 32)], C["brown"], W["detail"])]


def hose(grip):
    """The green hose Adrian hangs from, coming down from above the picture to his lower hand at grip."""
    x, y = grip
    return limb([(x, -10), (x, y + 18)], 3.5, C["green"]) + [
        line([(x - 1.5, -10), (x - 1.5, y)], C["green-dark"], W["fine"])]


def sheet(p, w, h, colour, lines):
    x, y = p
    return [el("rect", colour, x=x, y=y, width=w, height=h, rx=1.5)] + [
        line([(x + 4, y + 5 + i * 6), (x + w - 4, y + 5 + i * 6)], C["grey-dark"], W["fine"]) for i in range(lines)]


def drops(*ps):
    return [el("path", C["water"], sw=W["fine"], d=f"M{pts((x, y - 6))}Q{pts((x + 4, y))} {pts((x, y + 2))}"
            f"Q{pts((x - 4, y))} {pts((x, y - 6))}Z") for x, y in ps]


def marks(centre, r, angles, length=8):
    """Short strokes around centre: motion, surprise or a stretch."""
    return [line([rot((centre[0] + r, centre[1]), a, centre), rot((centre[0] + r + length, centre[1]), a, centre)])
            for a in angles]


def zzz(x, y, size):
    return [line([(x, y), (x + size, y), (x, y + size), (x + size, y + size)])]


def dressing_head():
    return [el("polygon", C["hair"], points=pts((-8, -20), (-4, -32), (2, -22), (9, -30), (10, -19))),
            el("path", C["shirt"], d="M-21 2Q-24 -22 0 -23Q24 -22 21 2Q18 20 0 20Q-18 20 -21 2Z"),
            line([(-10, -8), (-4, 6)], C["shirt-dark"]), line([(8, -10), (4, 8)], C["shirt-dark"])]


# Arms are (elbow, hand) for the side turned away, then the near side; legs (knee, ankle, foot angle).
ARMS_UP = (((20, 86), (18, 62)), ((82, 86), (86, 62)))
FRONT_ARM = (STAND_ARMS[0], ((80, 98), (82, 88)))
REACH = (STAND_ARMS[0], ((82, 84), (93, 78)))
BALL = ((46, 102), (68, 92)), ((76, 106), (92, 88))
SIT_LEGS = (((72, 152), (72, 192), 0), ((78, 150), (80, 192), 0))
SIT_ARMS = (((34, 124), (56, 146)), ((66, 124), (76, 145)))
SLEEPY = dict(kit="pyjama", face="sleepy", mouth="flat", lean=4, tilt=12)
PYJAMA = dict(kit="pyjama")

POSES = {
    "adrian_stand": dict(),
    "adrian_sleepy_stand": dict(SLEEPY, arms=(((33, 95), (36, 119)), ((68, 94), (66, 120)))),
    "adrian_sleepy_reach": dict(SLEEPY, arms=REACH),
    "adrian_sleepy_hold_ball": dict(SLEEPY, arms=BALL, arms_in_front=True, front=ball((80, 86))),
    "adrian_sleepy_shake_ball": dict(SLEEPY, tilt=4, arms=(((48, 92), (68, 78)), ((80, 98), (92, 74))),
                                     arms_in_front=True,
                                     front=ball((80, 72)) + marks((80, 72), 15, (-160, -125, -55, -20), 7)),
    "adrian_sleepy_turn_ball": dict(SLEEPY, tilt=16, arms=(((48, 92), (68, 72)), ((80, 96), (92, 70))),
                                    arms_in_front=True, front=ball((80, 66), turned=True)),
    "adrian_sleepy_hold_cup": dict(SLEEPY, arms=FRONT_ARM, held=cup((86, 84))),
    "adrian_drink": dict(kit="pyjama", mouth="none", tilt=-14, arms=(STAND_ARMS[0], ((82, 88), (72, 54))),
                         front=cup((70, 44), -40)),
    "adrian_pyjama_stand": dict(PYJAMA),
    "adrian_pyjama_reach": dict(PYJAMA, arms=REACH),
    "adrian_pyjama_sit": dict(PYJAMA, hip=(46, 150), legs=SIT_LEGS, arms=SIT_ARMS),
    "adrian_dressing": dict(kit="dressing", head_parts=dressing_head(),
                            arms=(((26, 44), (38, 16)), ((76, 44), (62, 14)))),
    "adrian_reach_low": dict(PYJAMA, hip=(30, 120), lean=30, tilt=-15, mouth="flat",
                             arms=(((46, 92), (58, 110)), ((80, 108), (86, 132))),
                             legs=(((28, 156), (28, 192), 0), ((48, 156), (52, 192), 0))),
    "adrian_sleepy_reach_low": dict(SLEEPY, hip=(18, 138), lean=46, tilt=-22,
                                    arms=(((54, 118), (60, 146)), ((76, 150), (80, 186))),
                                    legs=(((36, 164), (24, 192), 0), ((44, 166), (40, 192), 0))),
    "adrian_talk": dict(mouth="talk", arms=(STAND_ARMS[0], ((84, 88), (86, 64)))),
    "adrian_reach": dict(arms=REACH),
    "adrian_push": dict(hip=(44, 118), lean=12, arms=(((66, 82), (88, 76)), ((74, 90), (93, 84))),
                        arms_in_front=True, mouth="flat",
                        legs=(((32, 156), (20, 188), 20), ((58, 153), (62, 192), 0))),
    "adrian_kick": dict(hip=(46, 118), lean=-8, mouth="flat", arms=(((22, 88), (12, 104)), ((78, 84), (86, 68))),
                        legs=(((44, 157), (44, 192), 0), ((70, 140), (90, 150), -70))),
    "adrian_back": dict(back=True, arms=(((30, 93), (30, 117)), ((70, 93), (70, 117))),
                        legs=(((41, 157), (41, 192), 0), ((59, 157), (59, 192), 0))),
    "adrian_surprised": dict(face="wide", mouth="o", lean=-4, arms=ARMS_UP,
                             front=marks((54, 34), 30, (-165, -140, -40, -15), 7)),
    "adrian_swing_hose": dict(hip=(48, 134), lean=-6, tilt=-12, mouth="o", arms_in_front=True,
                              arms=(((20, 52), (51, 28)), ((80, 50), (53, 13))), held=hose((52, 28)),
                              legs=(((60, 170), (74, 192), -20), ((70, 164), (90, 178), -50)),
                              behind=marks((52, 120), 58, (115, 130, 145), 10)),
    "adrian_look_up": dict(lean=-3, tilt=-30),
    "adrian_look_down": dict(lean=3, tilt=30, mouth="flat"),
    "adrian_sit": dict(hip=(46, 150), legs=SIT_LEGS, arms=SIT_ARMS),
    "adrian_hold_key": dict(arms=FRONT_ARM, held=key((84, 86))),
    "adrian_hold_broom": dict(arms=(STAND_ARMS[0], ((72, 92), (80, 112))), held=broom((84, 44), (78, 170))),
    "adrian_poke_broom": dict(tilt=-10, arms_in_front=True, arms=(((50, 88), (76, 70)), ((88, 64), (80, 44))),
                              held=broom((70, 100), (84, 24))),
    "adrian_hold_screwdriver": dict(arms=FRONT_ARM, held=screwdriver((82, 88))),
    "adrian_hold_wheel": dict(arms=(STAND_ARMS[0], ((72, 92), (78, 106))), held=wheel((80, 120), 15)),
    "adrian_turn_wheel": dict(mouth="flat", arms_in_front=True, arms=(((50, 92), (72, 72)), ((74, 100), (88, 106))),
                              held=wheel((80, 90), 20)),
    "adrian_soaked": dict(kit="wet", hair=HAIR_WET, mouth="flat", arms=STAND_ARMS,
                          behind=[el("ellipse", C["water"], cx=50, cy=194, rx=40, ry=5)],
                          front=drops((24, 30), (82, 14), (86, 58), (18, 86), (80, 130), (22, 140), (58, 8))),
    "adrian_hold_banana": dict(arms=FRONT_ARM, held=banana((82, 86))),
    "adrian_hold_paper": dict(tilt=10, arms=FRONT_ARM, held=sheet((76, 62), 22, 30, C["white"], 4)),
    "adrian_hold_ticket": dict(arms=(STAND_ARMS[0], ((80, 96), (84, 80))), held=sheet((82, 62), 16, 14, C["pink"], 1)),
    "adrian_point_eye": dict(arms=(STAND_ARMS[0], ((82, 84), (76, 46))), fingers=((), ((-1, -1.1),))),
    "adrian_point_mouth": dict(mouth="flat", arms=(STAND_ARMS[0], ((84, 88), (76, 56))), fingers=((), ((-1, -0.5),))),
    "adrian_thumb_up": dict(arms=(STAND_ARMS[0], ((84, 90), (88, 72))), fingers=((), (None, True))),
    "adrian_press_button": dict(mouth="flat", arms=(STAND_ARMS[0], ((80, 84), (86, 80))), fingers=((), ((1, 0),))),
}


# Walks: a cycle of poses at even steps through one stride (two steps). The foot on the ground goes back
# under him exactly as far as he goes forward, so that a game that moves him one stride a cycle plants it;
# the hips sink where the legs spread and rise as they pass. Legs are a thigh and a shin; knees bend forwards.
THIGH, SHIN = 37, 35
GROUND = 192  # where an ankle stands, the sole 5 below it
WALK_POSES = 8


def foot_at(q, step, lift):
    """A foot's ankle (x from the hips, y) and angle at q of its cycle: on the ground from heel strike in
    front (q = 0) to push-off behind (q = 0.5), then swung forward through the air."""
    def planted(q):
        toe = step / 2 - step * q / 0.5 + 14
        deg = -10 * (1 - q / 0.08) if q < 0.08 else (22 * (q - 0.3) / 0.2 if q > 0.3 else 0)
        a = math.radians(deg)
        if deg >= 0:  # rolling over the ball of the foot
            return toe - 14 * math.cos(a) + 5 * math.sin(a), 197 - 14 * math.sin(a) - 5 * math.cos(a), deg
        return toe - 14, 197 + 6 * math.sin(a) - 5 * math.cos(a), deg

    if q < 0.5:
        return planted(q)
    s = (q - 0.5) / 0.5
    ease = (1 - math.cos(math.pi * s)) / 2
    (x0, y0, d0), (x1, y1, d1) = planted(0.5 - 1e-9), planted(0)
    return (x0 + (x1 - x0) * ease, y0 + (y1 - y0) * s - lift * math.sin(math.pi * s), d0 + (d1 - d0) * ease)


def knee(top, ankle):
    d = math.dist(top, ankle)
    reach = min(d, THIGH + SHIN - 0.5)
    along = unit((ankle[0] - top[0], ankle[1] - top[1]))
    bend = math.degrees(math.acos(max(-1, min(1, (THIGH ** 2 + reach ** 2 - SHIN ** 2) / (2 * THIGH * reach)))))
    k = rot((along[0] * THIGH, along[1] * THIGH), -bend)
    return (top[0] + k[0], top[1] + k[1])


def arm_swing(shoulder, deg, bend):
    elbow = (shoulder[0] + 26 * math.sin(math.radians(deg)), shoulder[1] + 26 * math.cos(math.radians(deg)))
    a = math.radians(deg + bend)
    return (elbow, (elbow[0] + 24 * math.sin(a), elbow[1] + 24 * math.cos(a)))


def walk_pose(p, base, step, lift, swing, hold=None):
    """Adrian at p (0..1) of a stride: the near foot strikes at 0, the far one at 0.5. `hold` keeps the near
    arm and what it holds as the pose has them, going up and down with him."""
    lean = base.get("lean", 0) + 3
    feet = [foot_at((p + 0.5) % 1, step, lift), foot_at(p, step, lift)]
    tops = [rot((dx, 0), lean)[0] for dx in (-4, 4)]
    hip_y = max(y - math.sqrt((THIGH + SHIN - 1) ** 2 - (x - t) ** 2) - 2 for (x, y, _), t in zip(feet, tops))
    hip = (50, hip_y)
    legs = []
    for (x, y, deg), t in zip(feet, tops):
        legs.append((knee((50 + t, hip_y + 2), (50 + x, y)), (50 + x, y), deg))
    shoulders = [(hip[0] + x, hip[1] + y) for x, y in (rot((sx, -51), lean) for sx in (-16, 17))]
    phase = math.cos(2 * math.pi * p)
    arms = [arm_swing(shoulders[0], swing * phase, 12 + 0.8 * max(0, swing * phase)),
            arm_swing(shoulders[1], -swing * phase, 12 + 0.8 * max(0, -swing * phase))]
    pose = dict(base, lean=lean, hip=hip, legs=tuple(legs), arms=tuple(arms), hips=4)
    if hold:
        dy = hip_y - 118
        (elbow, h) = hold["arm"]
        pose["arms"] = (arms[0], ((elbow[0], elbow[1] + dy), (h[0], h[1] + dy)))
        pose["held"] = group(list(hold["held"]), 0, dy)
    return pose


def back_walk_pose(p, lift=10):
    """Adrian walking away at p (0..1) of a stride: the far foot up in the first half, the near one in the
    second, the hips over the foot he stands on and highest as the other one passes it."""
    up = math.sin(2 * math.pi * p)
    sway = 1.5 * up
    hip = (50 + sway, 120 - 2 * abs(up))
    legs = []
    for i, dx in enumerate((-9, 9)):
        raised = lift * max(0.0, up if i == 0 else -up)
        top = (hip[0] + dx, hip[1] + 2)
        ankle = (50 + dx * 0.9, GROUND - raised)
        legs.append((((top[0] + ankle[0]) / 2, (top[1] + ankle[1]) / 2 - raised / 2), ankle, 0))
    swing = 3 * up
    arms = (((30 + sway, 93 + 120 - hip[1]), (30 + sway, 117 + swing)),
            ((70 + sway, 93 + 120 - hip[1]), (70 + sway, 117 - swing)))
    return dict(POSES["adrian_back"], hip=hip, legs=tuple(legs), arms=arms)


STRIDE = dict(step=56, lift=14, swing=18)
SHUFFLE = dict(step=38, lift=6, swing=8)
WALKS = {  # the pose the clips name: what he wears and looks like, his gait and what his near hand holds
    "adrian_walk": (dict(), STRIDE, None),
    "adrian_pyjama_walk": (PYJAMA, STRIDE, None),
    "adrian_sleepy_walk": (dict(SLEEPY, lean=3), SHUFFLE, None),
    "adrian_walk_broom": (dict(), STRIDE, dict(arm=((70, 94), (80, 110)), held=broom((90, 50), (72, 168)))),
    "adrian_walk_screwdriver": (dict(), STRIDE, dict(arm=FRONT_ARM[1], held=screwdriver((82, 88)))),
    "adrian_walk_wheel": (dict(), STRIDE, dict(arm=((72, 92), (78, 106)), held=wheel((80, 120), 15))),
    "adrian_sleepy_hold_cup": (SLEEPY, SHUFFLE, dict(arm=FRONT_ARM[1], held=cup((86, 84)))),
    "adrian_sleepy_reach": (SLEEPY, SHUFFLE, dict(arm=REACH[1], held=())),
}


# Idles: a slow breath, and a blink now and then; frames at the game's 25 a second.
BREATH = 1.6
IDLE_BEATS = (("", 20), ("blink", 3), ("", 12), ("in_1", 10), ("in_2", 24), ("in_1", 10), ("", 24),
              ("in_1", 10), ("in_2", 24), ("in_1", 10))


def breathing(pose, depth):
    """The pose with his chest up by depth: hands and what they hold go with it, the floor stays."""
    lift = lambda ps: tuple((x, y - depth) for x, y in ps)
    arms = pose.get("arms", STAND_ARMS)
    out = dict(pose, breath=depth, arms=(lift(arms[0]), lift(arms[1])))
    for part in ("held", "front"):
        if pose.get(part):
            out[part] = group(list(pose[part]), 0, -depth)
    return out


def blinking(pose):
    return dict(pose, face="shut")


IDLES = ("adrian_stand", "adrian_sleepy_stand", "adrian_pyjama_stand", "adrian_pyjama_sit", "adrian_sit",
         "adrian_hold_broom", "adrian_hold_key", "adrian_hold_screwdriver", "adrian_hold_wheel",
         "adrian_hold_banana", "adrian_hold_paper", "adrian_hold_ticket", "adrian_sleepy_hold_ball",
         "adrian_sleepy_hold_cup", "adrian_sleepy_reach", "adrian_pyjama_reach", "adrian_reach", "adrian_talk",
         "adrian_turn_wheel", "adrian_look_up", "adrian_look_down")


def in_bed(parts):
    """Adrian's parts lying or sitting in bed, at 0.8 of his standing size, in a 200 x 100 box."""
    return group(parts, scale=0.8)


def blanket_lying(rise=0):
    """The blanket over him lying down; a breath raises its top over his chest by rise."""
    top = lambda y: n(y - rise)
    return [el("path", C["purple"], d=f"M88 123L86 82Q88 62 104 60Q150 {top(54)} 196 {top(58)}Q242 60 248 92L248 123Z"),
            el("path", C["paper"], d="M86 123L86 82Q88 64 104 64L116 64Q104 70 103 84L104 123Z"),
            line([(150, 72 - rise), (168, 100)], C["shadow"], W["detail"])]


def sleeping(rise=0):
    """Adrian asleep in bed, the blanket rising with his breath, the z's drifting up with it."""
    return in_bed(group(LYING, 30, 140, -90) + blanket_lying(rise) + zzz(100, 34 - rise * 2, 9)
                  + zzz(114, 18 - rise * 2, 12))


BLANKET_SITTING = [el("path", C["purple"], d="M46 123L46 104Q48 92 66 92Q150 90 200 88Q238 86 246 104L246 123Z"),
                   el("path", C["paper"], d="M46 123L46 104Q48 92 66 92L82 92Q68 98 66 108L66 123Z"),
                   line([(150, 96), (170, 116)], C["shadow"], W["detail"])]
LYING = adrian(kit="pyjama", face="shut", mouth="flat", arms=(((34, 92), (40, 116)), ((66, 92), (68, 112))),
               legs=(((50, 157), (46, 192), 0), ((62, 156), (58, 192), 0)))
BED = {
    "adrian_sleep": sleeping(),
    "adrian_wake_up": in_bed(adrian(kit="pyjama", face="shut", mouth="yawn", hip=(70, 114), tilt=-8,
                                    arms=(((32, 50), (24, 22)), ((108, 50), (118, 22))),
                                    legs=(((110, 112), (150, 112), -90), ((112, 110), (152, 110), -90)))
                             + BLANKET_SITTING + marks((72, 36), 48, (-150, -30), 8)),
}


# The cat: a body, a head, legs (the far pair darker) and a tail, each placed by the pose.
def cat(body, head_at, far, near, tail, eyes="open", mouth=False, stripes=(-8, 0, 8)):
    cx, cy, rx, ry, deg = body
    stripe_lines = []
    for x in stripes:
        top = -ry * math.sqrt(max(0.0, 1 - (x / rx) ** 2))
        stripe_lines.append(line([(x - 1, top + 1), (x + 1, top + 7)], C["cat-dark"], W["detail"]))
    hx, hy, hdeg = head_at
    if eyes == "open":
        face = [el("ellipse", C["ink"], "none", cx=x, cy=-1, rx=1.8, ry=2.6) for x in (2, 9)]
    else:
        face = [el("path", "none", sw=W["detail"], d=f"M{n(x - 3)} 0Q{n(x)} 2.5 {n(x + 3)} 0") for x in (2, 9)]
    face += [el("polygon", C["pink-dark"], sw=W["fine"], points=pts((11, 4), (15, 4), (13, 6.5)))]
    face += [line([(14, 8), (24, 6)], C["ink"], W["fine"]), line([(14, 10), (23, 12)], C["ink"], W["fine"])]
    if mouth:
        face += [el("ellipse", C["red-dark"], sw=W["fine"], cx=11, cy=10, rx=2.5, ry=3)]
    head_parts = [el("polygon", C["cat"], points=pts((-11, -5), (-10, -20), (-1, -12))),
                  el("polygon", C["cat"], points=pts((3, -12), (11, -21), (12, -5))),
                  el("polygon", C["pink"], "none", points=pts((-8.5, -8), (-8, -15), (-4, -11))),
                  el("circle", C["cat"], cx=0, cy=0, r=13)] + face
    out = []
    for leg in far:
        out += limb(leg, 4.5, C["cat-dark"])
    out += limb(tail, 3.5, C["cat"]) + [el("circle", C["cat-dark"], "none", cx=tail[-1][0], cy=tail[-1][1], r=1.8)]
    out += group([el("ellipse", C["cat"], cx=0, cy=0, rx=rx, ry=ry)] + stripe_lines, cx, cy, deg)
    for leg in near:
        out += limb(leg, 4.5, C["cat"])
    return out + group(head_parts, hx, hy, hdeg)


CAT_POSES = {  # the cat's body, head, far legs, near legs and tail, as cat() takes them
    "cat_sleep": dict(body=(46, 60, 34, 17, 0), head_at=(74, 60, 20), far=[], near=[],
                      tail=[(14, 66), (24, 75), (50, 76), (78, 74)], eyes="shut", stripes=(-16, -6, 4)),
    "cat_wake": dict(body=(44, 46, 26, 12, 14), head_at=(74, 54, 10),
                     far=[[(26, 40), (24, 73.5)], [(62, 54), (82, 72), (92, 73.5)]],
                     near=[[(32, 44), (32, 73.5)], [(64, 56), (80, 73.5), (88, 73.5)]],
                     tail=[(20, 38), (12, 22), (18, 8)], eyes="shut", mouth=True),
    "cat_sit": dict(body=(44, 48, 15, 23, 14), head_at=(58, 22, 0), far=[[(48, 52), (50, 73.5)]],
                    near=[[(56, 52), (58, 73.5)]], tail=[(24, 66), (30, 74.5), (60, 75)], stripes=(-4, 4)),
    "cat_stand": dict(body=(46, 46, 26, 13, 0), head_at=(76, 30, 0), far=[[(30, 50), (28, 73.5)], [(62, 50), (64, 73.5)]],
                      near=[[(36, 52), (36, 73.5)], [(68, 50), (70, 73.5)]], tail=[(22, 42), (10, 30), (10, 14)]),
    "cat_paw": dict(body=(44, 46, 26, 13, 0), head_at=(74, 30, 0), far=[[(28, 50), (26, 73.5)], [(60, 50), (62, 73.5)]],
                    near=[[(34, 52), (34, 73.5)], [(66, 50), (80, 46), (90, 38)]], tail=[(20, 42), (8, 30), (8, 14)]),
}
CAT_EXTRAS = {"cat_sleep": zzz(88, 26, 7) + zzz(94, 12, 9)}

# The cat's bound between its spots: flying stretched out, landing on its front paws, gathering its back legs under it, pushing
# off, one stride in all.
CAT_BOUND = [
    dict(body=(48, 40, 28, 11, -20), head_at=(80, 20, -10), far=[[(68, 32), (88, 22)], [(28, 50), (10, 62)]],
         near=[[(70, 36), (92, 30)], [(34, 52), (16, 70)]], tail=[(24, 48), (10, 50), (3, 40)]),
    dict(body=(48, 44, 28, 12, 10), head_at=(80, 36, 0), far=[[(66, 50), (80, 73.5)], [(28, 46), (12, 56)]],
         near=[[(70, 52), (84, 73.5)], [(32, 48), (16, 62)]], tail=[(22, 42), (8, 36), (4, 24)]),
    dict(body=(50, 44, 22, 14, 0), head_at=(74, 36, 0), far=[[(62, 52), (60, 73.5)], [(36, 50), (48, 66), (52, 73.5)]],
         near=[[(66, 54), (64, 73.5)], [(40, 52), (52, 68), (56, 73.5)]], tail=[(30, 40), (18, 30), (16, 16)],
         stripes=(-6, 2)),
    dict(body=(48, 40, 28, 12, -12), head_at=(80, 24, -8),
         far=[[(66, 36), (78, 42), (86, 38)], [(28, 48), (20, 62), (14, 73.5)]],
         near=[[(70, 38), (82, 46), (90, 42)], [(32, 50), (24, 64), (18, 73.5)]], tail=[(22, 44), (8, 44), (2, 34)]),
]
CAT_BOUND_STRIDE = 1.2


def cat_leg(top, foot, joint_back):
    """A cat's leg from its top to its paw, bent backwards at its middle joint as much as the leg is short."""
    d = math.dist(top, foot)
    bend = math.sqrt(max(0.0, 23.5 ** 2 - d ** 2)) / 2
    mid = ((top[0] + foot[0]) / 2 - bend * joint_back, (top[1] + foot[1]) / 2)
    return [top, mid, foot]


def cat_walk_pose(p, step=22, lift=6):
    """The cat at p (0..1) of its walk: near back paw, near front, far back, far front, a quarter apart."""
    def paw(q):
        if q < 0.5:
            return step / 2 - step * q / 0.5, 73.5
        s = (q - 0.5) / 0.5
        return -step / 2 + step * (1 - math.cos(math.pi * s)) / 2, 73.5 - lift * math.sin(math.pi * s)

    bob = 0.8 * math.cos(4 * math.pi * p)
    legs = {}
    for name, top, offset in (("near_back", (36, 52), 0), ("near_front", (68, 50), 0.25),
                              ("far_back", (30, 50), 0.5), ("far_front", (62, 50), 0.75)):
        x, y = paw((p + offset) % 1)
        legs[name] = cat_leg((top[0], top[1] + bob), (top[0] + x, y), 1)
    sway = 4 * math.sin(2 * math.pi * p)
    return dict(body=(46, 46 + bob, 26, 13, 0), head_at=(76, 32 + bob * 0.6, 0),
                far=[legs["far_back"], legs["far_front"]], near=[legs["near_back"], legs["near_front"]],
                tail=[(22, 42 + bob), (12, 36), (8 + sway, 20)])


CAT_STRIDE = 0.44


def cat_breathing(pose, depth):
    cx, cy, rx, ry, deg = pose["body"]
    return dict(pose, body=(cx, cy - depth / 2, rx, ry + depth, deg))


def cat_blinking(pose):
    return dict(pose, eyes="shut")


CAT_IDLES = ("cat_stand", "cat_sit", "cat_sleep")


def cat_svg(name, pose):
    svg(name, cat(**pose) + CAT_EXTRAS.get(name, []), 100, 80)


def idle_cycle(name, draw, pose, breathe, blink, asleep=False):
    """Draws an idle's pictures and returns its cycle: each picture and the frames it shows."""
    pictures = {"": f"{name}.svg", "in_1": f"{name}_breath_1.svg", "in_2": f"{name}_breath_2.svg"}
    draw(f"{name}_breath_1", breathe(pose, BREATH / 2))
    draw(f"{name}_breath_2", breathe(pose, BREATH))
    if not asleep:
        pictures["blink"] = f"{name}_blink.svg"
        draw(f"{name}_blink", blink(pose))
    return [{"picture": pictures.get(beat, pictures[""]), "frames": frames} for beat, frames in IDLE_BEATS]


def walk_cycle(name, draw, poses, stride):
    """Draws a walk's pictures, the first under the pose's own name unless that is a standing picture."""
    first = name not in POSES and name not in CAT_POSES
    names = [name if first and i == 0 else f"{name}_{i + 1}" if first else f"{name}_walk_{i + 1}"
             for i in range(len(poses))]
    for picture, pose in zip(names, poses):
        draw(picture, pose)
    return {"stride": round(stride, 3), "pictures": [f"{picture}.svg" for picture in names]}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    draw_adrian = lambda name, pose: svg(name, adrian(**pose))
    for name, pose in POSES.items():
        draw_adrian(name, pose)
    for name, parts in BED.items():
        svg(name, parts, 200, 100)
    for name, pose in CAT_POSES.items():
        cat_svg(name, pose)
    cycles = {}
    for name, (base, gait, hold) in WALKS.items():
        poses = [walk_pose(i / WALK_POSES, base, hold=hold, **gait) for i in range(WALK_POSES)]
        cycles.setdefault(f"{name}.svg", {})["walk"] = walk_cycle(name, draw_adrian, poses, 2 * gait["step"] / 100)
    poses = [back_walk_pose(i / 4) for i in range(4)]
    cycles["adrian_back.svg"] = {"walk": walk_cycle("adrian_back", draw_adrian, poses, 1.0)}
    poses = [cat_walk_pose(i / WALK_POSES) for i in range(WALK_POSES)]
    cycles["cat_walk.svg"] = {"walk": walk_cycle("cat_walk", cat_svg, poses, CAT_STRIDE)}
    cycles["cat_jump.svg"] = {"walk": walk_cycle("cat_jump", cat_svg, CAT_BOUND, CAT_BOUND_STRIDE)}
    for name in IDLES:
        cycles.setdefault(f"{name}.svg", {})["idle"] = idle_cycle(name, draw_adrian, POSES[name], breathing,
                                                                   blinking)
    draw_bed = lambda name, rise: svg(name, sleeping(rise), 200, 100)
    cycles["adrian_sleep.svg"] = {"idle": idle_cycle("adrian_sleep", draw_bed, 0, lambda _, depth: depth * 1.5,
                                                      None, asleep=True)}
    for name in CAT_IDLES:
        cycles.setdefault(f"{name}.svg", {})["idle"] = idle_cycle(name, cat_svg, CAT_POSES[name], cat_breathing,
                                                                   cat_blinking, asleep=name == "cat_sleep")
    about = ("How the poses the clips name move, drawn by tools/art/characters.py: a walking sequence shows its "
             "walk's pictures evenly along each stride (in figure widths) it goes; a standing one shows its "
             "idle's pictures for so many frames each, over and over.")
    text = json.dumps({"about": about, "cycles": cycles}, indent=1)
    (OUT / "cycles.json").write_text(text + "\n")


if __name__ == "__main__":
    main()
