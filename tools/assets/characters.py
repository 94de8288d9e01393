"""The animated characters of skelo/: every figure is a small bone rig with a Fluent emoji head and a body
of parts drawn here as SVG, packed into one atlas page (libGDX text format) with a skeleton JSON file
in the format of engine/skeleton/FORMAT.md.

Everything comes from tables: CHARACTERS says how each figure looks, which skins it wears and which
animations it has; OUTFITS says what a skin changes; ANIMS builds an animation by name. Adding a skin or
an animation to a character is one more name in its row (and, for a new kind of motion, one builder).
"""
import json
import math
import os

from PIL import Image

import art
from art import darker, lighter, lin
from common import emoji, fit, log, out, render_svg, save_png, svg_doc, tint, trim

# ---------------------------------------------------------------- the figures

KID = dict(head=176, tw=118, th=112, aw=34, al=100, lw=40, ll=92)
ADULT = dict(head=158, tw=140, th=150, aw=38, al=136, lw=46, ll=140)
SENIOR = dict(head=158, tw=146, th=140, aw=38, al=124, lw=46, ll=124)

KID_ANIMS = ["reposo", "hablar", "salto", "salto_hablar", "mewow", "correr", "5_cometas", "andar", "sorpresa"]

CHARACTERS = {
    "tumbo": dict(head="boy-medium-light", body=KID, skin="#F2C9A0", shirt="#E53935", pants="#1E63C8",
                  shoes="#FFFFFF", hair="#E8B04A",
                  skins=["normal", "splash", "buzo", "arqueologia", "bici", "cometa", "huerta", "musica",
                         "supermercado", "hockey"],
                  anims=KID_ANIMS + ["splash", "3_salto", "3_mewow", "3_reposo_sumergido", "3_bucear", "2_reposo",
                                     "2_correr", "2_celebrar", "2_derrota", "5_andar", "8_regar", "11_reposo",
                                     "11_tocar", "20_reposo", "20_bien", "20_mal", "6_reposo", "1_celebrar"]),
    "zelia": dict(head="woman-red-hair-light", body=KID, skin="#F7D2B6", shirt="#8E5CF0", pants="#FF7EB6",
                  shoes="#FFD54F", hair="#D9652B",
                  skins=["normal", "splash", "buzo", "arqueologia", "bici", "cometa", "musica", "hockey"],
                  anims=KID_ANIMS + ["splash_reposo", "splash", "splash_ru", "3_salto", "3_mewow",
                                     "3_reposo_sumergido", "3_bucear", "2_reposo", "2_correr", "2_celebrar",
                                     "2_derrota", "5_andar", "11_reposo", "11_tocar", "6_reposo", "1_celebrar"]),
    "pirla": dict(head="girl-light", body=KID, skin="#F7D2B6", shirt="#FF5FA2", pants="#2EB7F0", shoes="#7E57C2",
                  hair="#2B2B33",
                  skins=["normal", "buzo", "arqueologia", "bici", "cometa", "musica", "hockey"],
                  anims=KID_ANIMS + ["splash_reposo", "splash", "3_salto", "3_mewow", "3_reposo_sumergido",
                                     "3_reposo", "1_reposo", "1_hablar", "1_cavar", "2_reposo", "2_correr",
                                     "2_celebrar", "2_derrota", "5_andar", "11_reposo", "11_tocar", "6_reposo"]),
    "mimbel": dict(head="child-medium", body=KID, skin="#C68E63", shirt="#43A047", pants="#FFB300",
                   shoes="#E53935", hair="#5D3A1A", skins=["normal", "bici", "cometa"],
                   anims=["reposo", "hablar", "5_cometas", "salto", "2_reposo", "2_correr", "2_celebrar",
                          "2_derrota", "5_andar"]),
    "broxi": dict(head="boy-medium-dark", body=KID, skin="#8D5A3B", shirt="#FFB300", pants="#37474F",
                  shoes="#42A5F5", hair="#2B1B12", skins=["normal", "hockey"], anims=["reposo", "hablar", "6_reposo"]),
    "mum": dict(head="woman-light", body=ADULT, skin="#F7D2B6", shirt="#EC407A", pants="#5C6BC0", shoes="#8D2A4F",
                hair="#2B2B33", dress=True, skins=["normal", "musica", "trabajando", "egipto"],
                anims=["reposo", "hablar", "andar", "andar_hablar", "11_reposo", "11_tocar", "12_reposo"]),
    "dad": dict(head="man-light", body=ADULT, skin="#F2C9A0", shirt="#26A69A", pants="#3E4A89", shoes="#5D4037",
                hair="#2B2B33", skins=["normal", "arqueologia", "musica", "supermercado", "egipto"],
                anims=["reposo", "hablar", "andar", "andar_hablar", "11_reposo", "11_tocar", "20_andar"]),
    "grandpa": dict(head="old-man-light", body=SENIOR, skin="#F2C9A0", shirt="#8D6E63", pants="#546E7A",
                    shoes="#3E2723", hair="#BDBDBD", skins=["normal"], anims=["reposo", "hablar"]),
    "grandma": dict(head="old-woman-light", body=SENIOR, skin="#F7D2B6", shirt="#AB47BC", pants="#7986CB",
                    shoes="#6A1B9A", hair="#BDBDBD", dress=True, skins=["normal"], anims=["reposo", "hablar"]),
    "arqueologo": dict(head="man-curly-hair-light", body=ADULT, skin="#F2C9A0", shirt="#C8A165", pants="#7B5E3B",
                       shoes="#4E342E", hair="#2B2B33", hat="safari", skins=["normal"], anims=["reposo", "hablar"]),
    "entrenador": dict(head="man-medium-dark", body=ADULT, skin="#8D5A3B", shirt="#1E88E5", pants="#263238",
                       shoes="#FFFFFF", hair="#2B1B12", hat="cap", skins=["normal"],
                       anims=["reposo", "silbar", "hablar"]),
    "pintor": dict(head="man-medium", body=ADULT, skin="#C68E63", shirt="#FFFFFF", pants="#455A64",
                   shoes="#3E2723", hair="#3E2723", hat="beret", skins=["normal"], anims=["reposo"]),
    "pirla_back": dict(kind="back", body=KID, skin="#F7D2B6", shirt="#FF5FA2", pants="#2EB7F0", shoes="#7E57C2",
                       hair="#2B2B33", skins=["default"], anims=["reposo", "lanzar", "acierto"]),
    "muneco": dict(kind="popup", head="clown-face", shirt="#FFCA28", skins=["default"],
                   anims=["reposo", "aparece", "desaparece"]),
    "topo": dict(kind="popup", head="hamster", tint=(150, 110, 85), shirt="#8D6E63", skins=["default"],
                 anims=["reposo", "aparece", "desaparece"]),
    "pulpo": dict(kind="animal", image="octopus", size=220, skins=["default"], anims=["animation"], motion="float"),
    "cangrejo": dict(kind="animal", image="crab", size=190, skins=["default"], anims=["animation"], motion="scuttle"),
    "ballena": dict(kind="animal", image="spouting-whale", size=300, skins=["default"], anims=["animation"],
                    motion="swim"),
    "lazos": dict(kind="figures", images=["cat-face", "dog-face", "rabbit-face", "bear", "frog", "fox", "panda",
                                          "lion", "pig-face", "monkey-face"], size=150,
                  skins=[str(i) for i in range(1, 11)], anims=["normal"]),
}

