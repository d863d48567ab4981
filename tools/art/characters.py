#!/usr/bin/env python3
"""Draws the shared characters, assets/images/characters/*.svg.

    tools/art/characters.py

Adrian and the cat are put together from the same parts in every pose, so
the head, hair and proportions never drift: a pose only says where the
joints are, what Adrian wears, his face and what he holds. Colours and line
weights come from assets/images/style.json. Adrian stands in a 100 x 200
box, feet at (50, 200), facing right; in bed he lies or sits in a 200 x 100
box at 0.8 of that size. The cat stands in a 100 x 80 box, feet on the
bottom edge. The game reads the SVG files only; run this after changing it.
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
WALK_ARMS = (((42, 92), (56, 110)), ((62, 93), (46, 114)))
WALK_LEGS = (((36, 155), (24, 186), 25), ((64, 155), (72, 192), 0))


def adrian(kit="shirt", face="open", mouth="smile", arms=STAND_ARMS, legs=STAND_LEGS, hip=(50, 118), lean=0,
           tilt=0, hair=HAIR, back=False, front=(), behind=(), held=(), fingers=((), ()), arms_in_front=False,
           head_parts=None):
    """Adrian's parts in drawing order; arms are (elbow, hand) and legs (knee, ankle, foot angle) per side,
    the side turned away first. Items in behind go under him, held under his hands, front over all."""
    k = OUTFITS[kit]
    sh = [rot((x, -51), lean) for x in (-16, 17)]
    sh = [(hip[0] + x, hip[1] + y) for x, y in sh]
    neck = rot((2, -59), lean)
    neck = (hip[0] + neck[0], hip[1] + neck[1])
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
    out += leg(0, -9) + leg(1, 9)
    out += group([el("rect", C["skin"], x=-6, y=-8, width=12, height=14)], neck[0], neck[1], lean)
    out += group([el("rect", k["legs"], x=-19, y=-6, width=38, height=16, rx=6)]
                 + torso(k, back), hip[0], hip[1], lean)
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
    "adrian_walk": dict(arms=WALK_ARMS, legs=WALK_LEGS),
    "adrian_sleepy_stand": dict(SLEEPY, arms=(((33, 95), (36, 119)), ((68, 94), (66, 120)))),
    "adrian_sleepy_walk": dict(SLEEPY, lean=6, arms=(((44, 95), (58, 114)), ((64, 95), (54, 118))),
                               legs=(((42, 157), (34, 192), 8), ((60, 157), (64, 192), 0))),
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
    "adrian_pyjama_walk": dict(PYJAMA, arms=WALK_ARMS, legs=WALK_LEGS),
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
    "adrian_walk_broom": dict(arms=(WALK_ARMS[0], ((70, 94), (80, 110))), legs=WALK_LEGS,
                              held=broom((90, 50), (72, 168))),
    "adrian_poke_broom": dict(tilt=-10, arms_in_front=True, arms=(((50, 88), (76, 70)), ((88, 64), (80, 44))),
                              held=broom((70, 100), (84, 24))),
    "adrian_hold_screwdriver": dict(arms=FRONT_ARM, held=screwdriver((82, 88))),
    "adrian_walk_screwdriver": dict(arms=(WALK_ARMS[0], FRONT_ARM[1]), legs=WALK_LEGS, held=screwdriver((82, 88))),
    "adrian_hold_wheel": dict(arms=(STAND_ARMS[0], ((72, 92), (78, 106))), held=wheel((80, 120), 15)),
    "adrian_walk_wheel": dict(arms=(WALK_ARMS[0], ((72, 92), (78, 106))), legs=WALK_LEGS, held=wheel((80, 120), 15)),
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


def in_bed(parts):
    """Adrian's parts lying or sitting in bed, at 0.8 of his standing size, in a 200 x 100 box."""
    return group(parts, scale=0.8)


BLANKET_LYING = [el("path", C["purple"], d="M88 123L86 82Q88 62 104 60Q150 54 196 58Q242 60 248 92L248 123Z"),
                 el("path", C["paper"], d="M86 123L86 82Q88 64 104 64L116 64Q104 70 103 84L104 123Z"),
                 line([(150, 72), (168, 100)], C["shadow"], W["detail"])]
BLANKET_SITTING = [el("path", C["purple"], d="M46 123L46 104Q48 92 66 92Q150 90 200 88Q238 86 246 104L246 123Z"),
                   el("path", C["paper"], d="M46 123L46 104Q48 92 66 92L82 92Q68 98 66 108L66 123Z"),
                   line([(150, 96), (170, 116)], C["shadow"], W["detail"])]
LYING = adrian(kit="pyjama", face="shut", mouth="flat", arms=(((34, 92), (40, 116)), ((66, 92), (68, 112))),
               legs=(((50, 157), (46, 192), 0), ((62, 156), (58, 192), 0)))
BED = {
    "adrian_sleep": in_bed(group(LYING, 30, 140, -90) + BLANKET_LYING + zzz(100, 34, 9) + zzz(114, 18, 12)),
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


CATS = {
    "cat_sleep": cat((46, 60, 34, 17, 0), (74, 60, 20), [], [], [(14, 66), (24, 75), (50, 76), (78, 74)],
                     eyes="shut", stripes=(-16, -6, 4)) + zzz(88, 26, 7) + zzz(94, 12, 9),
    "cat_wake": cat((44, 46, 26, 12, 14), (74, 54, 10), [[(26, 40), (24, 73.5)], [(62, 54), (82, 72), (92, 73.5)]],
                    [[(32, 44), (32, 73.5)], [(64, 56), (80, 73.5), (88, 73.5)]], [(20, 38), (12, 22), (18, 8)],
                    eyes="shut", mouth=True),
    "cat_sit": cat((44, 48, 15, 23, 14), (58, 22, 0), [[(48, 52), (50, 73.5)]], [[(56, 52), (58, 73.5)]],
                   [(24, 66), (30, 74.5), (60, 75)], stripes=(-4, 4)),
    "cat_stand": cat((46, 46, 26, 13, 0), (76, 30, 0), [[(30, 50), (28, 73.5)], [(62, 50), (64, 73.5)]],
                     [[(36, 52), (36, 73.5)], [(68, 50), (70, 73.5)]], [(22, 42), (10, 30), (10, 14)]),
    "cat_walk": cat((46, 46, 26, 13, 0), (76, 32, 0), [[(28, 50), (20, 73.5)], [(64, 50), (70, 73.5)]],
                    [[(36, 52), (42, 73.5)], [(68, 50), (60, 73.5)]], [(22, 42), (12, 36), (8, 20)]),
    "cat_jump": cat((48, 40, 28, 11, -20), (80, 20, -10), [[(68, 32), (88, 22)], [(28, 50), (10, 62)]],
                    [[(70, 36), (92, 30)], [(34, 52), (16, 70)]], [(24, 48), (10, 50), (3, 40)]),
    "cat_paw": cat((44, 46, 26, 13, 0), (74, 30, 0), [[(28, 50), (26, 73.5)], [(60, 50), (62, 73.5)]],
                   [[(34, 52), (34, 73.5)], [(66, 50), (80, 46), (90, 38)]], [(20, 42), (8, 30), (8, 14)]),
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, pose in POSES.items():
        svg(name, adrian(**pose))
    for name, parts in BED.items():
        svg(name, parts, 200, 100)
    for name, parts in CATS.items():
        svg(name, parts, 100, 80)


if __name__ == "__main__":
    main()