# What a skin changes: shirt / pants / shoes colours, a pattern on the shirt, a hat, a held prop,
# a vehicle; "limbs" colours the arms (wet suit).
OUTFITS = {
    "normal": {},
    "default": {},
    "splash": dict(pattern="stars", hat="party"),
    "buzo": dict(shirt="#1565C0", pants="#1565C0", shoes="#FFB300", limbs="#1565C0", hat="mask", pattern="stripe"),
    "arqueologia": dict(shirt="#C8A165", pants="#7B5E3B", shoes="#4E342E", hat="safari", pattern="pocket"),
    "egipto": dict(shirt="#E8D3A2", pants="#A1887F", shoes="#6D4C41", hat="safari", pattern="pocket"),
    "bici": dict(hat="helmet", vehicle="bicycle"),
    "cometa": dict(hat="cap"),
    "huerta": dict(shirt="#FFF3E0", pants="#43A047", hat="straw", pattern="overalls"),
    "musica": dict(pattern="notes"),
    "supermercado": dict(pattern="stripe"),
    "hockey": dict(shirt="#E53935", pattern="number", hat="helmet"),
    "trabajando": dict(pattern="apron"),
}

# Props held in the front hand, shown only by the animations that use them.
ANIM_PROPS = {"1_cavar": "shovel", "8_regar": "wateringcan", "11_reposo": "mallet", "11_tocar": "mallet",
              "silbar": "whistle", "6_reposo": "stick", "20_andar": "cart", "5_cometas": "spool", "5_andar": "spool"}


# ---------------------------------------------------------------- part drawing

def svg_img(w, h, body, defs=""):
    return render_svg(svg_doc(w, h, body, defs))


def torso_img(b, shirt, pattern, dress=False, skin="#F2C9A0"):
    w, h = b["tw"], b["th"] + (30 if dress else 0)
    sh = darker(shirt, 0.85)
    defs = lin("s", [(0, lighter(shirt, 0.12)), (1, sh)])
    top = 8
    if dress:
        path = (f"M{w * .22},{top} Q{w * .5},{top - 4} {w * .78},{top} L{w * .88},{h * .55} L{w - 2},{h - 4} "
                f"Q{w * .5},{h + 4} 2,{h - 4} L{w * .12},{h * .55} Z")
    else:
        path = (f"M{w * .16},{top} Q{w * .5},{top - 6} {w * .84},{top} Q{w - 2},{top + 6} {w - 4},{h * .5} "
                f"L{w - 8},{h - 8} Q{w * .5},{h + 2} 8,{h - 8} L4,{h * .5} Q2,{top + 6} {w * .16},{top} Z")
    body = f'<path d="{path}" fill="url(#s)" stroke="{darker(shirt, 0.7)}" stroke-width="3"/>'
    # collar: a little V of skin
    body += f'<path d="M{w * .38},{top} L{w * .5},{top + 18} L{w * .62},{top} Z" fill="{skin}"/>'
    if pattern == "stars":
        for (x, y) in ((.3, .45), (.66, .62), (.42, .8)):
            body += f'<path d="{art.star_path(w * x, h * y, 12, 5)}" fill="#FFEB3B" stroke="#fff" stroke-width="2"/>'
    elif pattern == "stripe":
        for y in (.45, .7):
            body += f'<rect x="6" y="{h * y}" width="{w - 12}" height="10" fill="#FFFFFF" opacity="0.8"/>'
    elif pattern == "pocket":
        body += (f'<rect x="{w * .2}" y="{h * .4}" width="{w * .2}" height="{h * .18}" rx="4" fill="{sh}" '
                 f'stroke="{darker(shirt, 0.6)}" stroke-width="2"/>'
                 f'<rect x="{w * .6}" y="{h * .4}" width="{w * .2}" height="{h * .18}" rx="4" fill="{sh}" '
                 f'stroke="{darker(shirt, 0.6)}" stroke-width="2"/>')
    elif pattern == "overalls":
        body += (f'<path d="M{w * .2},{h * .35} H{w * .8} L{w * .86},{h - 6} Q{w * .5},{h + 2} {w * .14},{h - 6} Z" '
                 f'fill="#43A047"/><rect x="{w * .24}" y="{top}" width="10" height="{h * .35}" fill="#43A047"/>'
                 f'<rect x="{w * .76 - 10}" y="{top}" width="10" height="{h * .35}" fill="#43A047"/>')
    elif pattern == "notes":
        body += (f'<text x="{w * .3}" y="{h * .7}" font-size="{h * .4}" fill="#FFEB3B" font-family="DejaVu Sans">♪'
                 f'</text><text x="{w * .55}" y="{h * .55}" font-size="{h * .32}" fill="#FFFFFF" '
                 f'font-family="DejaVu Sans">♫</text>')
    elif pattern == "number":
        body += (f'<circle cx="{w / 2}" cy="{h * .55}" r="{h * .2}" fill="#FFFFFF"/><text x="{w / 2}" '
                 f'y="{h * .55 + h * .09}" font-size="{h * .26}" text-anchor="middle" fill="#E53935" '
                 f'font-family="Nunito" font-weight="800">1</text>')
    elif pattern == "apron":
        body += (f'<path d="M{w * .28},{h * .3} H{w * .72} L{w * .78},{h - 6} Q{w * .5},{h + 2} {w * .22},{h - 6} Z" '
                 f'fill="#FFFFFF" stroke="#E0E0E0" stroke-width="2"/><rect x="{w * .38}" y="{h * .55}" '
                 f'width="{w * .24}" height="{h * .16}" rx="4" fill="#FFCDD2"/>')
    return svg_img(w, h, body, defs)


def arm_img(b, sleeve, skin):
    w, L = b["aw"], b["al"]
    r = w * 0.5
    body = (f'<rect x="{w * .12}" y="2" width="{w * .76}" height="{L - r}" rx="{w * .38}" fill="{skin}" '
            f'stroke="{darker(skin, 0.8)}" stroke-width="2"/>'
            f'<rect x="1" y="1" width="{w - 2}" height="{L * .42}" rx="{w * .45}" fill="{sleeve}" '
            f'stroke="{darker(sleeve, 0.7)}" stroke-width="2"/>'
            f'<circle cx="{w / 2}" cy="{L - r}" r="{r - 1}" fill="{skin}" stroke="{darker(skin, 0.8)}" '
            f'stroke-width="2"/>')
    return svg_img(w, L, body)


def leg_img(b, pants, shoes, dress=False, skin="#F2C9A0"):
    w, L = b["lw"], b["ll"]
    sh = L * 0.2
    upper = pants if not dress else skin
    body = (f'<rect x="{w * .14}" y="0" width="{w * .72}" height="{L - sh * .6}" rx="{w * .3}" fill="{upper}" '
            f'stroke="{darker(upper, 0.75)}" stroke-width="2"/>')
    if dress:
        body += f'<rect x="{w * .1}" y="{L * .55}" width="{w * .8}" height="{L * .25}" rx="6" fill="{pants}"/>'
    body += (f'<ellipse cx="{w / 2 + 4}" cy="{L - sh / 2}" rx="{w * .58}" ry="{sh / 2}" fill="{shoes}" '
             f'stroke="{darker(shoes, 0.6)}" stroke-width="3"/>')
    return svg_img(w + 14, L, body)


def mouth_img(head):
    w, h = int(head * .24), int(head * .16)
    body = (f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 2}" ry="{h / 2 - 2}" fill="#7A1F3D" stroke="#B0305A" '
            f'stroke-width="2"/><ellipse cx="{w / 2}" cy="{h * .7}" rx="{w * .26}" ry="{h * .2}" fill="#FF7C9C"/>'
            f'<rect x="{w * .25}" y="3" width="{w * .5}" height="{h * .2}" rx="3" fill="#FFFFFF"/>')
    return svg_img(w, h, body)


def hat_img(kind, head, hair):
    s = head
    if kind == "safari":
        body = (f'<ellipse cx="{s * .5}" cy="{s * .33}" rx="{s * .5}" ry="{s * .1}" fill="#B08850"/>'
                f'<path d="M{s * .18},{s * .33} Q{s * .2},{s * .02} {s * .5},{s * .02} Q{s * .8},{s * .02} '
                f'{s * .82},{s * .33} Z" fill="#D7B378"/><rect x="{s * .18}" y="{s * .24}" width="{s * .64}" '
                f'height="{s * .07}" fill="#6D4C41"/>')
        return svg_img(s, int(s * .45), body)
    if kind == "cap":
        body = (f'<path d="M{s * .18},{s * .3} Q{s * .2},{s * .02} {s * .5},{s * .02} Q{s * .8},{s * .02} '
                f'{s * .82},{s * .3} Z" fill="#E53935"/><path d="M{s * .5},{s * .3} L{s * .98},{s * .3} '
                f'Q{s * .96},{s * .38} {s * .5},{s * .36} Z" fill="#B71C1C"/><circle cx="{s * .5}" cy="{s * .04}" '
                f'r="{s * .03}" fill="#B71C1C"/>')
        return svg_img(s, int(s * .42), body)
    if kind == "beret":
        body = (f'<ellipse cx="{s * .45}" cy="{s * .2}" rx="{s * .4}" ry="{s * .15}" fill="#C62828"/>'
                f'<rect x="{s * .43}" y="0" width="{s * .04}" height="{s * .08}" fill="#C62828"/>')
        return svg_img(s, int(s * .36), body)
    if kind == "party":
        body = (f'<path d="M{s * .3},{s * .4} L{s * .5},0 L{s * .7},{s * .4} Z" fill="#FFCA28" stroke="#fff" '
                f'stroke-width="3"/><circle cx="{s * .5}" cy="{s * .03}" r="{s * .05}" fill="#EC407A"/>'
                f'<circle cx="{s * .45}" cy="{s * .25}" r="{s * .03}" fill="#42A5F5"/>'
                f'<circle cx="{s * .56}" cy="{s * .33}" r="{s * .03}" fill="#66BB6A"/>')
        return svg_img(s, int(s * .44), body)
    if kind == "helmet":
        body = (f'<path d="M{s * .12},{s * .36} Q{s * .14},{s * .0} {s * .5},{s * .0} Q{s * .86},{s * .0} '
                f'{s * .88},{s * .36} Z" fill="#29B6F6" stroke="#fff" stroke-width="4"/>'
                f'<rect x="{s * .44}" y="{s * .02}" width="{s * .12}" height="{s * .3}" rx="6" fill="#FFFFFF" '
                f'opacity="0.6"/>')
        return svg_img(s, int(s * .4), body)
    if kind == "straw":
        body = (f'<ellipse cx="{s * .5}" cy="{s * .3}" rx="{s * .55}" ry="{s * .1}" fill="#F4D35E"/>'
                f'<path d="M{s * .22},{s * .3} Q{s * .25},{s * .04} {s * .5},{s * .04} Q{s * .75},{s * .04} '
                f'{s * .78},{s * .3} Z" fill="#FBE38E"/><rect x="{s * .22}" y="{s * .22}" width="{s * .56}" '
                f'height="{s * .06}" fill="#E53935"/>')
        return svg_img(int(s * 1.1), int(s * .42), body)
    if kind == "mask":
        return fit(emoji("diving-mask", int(s * .9)), int(s * .9), int(s * .9))
    raise KeyError(kind)


def prop_img(kind):
    if kind == "shovel":
        body = ('<rect x="16" y="0" width="10" height="110" rx="4" fill="#8D6E63"/><rect x="8" y="0" width="26" '
                'height="10" rx="5" fill="#6D4C41"/><path d="M4 104 H38 V128 Q21 150 4 128 Z" fill="#B0BEC5" '
                'stroke="#78909C" stroke-width="3"/>')
        return svg_img(42, 150, body)
    if kind == "wateringcan":
        body = ('<path d="M20 40 H90 V100 Q55 112 20 100 Z" fill="#42A5F5" stroke="#1565C0" stroke-width="4"/>'
                '<path d="M90 60 L132 30 L138 38 L96 76 Z" fill="#42A5F5" stroke="#1565C0" stroke-width="3"/>'
                '<path d="M28 40 Q55 0 84 40" fill="none" stroke="#1565C0" stroke-width="8"/>'
                '<rect x="126" y="22" width="16" height="20" rx="4" fill="#1E88E5" transform="rotate(-35 134 32)"/>')
        return svg_img(146, 112, body)
    if kind == "mallet":
        body = ('<rect x="9" y="18" width="8" height="92" rx="4" fill="#D7A86E"/><circle cx="13" cy="16" r="14" '
                'fill="#EF5350" stroke="#fff" stroke-width="3"/>')
        return svg_img(28, 112, body)
    if kind == "whistle":
        body = ('<rect x="2" y="8" width="40" height="22" rx="10" fill="#B0BEC5" stroke="#607D8B" stroke-width="3"/>'
                '<rect x="34" y="4" width="22" height="12" rx="4" fill="#B0BEC5" stroke="#607D8B" stroke-width="3"/>')
        return svg_img(58, 34, body)
    if kind == "stick":
        body = ('<rect x="30" y="0" width="12" height="150" rx="5" fill="#8D6E63"/><path d="M30 140 H80 Q90 140 88 '
                '152 Q86 162 76 162 H30 Z" fill="#5D4037"/><rect x="30" y="10" width="12" height="26" fill="#263238"/>')
        return svg_img(92, 164, body)
    if kind == "cart":
        return fit(emoji("shopping-cart", 200), 200, 200)
    if kind == "spool":
        body = ('<rect x="6" y="8" width="40" height="30" rx="6" fill="#FFB74D" stroke="#E65100" stroke-width="3"/>'
                '<line x1="26" y1="8" x2="26" y2="-200" stroke="#FFFFFF" stroke-width="2"/>')
        return svg_img(52, 46, body)
    if kind == "bicycle":
        return trim(emoji("bicycle", 300)).transpose(Image.FLIP_LEFT_RIGHT)  # facing the way the rider leans
    raise KeyError(kind)


def back_head_img(head, hair):
    s = head
    body = (f'<circle cx="{s * .2}" cy="{s * .56}" r="{s * .14}" fill="{hair}"/>'
            f'<circle cx="{s * .8}" cy="{s * .56}" r="{s * .14}" fill="{hair}"/>'
            f'<circle cx="{s * .5}" cy="{s * .5}" r="{s * .4}" fill="{hair}"/>'
            f'<ellipse cx="{s * .4}" cy="{s * .32}" rx="{s * .14}" ry="{s * .07}" fill="#FFFFFF" opacity="0.18"/>'
            f'<circle cx="{s * .22}" cy="{s * .46}" r="{s * .05}" fill="#FF5FA2"/>'
            f'<circle cx="{s * .78}" cy="{s * .46}" r="{s * .05}" fill="#FF5FA2"/>')
    return svg_img(s, s, body)


def spring_img(color):
    w, h = 60, 120
    body = "".join(f'<ellipse cx="30" cy="{10 + i * 20}" rx="26" ry="8" fill="none" stroke="#9E9E9E" '
                   f'stroke-width="6"/>' for i in range(6))
    body += f'<rect x="0" y="{h - 14}" width="{w}" height="14" rx="6" fill="{color}"/>'
    return svg_img(w, h, body)


# ---------------------------------------------------------------- packing and writing

class Page:
    def __init__(self, name):
        self.name = name
        self.regions = {}

    def add(self, region, img):
        """Adds an image under a region name; an identical image already on the page is reused."""
        data = img.tobytes()
        for name, im in self.regions.items():
            if im.size == img.size and im.tobytes() == data:
                return name
        base, n = region, 2
        while region in self.regions:
            region, n = f"{base}_{n}", n + 1
        self.regions[region] = img
        return region

    def pack(self, width=1024):
        items = sorted(self.regions.items(), key=lambda kv: -kv[1].height)
        x = y = row = 0
        places = {}
        pad = 2
        for name, im in items:
            if x + im.width + pad > width:
                x, y, row = 0, y + row + pad, 0
            places[name] = (x, y)
            x += im.width + pad
            row = max(row, im.height)
        height = y + row
        page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for name, im in items:
            page.alpha_composite(im, places[name])
        lines = [f"{self.name}.png", f"size: {width}, {height}", "format: RGBA8888", "filter: Linear, Linear",
                 "repeat: none"]
        for name, im in sorted(self.regions.items()):
            px, py = places[name]
            lines += [name, "  rotate: false", f"  xy: {px}, {py}", f"  size: {im.width}, {im.height}",
                      f"  orig: {im.width}, {im.height}", "  offset: 0, 0", "  index: -1"]
        return page, "\n".join(lines) + "\n"


def keys_wave(amp, period, phase=0.0, base=0.0, n=8, dur=None, field="angle"):
    dur = dur or period
    steps = max(2, int(round(n * dur / period)))
    out_ = []
    for i in range(steps + 1):
        t = dur * i / steps
        out_.append({"time": round(t, 4), field: round(base + amp * math.sin(2 * math.pi * (t / period + phase)), 3)})
    return out_


def keys_xy(points):
    return [{"time": round(t, 4), "x": round(x, 3), "y": round(y, 3)} for t, x, y in points]


def keys_rot(points):
    return [{"time": round(t, 4), "angle": round(a, 3)} for t, a in points]


def talk_keys(dur, step=0.14):
    ks, t, open_ = [], 0.0, True
    pattern = [1, 1, 0, 1, 1, 1, 0, 0]
    i = 0
    while t < dur - 1e-6:
        ks.append({"time": round(t, 3), "name": "mouth" if pattern[i % len(pattern)] and open_ else None})
        open_ = not open_
        t += step
        i += 1
    ks.append({"time": round(dur, 3), "name": None})
    return ks


# ---------------------------------------------------------------- animation builders (humanoid rig)

def merge(*anims):
    res = {"bones": {}, "slots": {}}
    for a in anims:
        for k in ("bones", "slots"):
            for name, tl in a.get(k, {}).items():
                res[k].setdefault(name, {}).update(tl)
        if "duration" in a:
            res["duration"] = max(res.get("duration", 0), a["duration"])
    return res


def breathe(d=2.0, amt=1.0):
    return {"duration": d, "bones": {
        "torso": {"scale": [{"time": round(t, 3), "x": 1 + 0.012 * amt * math.sin(2 * math.pi * t / d),
                             "y": 1 + 0.035 * amt * math.sin(2 * math.pi * t / d)} for t in
                            [d * i / 8 for i in range(9)]]},
        "head": {"rotate": keys_wave(2.5 * amt, d, 0.25), "translate": [
            {"time": round(d * i / 8, 3), "x": 0, "y": round(3 * amt * math.sin(2 * math.pi * i / 8), 3)}
            for i in range(9)]},
        "arm_f": {"rotate": keys_wave(3 * amt, d, 0.0)},
        "arm_b": {"rotate": keys_wave(-3 * amt, d, 0.0)}}}


def talking(d=1.4):
    a = breathe(d, 0.6)
    a["bones"]["head"]["rotate"] = keys_wave(4, d / 2, 0)
    a["bones"]["arm_f"]["rotate"] = keys_rot([(0, 0), (d * .3, 28), (d * .6, 10), (d, 0)])
    a["slots"] = {"mouth": {"attachment": talk_keys(d)}}
    return a


def mouth_open(d):
    return {"duration": d, "slots": {"mouth": {"attachment": [{"time": 0, "name": "mouth"}]}}}


def jump(d=0.9, height=90, talk=False, arms=150):
    bones = {
        "root": {"translate": keys_xy([(0, 0, 0), (d * .18, 0, -6), (d * .5, 0, height), (d * .82, 0, 0), (d, 0, 0)])},
        "torso": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d * .18, "x": 1.06, "y": 0.9},
                            {"time": d * .45, "x": 0.97, "y": 1.05}, {"time": d * .85, "x": 1.05, "y": 0.93},
                            {"time": d, "x": 1, "y": 1}]},
        "arm_f": {"rotate": keys_rot([(0, 0), (d * .18, -10), (d * .45, arms), (d * .8, 20), (d, 0)])},
        "arm_b": {"rotate": keys_rot([(0, 0), (d * .18, 10), (d * .45, -arms), (d * .8, -20), (d, 0)])},
        "leg_f": {"rotate": keys_rot([(0, 0), (d * .45, 14), (d * .8, 0)])},
        "leg_b": {"rotate": keys_rot([(0, 0), (d * .45, -14), (d * .8, 0)])},
        "head": {"rotate": keys_rot([(0, 0), (d * .45, 6), (d, 0)])}}
    a = {"duration": d, "bones": bones}
    if talk:
        a["slots"] = {"mouth": {"attachment": talk_keys(d, 0.12)}}
    return a


def cheer(d=0.8):
    """Arms up, waving, hopping, mouth wide open: a big 'wow'."""
    return {"duration": d, "bones": {
        "root": {"translate": keys_xy([(0, 0, 0), (d * .25, 0, 24), (d * .5, 0, 0), (d * .75, 0, 24), (d, 0, 0)])},
        "arm_f": {"rotate": keys_wave(20, d / 2, 0, 145)},
        "arm_b": {"rotate": keys_wave(20, d / 2, 0.5, -145)},
        "head": {"rotate": keys_wave(6, d, 0)},
        "torso": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d * .25, "x": .98, "y": 1.04},
                            {"time": d * .5, "x": 1.03, "y": .96}, {"time": d * .75, "x": .98, "y": 1.04},
                            {"time": d, "x": 1, "y": 1}]}},
        "slots": {"mouth": {"attachment": [{"time": 0, "name": "mouth"}]}}}


def walk(d=1.0, swing=22, bob=6, lean=0, talk=False):
    a = {"duration": d, "bones": {
        "leg_f": {"rotate": keys_wave(swing, d, 0), "translate": keys_wave(5, d, 0.25, 0, field="y")},
        "leg_b": {"rotate": keys_wave(-swing, d, 0)},
        "arm_f": {"rotate": keys_wave(-swing * 1.2, d, 0)},
        "arm_b": {"rotate": keys_wave(swing * 1.2, d, 0)},
        "root": {"translate": [{"time": round(d * i / 8, 3), "x": 0,
                                "y": round(bob * abs(math.sin(2 * math.pi * i / 8)), 3)} for i in range(9)]},
        "torso": {"rotate": keys_wave(2, d / 2, 0, lean)},
        "head": {"rotate": keys_wave(-2, d / 2, 0)}}}
    for leg in ("leg_f", "leg_b"):
        tl = a["bones"][leg].get("translate")
        if tl:
            for k in tl:
                k["x"] = 0
                k["y"] = max(0.0, k["y"])
    if talk:
        a["slots"] = {"mouth": {"attachment": talk_keys(d * 2)}}
        a["duration"] = d * 2
        for b in a["bones"].values():
            for kind, tl in b.items():
                ext = [dict(k, time=round(k["time"] + d, 4)) for k in tl if k["time"] > 0]
                b[kind] = tl + ext
    return a


def run_(d=0.5):
    a = walk(d, swing=38, bob=14, lean=-4)
    a["bones"]["arm_f"]["rotate"] = keys_wave(-55, d, 0, 10)
    a["bones"]["arm_b"]["rotate"] = keys_wave(55, d, 0, -10)
    a["bones"]["leg_b"]["translate"] = keys_wave(-8, d, 0.25, 0, field="y")
    for k in a["bones"]["leg_b"]["translate"]:
        k["x"] = 0
        k["y"] = max(0.0, k["y"])
    return a


def surprise(d=1.2):
    return {"duration": d, "bones": {
        "root": {"translate": keys_xy([(0, 0, 0), (d * .12, 0, 30), (d * .3, 0, 0), (d, 0, 0)])},
        "arm_f": {"rotate": keys_rot([(0, 0), (d * .12, 120), (d * .5, 110), (d, 115)])},
        "arm_b": {"rotate": keys_rot([(0, 0), (d * .12, -120), (d * .5, -110), (d, -115)])},
        "head": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d * .12, "x": 1.1, "y": 1.1},
                           {"time": d * .4, "x": 1.04, "y": 1.04}, {"time": d, "x": 1.04, "y": 1.04}],
                 "rotate": keys_rot([(0, 0), (d * .12, -5), (d, -3)])}},
        "slots": {"mouth": {"attachment": [{"time": 0, "name": None}, {"time": d * .1, "name": "mouth"}]}}}


def wave_hello(d=1.0, arm="arm_f", talk=True):
    sign = 1 if arm == "arm_f" else -1
    other = "arm_b" if arm == "arm_f" else "arm_f"
    a = breathe(d, 0.8)
    a["bones"][arm] = {"rotate": keys_wave(22, d / 2, 0, sign * 140)}
    a["bones"][other] = {"rotate": keys_wave(4, d, 0, -sign * 8)}
    a["bones"]["root"] = {"translate": [{"time": round(d * i / 8, 3), "x": 0,
                                         "y": round(10 * abs(math.sin(2 * math.pi * i / 8)), 3)} for i in range(9)]}
    if talk:
        a["slots"] = {"mouth": {"attachment": talk_keys(d)}}
    return a


def sway(d=2.4):
    a = breathe(d, 1.0)
    a["bones"]["torso"]["rotate"] = keys_wave(3, d, 0)
    a["bones"]["arm_f"] = {"rotate": keys_wave(6, d, 0, 12)}
    a["bones"]["arm_b"] = {"rotate": keys_wave(6, d, 0, -12)}
    return a


def kites(d=1.6):
    a = breathe(d, 0.6)
    a["bones"]["arm_f"] = {"rotate": keys_wave(10, d, 0, 160)}
    a["bones"]["arm_b"] = {"rotate": keys_wave(10, d, 0.5, -150)}
    a["bones"]["head"] = {"rotate": keys_wave(4, d, 0), "translate": keys_xy([(0, 0, 4), (d / 2, 0, 6), (d, 0, 4)])}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}
    return a


def float_(d=2.4):
    return {"duration": d, "bones": {
        "root": {"translate": keys_wave(12, d, 0, 0, field="y")},
        "arm_f": {"rotate": keys_wave(25, d / 2, 0, 60)},
        "arm_b": {"rotate": keys_wave(25, d / 2, 0, -60)},
        "leg_f": {"rotate": keys_wave(12, d / 2, 0.25, 8)},
        "leg_b": {"rotate": keys_wave(-12, d / 2, 0.25, -8)},
        "head": {"rotate": keys_wave(3, d, 0.3)}}}


def swim(d=0.8):
    for_x = [{"time": 0, "x": 0, "y": 0}]
    a = {"duration": d, "bones": {
        "root": {"rotate": keys_rot([(0, -70), (d, -70)]), "translate": keys_wave(6, d, 0, 120, field="y")},
        "leg_f": {"rotate": keys_wave(22, d / 2, 0)},
        "leg_b": {"rotate": keys_wave(-22, d / 2, 0)},
        "arm_f": {"rotate": keys_wave(50, d, 0, 150)},
        "arm_b": {"rotate": keys_wave(50, d, 0.5, -150)},
        "head": {"rotate": keys_rot([(0, 40), (d, 40)])}}}
    for k in a["bones"]["root"]["translate"]:
        k["x"] = 0
    del for_x
    return a


def dig(d=0.8):
    return {"duration": d, "bones": {
        "arm_f": {"rotate": keys_rot([(0, 60), (d * .35, 95), (d * .6, 10), (d, 60)])},
        "arm_b": {"rotate": keys_rot([(0, -40), (d * .35, -70), (d * .6, -5), (d, -40)])},
        "torso": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d * .6, "x": 1.05, "y": 0.9},
                            {"time": d, "x": 1, "y": 1}], "rotate": keys_rot([(0, 0), (d * .6, -6), (d, 0)])},
        "head": {"rotate": keys_rot([(0, 0), (d * .35, 6), (d * .6, -10), (d, 0)]),
                 "translate": keys_xy([(0, 0, 0), (d * .6, 0, -10), (d, 0, 0)])},
        "root": {"translate": keys_xy([(0, 0, 0), (d * .35, 0, 8), (d * .6, 0, -4), (d, 0, 0)])}},
        "slots": {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}}


def ride(d=0.6, pedal=True):
    a = {"duration": d, "bones": {
        "hip": {"translate": keys_xy([(0, 0, 46), (d, 0, 46)])},
        "leg_f": {"rotate": keys_rot([(0, 60), (d, 60)]),
                  "translate": keys_wave(16 if pedal else 0, d, 0, 0, field="y")},
        "leg_b": {"rotate": keys_rot([(0, 50), (d, 50)]),
                  "translate": keys_wave(-16 if pedal else 0, d, 0, 0, field="y")},
        "arm_f": {"rotate": keys_rot([(0, 70), (d, 70)])},
        "arm_b": {"rotate": keys_rot([(0, 60), (d, 60)])},
        "torso": {"rotate": keys_rot([(0, -10), (d, -10)])},
        "root": {"translate": keys_wave(4 if pedal else 1, d / 2, 0, 0, field="y")}}}
    for b in ("leg_f", "leg_b", "root"):
        for k in a["bones"][b]["translate"]:
            k["x"] = 0
    a["slots"] = {"vehicle": {"attachment": [{"time": 0, "name": "vehicle"}]}}
    return a


def ride_cheer(d=0.8):
    a = ride(d, pedal=False)
    a["bones"]["arm_f"] = {"rotate": keys_wave(20, d / 2, 0, 150)}
    a["bones"]["arm_b"] = {"rotate": keys_wave(20, d / 2, 0.5, -150)}
    a["slots"]["mouth"] = {"attachment": [{"time": 0, "name": "mouth"}]}
    return a


def ride_sad(d=2.0):
    a = ride(d, pedal=False)
    a["bones"]["head"] = {"rotate": keys_wave(8, d, 0, 0), "translate": keys_xy([(0, 0, -14), (d, 0, -14)])}
    a["bones"]["arm_f"] = {"rotate": keys_rot([(0, 20), (d, 20)])}
    a["bones"]["arm_b"] = {"rotate": keys_rot([(0, -20), (d, -20)])}
    return a


def water(d=1.6):
    a = breathe(d, 0.5)
    a["bones"]["arm_f"] = {"rotate": keys_rot([(0, 70), (d * .5, 45), (d, 70)])}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}
    return a


def play_idle(d=2.0):
    a = breathe(d, 0.8)
    a["bones"]["arm_f"] = {"rotate": keys_wave(4, d, 0, 60)}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}
    return a


def play(d=0.5):
    return {"duration": d, "bones": {
        "arm_f": {"rotate": keys_rot([(0, 90), (d * .25, 40), (d * .5, 90), (d, 90)])},
        "arm_b": {"rotate": keys_rot([(0, -90), (d * .5, -90), (d * .75, -40), (d, -90)])},
        "head": {"rotate": keys_wave(5, d, 0)},
        "root": {"translate": [{"time": round(d * i / 4, 3), "x": 0, "y": round(5 * abs(math.sin(math.pi * i / 2)), 3)}
                               for i in range(5)]}},
        "slots": {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}}


def nod_yes(d=1.0):
    a = jump(d, 40, arms=130)
    a["slots"] = {"mouth": {"attachment": [{"time": 0, "name": "mouth"}]}}
    return a


def shake_no(d=1.2):
    a = breathe(d, 0.3)
    a["bones"]["head"] = {"rotate": keys_wave(14, d / 3, 0)}
    a["bones"]["arm_f"] = {"rotate": keys_rot([(0, 0), (d * .3, 30), (d, 30)])}
    a["bones"]["arm_b"] = {"rotate": keys_rot([(0, 0), (d * .3, -30), (d, -30)])}
    a["bones"]["torso"]["scale"] = [{"time": 0, "x": 1, "y": 1}, {"time": d * .3, "x": 1.03, "y": 0.95},
                                    {"time": d, "x": 1.03, "y": 0.95}]
    return a


def push_cart(d=1.0):
    a = walk(d)
    a["bones"]["arm_f"] = {"rotate": keys_rot([(0, 80), (d, 80)])}
    a["bones"]["arm_b"] = {"rotate": keys_rot([(0, -80), (d, -80)])}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}
    return a


def stick_idle(d=2.0):
    a = breathe(d)
    a["bones"]["arm_f"] = {"rotate": keys_wave(4, d, 0, 25)}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}
    return a


def whistle(d=1.2):
    a = breathe(d, 0.6)
    a["bones"]["arm_f"] = {"rotate": keys_rot([(0, 150), (d, 150)])}
    a["bones"]["head"] = {"rotate": keys_wave(3, d / 2, 0), "scale": [
        {"time": 0, "x": 1, "y": 1}, {"time": d * .25, "x": 1.05, "y": 0.98}, {"time": d * .5, "x": 1, "y": 1},
        {"time": d * .75, "x": 1.05, "y": 0.98}, {"time": d, "x": 1, "y": 1}]}
    a["slots"] = {"prop": {"attachment": [{"time": 0, "name": None}]},
                  "whistle": {"attachment": [{"time": 0, "name": "whistle"}]}}
    return a


def throw(d=0.7):
    return {"duration": d, "bones": {
        "arm_f": {"rotate": keys_rot([(0, 0), (d * .35, 175), (d * .55, 60), (d, 0)])},
        "torso": {"rotate": keys_rot([(0, 0), (d * .35, 6), (d * .55, -6), (d, 0)])},
        "head": {"rotate": keys_rot([(0, 0), (d * .55, -4), (d, 0)])}}}


ANIMS = {
    "reposo": breathe, "hablar": talking, "salto": jump, "salto_hablar": lambda: jump(talk=True), "mewow": cheer,
    "correr": run_, "andar": walk, "andar_hablar": lambda: walk(talk=True), "5_cometas": kites, "sorpresa": surprise,
    "splash_reposo": sway, "splash": wave_hello, "splash_ru": lambda: wave_hello(arm="arm_b"),
    "3_salto": jump, "3_mewow": cheer, "3_reposo_sumergido": float_, "3_bucear": swim, "3_reposo": breathe,
    "1_reposo": breathe, "1_hablar": talking, "1_cavar": dig, "2_reposo": lambda: ride(1.6, pedal=False),
    "2_correr": ride, "2_celebrar": ride_cheer, "2_derrota": ride_sad,
    "5_andar": lambda: merge(walk(), {"bones": {"arm_f": {"rotate": keys_wave(6, 1.0, 0, 140)}},
                                      "slots": {"prop": {"attachment": [{"time": 0, "name": "prop"}]}}}),
    "8_regar": water, "11_reposo": play_idle, "11_tocar": play, "20_reposo": breathe, "20_bien": nod_yes,
    "20_mal": shake_no, "20_andar": push_cart, "6_reposo": stick_idle, "1_celebrar": cheer, "12_reposo": breathe,
    "silbar": whistle, "lanzar": throw, "acierto": lambda: jump(0.8, 60, arms=160),
}


# ---------------------------------------------------------------- builders per kind

def humanoid(name, c):
    b = c["body"]
    page = Page(name)
    H = b["head"]
    hc = H * 0.42  # head image centre above the neck
    tw, th, al, ll = b["tw"], b["th"], b["al"], b["ll"]
    dress = c.get("dress", False)
    hip_y = ll - 12
    bones = [{"name": "root"},
             {"name": "hip", "parent": "root", "y": hip_y},
             {"name": "leg_b", "parent": "hip", "x": -tw * 0.2},
             {"name": "leg_f", "parent": "hip", "x": tw * 0.2},
             {"name": "torso", "parent": "hip", "y": -4},
             {"name": "arm_b", "parent": "torso", "x": -(tw / 2 - 10), "y": th - 16},
             {"name": "arm_f", "parent": "torso", "x": tw / 2 - 10, "y": th - 16},
             {"name": "head", "parent": "torso", "y": th - 10},
             {"name": "hand", "parent": "arm_f", "y": -(al - 18)},
             {"name": "vehicle", "parent": "root"}]
    slots = [{"name": "vehicle", "bone": "vehicle", "attachment": None},
             {"name": "arm_b", "bone": "arm_b", "attachment": "arm"},
             {"name": "leg_b", "bone": "leg_b", "attachment": "leg"},
             {"name": "leg_f", "bone": "leg_f", "attachment": "leg"},
             {"name": "torso", "bone": "torso", "attachment": "torso"},
             {"name": "head", "bone": "head", "attachment": "head"},
             {"name": "mouth", "bone": "head", "attachment": None},
             {"name": "whistle", "bone": "head", "attachment": None},
             {"name": "hat", "bone": "head", "attachment": "hat"},
             {"name": "prop", "bone": "hand", "attachment": None},
             {"name": "arm_f", "bone": "arm_f", "attachment": "arm"}]
    skins = {}
    back = c.get("kind") == "back"
    if back:
        head_img = back_head_img(H, c["hair"])
    else:
        head_img = emoji(c["head"], H)
    mouth = mouth_img(H)
    mouth_y = hc - 0.24 * H

    def att(region, img, x=0, y=0, **extra):
        region = page.add(region, img)
        d = {"region": region, "x": round(x, 2), "y": round(y, 2), "width": img.width, "height": img.height}
        d.update(extra)
        return d

    def outfit_parts(skin_name):
        o = OUTFITS.get(skin_name, {})
        shirt = o.get("shirt", c["shirt"])
        pants = o.get("pants", c["pants"])
        shoes = o.get("shoes", c["shoes"])
        sleeve = o.get("limbs", shirt)
        pattern = o.get("pattern")
        parts = {}
        sfx = "" if skin_name in ("normal", "default") else "_" + skin_name
        ti = torso_img(b, shirt, pattern, dress and "limbs" not in o, c["skin"])
        parts["torso"] = {"torso": att("torso" + sfx, ti, 0, ti.height / 2)}
        ai = arm_img(b, sleeve, o.get("limbs", c["skin"]) if "limbs" in o else c["skin"])
        parts["arm_f"] = {"arm": att("arm" + sfx, ai, 0, -ai.height / 2 + 10)}
        parts["arm_b"] = {"arm": att("arm" + sfx, ai, 0, -ai.height / 2 + 10)}
        li = leg_img(b, pants, shoes, dress and "limbs" not in o, c["skin"])
        parts["leg_f"] = {"leg": att("leg" + sfx, li, 4, -li.height / 2 + 8)}
        parts["leg_b"] = {"leg": att("leg" + sfx + "_b", li.transpose(Image.FLIP_LEFT_RIGHT), -4, -li.height / 2 + 8)}
        hat = o.get("hat", c.get("hat") if skin_name in ("normal", "default") else None)
        if hat and not back:
            hi = hat_img(hat, H, c["hair"])
            hy = hc + H * 0.5 - hi.height * 0.55 if hat != "mask" else hc + H * 0.06
            parts["hat"] = {"hat": att("hat_" + hat, hi, 0, hy)}
        if o.get("vehicle"):
            vi = prop_img(o["vehicle"])
            vi = fit(vi, int(b["tw"] * 2.6), int(b["tw"] * 2.6 * vi.height / vi.width))
            parts["vehicle"] = {"vehicle": att("vehicle_" + o["vehicle"], vi, 0, vi.height / 2)}
        return parts

    default = outfit_parts("default")
    default["head"] = {"head": att("head", head_img, 0, hc)}
    if not back:
        default["mouth"] = {"mouth": att("mouth", mouth, 0, mouth_y)}
        default["whistle"] = {"whistle": att("whistle", prop_img("whistle"), 0, mouth_y)}
    skins["default"] = default
    for sk in c["skins"]:
        if sk in ("default",):
            continue
        parts = {} if sk == "normal" else outfit_parts(sk)
        # the default look for "normal" keeps the character's own hat
        skins[sk] = parts
    if c.get("hat") and not back:
        hi = hat_img(c["hat"], H, c["hair"])
        skins["default"]["hat"] = {"hat": att("hat_" + c["hat"], hi, 0, hc + H * 0.5 - hi.height * 0.55)}
    animations = {}
    for an in c["anims"]:
        a = ANIMS[an]()
        prop = ANIM_PROPS.get(an)
        if prop and a.get("slots", {}).get("prop"):
            pi = prop_img(prop)
            region = page.add("prop_" + prop, pi)
            rot = {"shovel": 0, "mallet": 180, "stick": 0, "cart": 0, "wateringcan": 0, "spool": 0}.get(prop, 0)
            py = -pi.height / 2 + 10 if prop in ("shovel", "stick", "mallet") else 0
            if prop == "cart":
                py = -pi.height / 2 + 30
            name_ = "prop_" + prop
            skins["default"].setdefault("prop", {})[name_] = {"region": region, "x": 0, "y": round(py, 2),
                                                              "rotation": rot, "width": pi.width,
                                                              "height": pi.height}
            a["slots"]["prop"]["attachment"] = [dict(k, name=name_ if k["name"] else None)
                                                for k in a["slots"]["prop"]["attachment"]]
        animations[an] = a
    return page, {"bones": bones, "slots": slots, "skins": skins, "animations": animations}


def popup(name, c):
    page = Page(name)
    H = 170
    head = emoji(c["head"], H)
    if c.get("tint"):
        head = tint(head, c["tint"], 0.55)
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 0},
             {"name": "head", "parent": "body", "y": 110},
             {"name": "arm_f", "parent": "body", "x": 50, "y": 90}, {"name": "arm_b", "parent": "body", "x": -50,
                                                                     "y": 90}]
    slots = [{"name": "body", "bone": "body", "attachment": "body"},
             {"name": "arm_b", "bone": "arm_b", "attachment": "paw"},
             {"name": "arm_f", "bone": "arm_f", "attachment": "paw"},
             {"name": "head", "bone": "head", "attachment": "head"}]
    if name == "muneco":
        bi = spring_img("#E53935")
        paw = svg_img(44, 44, '<circle cx="22" cy="22" r="19" fill="#FFFFFF" stroke="#BDBDBD" stroke-width="3"/>')
    else:
        bi = svg_img(140, 130, '<path d="M10 130 Q10 10 70 8 Q130 10 130 130 Z" fill="#8D6E63" stroke="#5D4037" '
                               'stroke-width="4"/><ellipse cx="70" cy="80" rx="36" ry="40" fill="#BCAAA4"/>')
        paw = svg_img(44, 40, '<ellipse cx="22" cy="22" rx="19" ry="15" fill="#F8BBD0" stroke="#AD6F83" '
                              'stroke-width="3"/><path d="M10 12 L8 2 M22 8 L22 0 M34 12 L36 2" stroke="#5D4037" '
                              'stroke-width="3"/>')
    page.add("body", bi)
    page.add("head", head)
    page.add("paw", paw)
    skins = {"default": {"body": {"body": {"region": "body", "y": bi.height / 2, "width": bi.width,
                                           "height": bi.height}},
                         "head": {"head": {"region": "head", "y": H * 0.4, "width": H, "height": H}},
                         "arm_f": {"paw": {"region": "paw", "width": paw.width, "height": paw.height}},
                         "arm_b": {"paw": {"region": "paw", "width": paw.width, "height": paw.height}}}}
    d = 0.45
    anims = {
        "reposo": {"duration": 1.6, "bones": {
            "head": {"rotate": keys_wave(6, 1.6, 0), "translate": keys_wave(5, 0.8, 0, 0, field="y")},
            "body": {"scale": [{"time": round(1.6 * i / 8, 3), "x": 1, "y": round(1 + .04 * math.sin(math.pi * i / 4), 3)}
                               for i in range(9)]},
            "arm_f": {"rotate": keys_wave(15, 0.8, 0)}, "arm_b": {"rotate": keys_wave(-15, 0.8, 0)}}},
        "aparece": {"duration": d, "bones": {
            "root": {"translate": keys_xy([(0, 0, -300), (d * .7, 0, 18), (d, 0, 0)])},
            "body": {"scale": [{"time": 0, "x": 1, "y": 0.6}, {"time": d * .7, "x": 0.95, "y": 1.12},
                               {"time": d, "x": 1, "y": 1}]}}},
        "desaparece": {"duration": d, "bones": {
            "root": {"translate": keys_xy([(0, 0, 0), (d * .3, 0, 14), (d, 0, -300)])},
            "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d, "x": 1, "y": 0.6}]}}},
    }
    for k in anims["reposo"]["bones"]["head"]["translate"]:
        k["x"] = 0
    return page, {"bones": bones, "slots": slots, "skins": skins, "animations": anims}


def animal(name, c):
    page = Page(name)
    im = trim(emoji(c["image"], c["size"]))
    page.add("body", im)
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": im.height / 2}]
    slots = [{"name": "body", "bone": "body", "attachment": "body"}]
    skins = {"default": {"body": {"body": {"region": "body", "width": im.width, "height": im.height}}}}
    m = c["motion"]
    if m == "float":
        d = 2.4
        a = {"duration": d, "bones": {"body": {
            "translate": keys_wave(16, d, 0, 0, field="y"), "rotate": keys_wave(5, d, 0.25),
            "scale": [{"time": round(d * i / 8, 3), "x": round(1 + .05 * math.sin(2 * math.pi * i / 8 + 1.5), 3),
                       "y": round(1 - .05 * math.sin(2 * math.pi * i / 8 + 1.5), 3)} for i in range(9)]}}}
    elif m == "scuttle":
        d = 1.6
        a = {"duration": d, "bones": {"body": {
            "translate": keys_wave(40, d, 0, 0, field="x"), "rotate": keys_wave(6, d / 4, 0)}}}
        for k in a["bones"]["body"]["translate"]:
            k["y"] = round(4 * abs(math.sin(4 * math.pi * k["time"] / d)), 3)
    else:
        d = 3.0
        a = {"duration": d, "bones": {"body": {
            "translate": keys_wave(20, d, 0, 0, field="y"), "rotate": keys_wave(6, d, 0.25)}}}
    for k in a["bones"]["body"]["translate"]:
        k.setdefault("x", 0)
        k.setdefault("y", 0)
    return page, {"bones": bones, "slots": slots, "skins": skins, "animations": {"animation": a}}


def figures(name, c):
    page = Page(name)
    bones = [{"name": "root"}, {"name": "figure", "parent": "root"}]
    slots = [{"name": "figure", "bone": "figure", "attachment": "figure"}]
    skins = {"default": {}}
    for i, em in enumerate(c["images"], start=1):
        im = emoji(em, c["size"])
        page.add(f"figure{i}", im)
        skins[str(i)] = {"figure": {"figure": {"region": f"figure{i}", "width": im.width, "height": im.height}}}
    skins["default"] = skins["1"]
    d = 2.0
    a = {"duration": d, "bones": {"figure": {"rotate": keys_wave(7, d, 0),
                                             "translate": keys_wave(6, d / 2, 0, 0, field="y")}}}
    for k in a["bones"]["figure"]["translate"]:
        k["x"] = 0
    return page, {"bones": bones, "slots": slots, "skins": skins, "animations": {"normal": a}}


def build(name):
    c = CHARACTERS[name]
    kind = c.get("kind", "human")
    if kind in ("human", "back"):
        page, data = humanoid(name, c)
    elif kind == "popup":
        page, data = popup(name, c)
    elif kind == "animal":
        page, data = animal(name, c)
    else:
        page, data = figures(name, c)
    img, atlas = page.pack()
    save_png(img, f"skelo/{name}/{name}.png")
    with open(out(f"skelo/{name}/{name}.atlas"), "w") as f:
        f.write(atlas)
    with open(out(f"skelo/{name}/{name}.json"), "w") as f:
        json.dump(data, f, separators=(",", ":"))
    return img.size


def main(names=None):
    for n in names or CHARACTERS:
        size = build(n)
        log("character", n, size)


if __name__ == "__main__":
    import sys
    main(sys.argv[1:] or None)
