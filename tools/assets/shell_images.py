"""Pictures of the shell and the kit: root particles, menus/, images/, rate/, logo/, iconos/, celebration/."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

import art
from art import darker, hexrgb, lighter, lin, rad
from common import (PAL, FONT_MAIN, FONT_ROUND, emoji, fit, log, pad_to, render_svg, save_jpg, save_png, scaled,
                    sticker, svg_doc, text_image, trim, drop_shadow)

W, H = 1280, 720  # backdrops cover a 16:9 screen without stretching; the middle 960 is the design area


# ---------------------------------------------------------------- root

def root_images():
    bg = art.sky_scene(W, H, top="#8ED8FF", bottom="#F1FBFF", clouds=7, seed=11)
    save_png(bg, "fondokids.png")

    # close mark of the cross-promotion screen
    save_png(art.round_button(84, "#F4511E", art.ICON["close"]), "bclosea.png")

    # particles 0..8: a white glow, then eight coloured stars, circles and hearts
    cols = ["#FFD54F", "#FF6F91", "#4FC3F7", "#7ED957", "#FF8A3D", "#9B7BFF", "#FFFFFF", "#FFEB3B"]
    save_png(art.soft_glow(48, "#FFFFFF"), "particle0.png")
    for i, c in enumerate(cols, start=1):
        if i % 3 == 0:
            im = render_svg(svg_doc(48, 48, f'<circle cx="24" cy="24" r="17" fill="{c}" stroke="#fff" '
                                            f'stroke-width="4"/><circle cx="19" cy="18" r="5" fill="#fff" '
                                            f'opacity="0.6"/>'))
        else:
            im = art.rounded_star(56, c, ratio=0.48)
        save_png(im, f"particle{i}.png")
    for i, c in enumerate(["#FFFFFF", "#FFF59D", "#B3E5FC", "#FFCCE0", "#FFE0B2"], start=1):
        save_png(art.sparkle(72, c), f"brillo{i}.png")
    for i, c in enumerate(["#FF6F91", "#FFD54F", "#4FC3F7"], start=1):
        shapes = [f'<rect x="6" y="12" width="28" height="16" rx="4" fill="{c}" stroke="{darker(c)}" stroke-width="3"/>',
                  f'<circle cx="20" cy="20" r="13" fill="{c}" stroke="{darker(c)}" stroke-width="3"/>',
                  f'<path d="M6 20 Q13 6 20 20 T34 20" fill="none" stroke="{c}" stroke-width="7" stroke-linecap="round"/>']
        save_png(render_svg(svg_doc(40, 40, shapes[i - 1])), f"confeti{i}.png")
    # game 1's mud particle (named inside barro1.json)
    mud = render_svg(svg_doc(32, 32, '<path d="M16 3 C24 3 29 9 28 16 C29 24 22 29 15 28 C8 29 3 23 4 16 '
                                     'C3 9 8 3 16 3Z" fill="#FFFFFF"/><circle cx="11" cy="11" r="4" fill="#FFFFFF"/>'))
    save_png(mud.filter(ImageFilter.GaussianBlur(0.8)), "barro_particle.png")


# ---------------------------------------------------------------- logos

def product_logo(ru=False, size=150):
    word = "Лумотикс" if ru else "Lumotiks"
    cols = ["#FF5A5F", "#FF9F1C", "#FFCE3A", "#5BC95B", "#2EB7F0", "#7C5CFF", "#FF5FA2", "#FF9F1C"]
    im = art.lettering(word, size, cols, path=FONT_ROUND, tilt=6, seed=4, spacing=0.02)
    return im


def logo_with_sun(ru=False, size=150):
    word = product_logo(ru, size)
    sun = emoji("sun-with-face", int(size * 0.9))
    c = Image.new("RGBA", (word.width + 40, word.height + int(size * 0.45)), (0, 0, 0, 0))
    c.alpha_composite(sun, (c.width - sun.width - 4, 0))
    c.alpha_composite(word, (20, int(size * 0.45)))
    return trim(c, 4)


def menu_logo(ru=False):
    """The menu's title: a big smiling sun with the name across it, compact enough to sit between the
    tiles of the first screen (about 460 x 340, drawn at 0.6)."""
    word = product_logo(ru, 110)
    word = fit(word, 460, int(460 * word.height / word.width))
    sun = art.soft_glow(330, "#FFF59D", 0.8)
    face = drop_shadow(emoji("sun-with-face", 230), 0, 6, 6, 60)
    c = Image.new("RGBA", (470, 350), (0, 0, 0, 0))
    c.alpha_composite(sun, ((470 - sun.width) // 2, -30))
    c.alpha_composite(face, ((470 - face.width) // 2, 0))
    c.alpha_composite(word, ((470 - word.width) // 2, 350 - word.height))
    return trim(c, 2)


def logos():
    for ru in (False, True):
        suf = "_ru" if ru else ""
        save_png(menu_logo(ru), f"menus/logo{suf}.png")  # drawn at 0.6 to 0.76 between the tiles
        prod = logo_with_sun(ru, 120)  # splash and rate prompt
        save_png(prod, f"images/logo_lumotiks{suf}.png")


# ---------------------------------------------------------------- tiles

TILES = {
    1: ("#FFCC80", "#EF8E3B", [("bone", .44, .34, .62, 20), ("t-rex", .5, .64, .4, 0), ("pick", .34, .3, .3, -20)]),
    2: ("#80DEEA", "#26A69A", [("bicycle", .72, .5, .56, 0), ("chequered-flag", .3, .78, .24, 10)]),
    3: ("#4FC3F7", "#0D47A1", [("diving-mask", .42, .32, .34, -10), ("spiral-shell", .4, .66, .66, 10),
                               ("tropical-fish", .34, .72, .28, 0)]),
    4: ("#B39DDB", "#5E35B1", [("glowing-star", .62, .5, .5, 0)]),
    5: ("#B2EBF2", "#29B6F6", [("kite", .66, .56, .46, 0), ("cloud", .3, .26, .74, 0)]),
    6: ("#E1F5FE", "#64B5F6", [("ice-hockey", .66, .5, .52, 0)]),
    7: ("#FFF59D", "#FFB300", [("artist-palette", .56, .42, .56, 0), ("crayon", .44, .7, .36, 30)]),
    8: ("#C5E1A5", "#43A047", [("seedling", .42, .66, .62, 0), ("sunflower", .5, .34, .46, 0),
                               ("droplet", .2, .74, .24, 0)]),
    9: ("#FFAB91", "#E64A19", [("gear", .42, .34, .38, 0), ("robot", .5, .62, .6, 0)]),
    10: ("#FFE082", "#FF7043", [("pizza", .7, .5, .52, 0)]),
    11: ("#F48FB1", "#AD1457", [("musical-keyboard", .62, .5, .6, -10), ("musical-notes", .34, .72, .26, 0)]),
    12: ("#C5CAE9", "#3F51B5", [("yellow-square", .24, .3, .3, 0), ("red-square", .24, .54, .3, 0),
                                ("blue-square", .24, .3, .54, 0), ("green-square", .24, .54, .54, 0),
                                ("paintbrush", .36, .74, .7, 0)]),
    13: ("#A5D6A7", "#2E7D32", [("soccer-ball", .36, .62, .64, 0), ("triangular-flag", .36, .34, .34, 0)]),
    14: ("#DCEDC8", "#7CB342", [("hole", .6, .5, .72, 0), ("mouse", .44, .5, .46, 0)]),
    15: ("#F8BBD0", "#EC407A", [("puzzle-piece", .66, .5, .52, 0)]),
    16: ("#90CAF9", "#1565C0", [("red-circle", .3, .3, .34, 0), ("yellow-circle", .3, .66, .34, 0),
                                ("yellow-circle", .3, .3, .68, 0), ("red-circle", .3, .66, .68, 0)]),
    17: ("#4A4A8A", "#1A1A40", [("light-bulb", .44, .36, .36, 0), ("eyes", .44, .64, .66, 0)]),
    18: ("#FFF9C4", "#FBC02D", [("jar", .36, .5, .72, 0), ("honey-pot", .36, .5, .4, 8)]),
    19: ("#D1C4E9", "#7E57C2", [("flower-playing-cards", .44, .36, .5, -12), ("joker", .44, .64, .5, 12)]),
    20: ("#FFCDD2", "#E53935", [("shopping-cart", .6, .52, .58, 0), ("red-apple", .26, .32, .28, 0)]),
    21: ("#FFF3E0", "#FFA726", [("magnifying-glass-tilted-left", .44, .68, .66, 0)]),
    22: ("#B3E5FC", "#0288D1", [("bubbles", .66, .5, .5, 0)]),
    23: ("#FFE0B2", "#FB8C00", [("red-triangle", .36, .34, .38, 0), ("large-blue-diamond", .34, .66, .38, 0),
                                ("red-triangle-pointed-down", .36, .5, .68, 0)]),
    24: ("#B2DFDB", "#00897B", [("brick", .4, .32, .32, 0), ("brick", .4, .68, .32, 0), ("ping-pong", .38, .5, .68, 0)]),
    25: ("#FFF59D", "#8E24AA", [("pencil", .5, .64, .62, 0), ("star", .36, .32, .32, 0)]),
    26: ("#DCEDC8", "#689F38", [("basket", .5, .5, .64, 0), ("carrot", .34, .3, .34, -30), ("tomato", .3, .7, .3, 0)]),
    27: ("#C8E6C9", "#388E3C", [("bug", .56, .5, .5, 90)]),
    28: ("#FFCCBC", "#7E57C2", [("orange-square", .3, .32, .32, 0), ("purple-square", .3, .66, .32, 0),
                                ("green-square", .3, .32, .66, 0), ("blue-square", .3, .66, .66, 0)]),
}


def letter_block(ch, col):
    s = 120
    body = (f'<rect x="6" y="10" width="108" height="104" rx="22" fill="{darker(col, 0.7)}"/>'
            f'<rect x="6" y="4" width="108" height="104" rx="22" fill="{col}" stroke="#fff" stroke-width="6"/>')
    im = render_svg(svg_doc(s, s, body))
    t = text_image(ch, 74, stroke=0, path=FONT_MAIN)
    im.alpha_composite(t, ((s - t.width) // 2, (112 - t.height) // 2))
    return im


def drawn_motifs():
    """Tile art that no single emoji says: dot-to-dot, a tilt maze, stacked jars, tangram pieces."""
    import art as _a
    m = {}
    # dot-to-dot: a star traced through numbered dots, half drawn
    pts = []
    for i in range(10):
        r = 80 if i % 2 == 0 else 36
        a = math.radians(-90 + i * 36)
        pts.append((100 + r * math.cos(a), 104 + r * math.sin(a)))
    body = '<polyline points="' + " ".join(f"{x:.0f},{y:.0f}" for x, y in pts[:7]) + \
        '" fill="none" stroke="#FFEB3B" stroke-width="9" stroke-linejoin="round" stroke-linecap="round"/>'
    body += '<polyline points="' + " ".join(f"{x:.0f},{y:.0f}" for x, y in pts[6:] + pts[:1]) + \
        '" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-dasharray="3 10" stroke-linecap="round"/>'
    for i, (x, y) in enumerate(pts):
        body += (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="11" fill="#FFFFFF" stroke="#5E35B1" stroke-width="3"/>'
                 f'<text x="{x:.0f}" y="{y + 5:.0f}" font-size="13" text-anchor="middle" font-family="Comic Relief" '
                 f'font-weight="bold" fill="#5E35B1">{i + 1}</text>')
    m[4] = render_svg(svg_doc(200, 200, body))
    # tilt maze: walls, a ball and a flag
    walls = ["M20 20 H180 V180 H20 Z", "M60 20 V120", "M60 150 V180", "M100 60 V180", "M100 60 H150",
             "M140 100 H180", "M20 60 H40"]
    body = "".join(f'<path d="{w}" fill="none" stroke="#FFFFFF" stroke-width="12" stroke-linecap="round" '
                   f'stroke-linejoin="round"/>' for w in walls)
    body += ('<circle cx="40" cy="160" r="14" fill="#FF7043" stroke="#fff" stroke-width="3"/>'
             '<line x1="160" y1="140" x2="160" y2="172" stroke="#6D4C41" stroke-width="4"/>'
             '<path d="M160 140 L182 148 L160 156 Z" fill="#FFEB3B"/>')
    m[13] = render_svg(svg_doc(200, 200, body))
    # jar stacking: three jars piled up
    def jar(x, y, w, h, c):
        return (f'<rect x="{x - w / 2}" y="{y - h}" width="{w}" height="{h}" rx="{w * .25}" fill="{c}" stroke="#fff" '
                f'stroke-width="4"/><rect x="{x - w * .35}" y="{y - h - 12}" width="{w * .7}" height="14" rx="5" '
                f'fill="#E53935" stroke="#fff" stroke-width="3"/><rect x="{x - w * .3}" y="{y - h * .6}" '
                f'width="{w * .6}" height="{h * .3}" rx="5" fill="#FFFFFF" opacity="0.75"/>')
    body = jar(100, 196, 110, 70, "#FFB300") + jar(92, 112, 84, 56, "#66BB6A") + jar(106, 44, 60, 36, "#42A5F5")
    m[18] = render_svg(svg_doc(200, 200, body))
    # tangram: a little house of seven pieces
    P = [("M20 110 L100 30 L180 110 Z", "#EF5350"), ("M40 110 H110 V180 H40 Z", "#42A5F5"),
         ("M110 110 H160 V180 H110 Z", "#66BB6A"), ("M110 110 L160 110 L160 60 Z", "#FFCA28"),
         ("M60 130 H90 V180 H60 Z", "#7E57C2"), ("M125 125 H150 V150 H125 Z", "#FFFFFF"),
         ("M130 40 H150 V70 L130 80 Z", "#8D6E63")]
    body = "".join(f'<path d="{d}" fill="{c}" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/>'
                   for d, c in P)
    m[23] = render_svg(svg_doc(200, 200, body))
    return m


def tiles():
    S = 216
    motifs = drawn_motifs()
    TILES[4] = (TILES[4][0], TILES[4][1], [(motifs[4], .78, .5, .5, 0)])
    TILES[13] = (TILES[13][0], TILES[13][1], [(motifs[13], .74, .5, .5, 0)])
    TILES[18] = (TILES[18][0], TILES[18][1], [(motifs[18], .72, .5, .52, 0)])
    TILES[23] = (TILES[23][0], TILES[23][1], [(motifs[23], .74, .5, .5, 0)])
    for n, (c1, c2, layers) in TILES.items():
        save_png(art.tile(S, c1, c2, layers), f"menus/icon{n}.png")
    # word search: letter blocks under the magnifier, Latin and Cyrillic
    for suf, letters in (("", "ABC"), ("_ru", "АБВ")):
        blocks = [(letter_block(ch, col), .3, x, y, r) for ch, col, x, y, r in
                  zip(letters, ["#EF5350", "#42A5F5", "#66BB6A"], [.3, .58, .36], [.3, .3, .6], [-8, 6, 4])]
        save_png(art.tile(S, *TILES[21][:2], blocks + TILES[21][2]), f"menus/icon21{suf}.png")
    # More Games: a gift of games (caption drawn over it by the menu)
    save_png(art.tile(S, "#FF8A80", "#D500F9", [("video-game", .42, .34, .6, -10), ("game-die", .3, .7, .68, 15),
                                                ("wrapped-gift", .36, .36, .3, 0)]), "menus/icon29.png")


# ---------------------------------------------------------------- menus

def menus():
    bg = art.sky_scene(W, H, top="#6EC9FF", bottom="#E3F6FF", clouds=8, seed=21,
                       hills=[("#B5EBA8", H * 0.78, H * 0.04, W * 0.6), ("#8FDC7A", H * 0.88, H * 0.03, W * 0.45),
                              ("#6ACB5A", H * 0.96, H * 0.02, W * 0.3)])
    save_png(bg, "menus/fondo.png")

    # start image: the product's sun over a soft sky, no writing
    ctc = art.sky_scene(960, 720, top="#FFE9A8", bottom="#FFF8E6", clouds=5, sun=False, seed=31,
                        hills=[("#FFD180", 720 * .86, 18, 500), ("#FFB74D", 720 * .95, 12, 380)])
    sun = art.soft_glow(520, "#FFF59D", 0.9)
    ctc.alpha_composite(sun, (480 - 260, 330 - 260))
    face = emoji("sun-with-face", 300)
    ctc.alpha_composite(drop_shadow(face, 0, 8, 8, 60), (480 - 160, 330 - 160))
    for i, (name, x, y) in enumerate([("balloon", 170, 250), ("teddy-bear", 780, 470), ("kite", 800, 160),
                                      ("artist-palette", 180, 500)]):
        im = drop_shadow(emoji(name, 130), 0, 5, 5, 60)
        ctc.alpha_composite(im, (x - im.width // 2, y - im.height // 2))
    save_png(ctc, "menus/ctc.png")

    # option slots: a coloured badge with room for the caption on its ribbon
    slots = {2: ("#FFB300", "star"), 3: ("#7E57C2", "video-game"), 4: ("#29B6F6", "musical-notes")}
    for n, (col, em) in slots.items():
        s = 200
        defs = lin("g", [(0, lighter(col, 0.35)), (1, darker(col, 0.85))])
        body = (f'<circle cx="100" cy="104" r="90" fill="#000" opacity="0.18"/>'
                f'<circle cx="100" cy="98" r="90" fill="#fff"/><circle cx="100" cy="98" r="80" fill="url(#g)"/>'
                f'<rect x="8" y="122" width="184" height="56" rx="28" fill="{darker(col, 0.62)}" stroke="#fff" '
                f'stroke-width="6"/>')
        im = render_svg(svg_doc(s, 190, body, defs))
        e = drop_shadow(emoji(em, 96), 0, 4, 4, 70)
        im.alpha_composite(e, ((s - e.width) // 2, 18))
        save_png(im, f"menus/minio{n}.png")

    p = art.panel(820, 520, fill="#FFF3D6", edge="#FFB74D")
    save_png(p, "menus/settings_fondo.png")

    settings_characters()


def settings_characters():
    """The three young characters waving at the foot of the options panel, posed from their own
    skeleton files when those exist (emoji portraits before the characters are built)."""
    import os
    from common import ASSETS
    if os.path.exists(os.path.join(ASSETS, "skelo/zelia/zelia.json")):
        import preview
        kids = Image.new("RGBA", (700, 330), (0, 0, 0, 0))
        for name, anim, t, x, mirror in (("pirla", "splash", 0.1, 170, False), ("zelia", "splash", 0.35, 350, False),
                                         ("tumbo", "splash", 0.6, 530, True)):
            data, crops = preview.load(name)
            f = preview.pose(data, crops, anim, t, "normal", 0.72, (300, 400), transparent=True)
            f = trim(f)
            if mirror:
                f = f.transpose(Image.FLIP_LEFT_RIGHT)
            kids.alpha_composite(f, (x - f.width // 2, 330 - f.height))
        save_png(trim(kids), "menus/settings_characters.png")
        return
    kids = Image.new("RGBA", (620, 190), (0, 0, 0, 0))
    for name, x, sz in (("boy-light", 90, 150), ("girl-medium-light", 300, 170), ("child-light", 510, 150)):
        e = drop_shadow(emoji(name, sz), 0, 4, 4, 60)
        kids.alpha_composite(e, (x - e.width // 2 + 10, 190 - e.height))
    save_png(trim(kids), "menus/settings_characters.png")


# ---------------------------------------------------------------- images/

def clouds_png(w, seed, shade="#D6E9FA"):
    h = int(w * 0.62)
    im = render_svg(svg_doc(w, h, art.cloud_svg(w / 2, h * 0.42, w * 0.96, seed, shade=shade)))
    return trim(im, 2)


def images():
    btn = {"home": "#FF8A3D", "skip": "#43A047", "settings": "#7E57C2", "cerrar": "#F4511E", "refresh": "#1E88E5"}
    for name, col in btn.items():
        icon = art.ICON["close" if name == "cerrar" else name]
        save_png(art.round_button(96, col, icon), f"images/{name}.png")
        save_png(art.round_button(96, col, icon, pressed=True), f"images/{name}p.png")
    save_png(art.round_button(96, "#00ACC1", art.ICON["info"]), "images/info.png")
    save_png(art.round_button(96, "#EC407A", art.ICON["music"]), "images/music.png")

    cross = render_svg(svg_doc(100, 100, '<path d="M24 24 L76 76 M76 24 L24 76" stroke="#fff" stroke-width="30" '
                                         'stroke-linecap="round"/><path d="M24 24 L76 76 M76 24 L24 76" '
                                         'stroke="#E53935" stroke-width="18" stroke-linecap="round"/>'))
    save_png(cross, "images/ok1.png")
    tick = render_svg(svg_doc(100, 100, '<path d="M18 52 L42 76 L84 26" fill="none" stroke="#fff" stroke-width="30" '
                                        'stroke-linecap="round" stroke-linejoin="round"/><path d="M18 52 L42 76 '
                                        'L84 26" fill="none" stroke="#43A047" stroke-width="18" stroke-linecap="round" '
                                        'stroke-linejoin="round"/>'))
    save_png(tick, "images/ok2.png")

    # splash cloud behind the logo
    nube = render_svg(svg_doc(860, 520, art.cloud_svg(430, 230, 820, 7, shade="#CFE6FA")))
    save_png(trim(nube, 4), "images/nube.png")
    for i, w in enumerate([300, 240, 360, 200], start=1):
        save_png(clouds_png(w, 40 + i), f"images/nube{i}.png")

    # speech bubbles
    bub = ('<path d="M40 20 H300 Q330 20 330 50 V170 Q330 200 300 200 H120 L70 250 L86 200 H40 Q10 200 10 170 V50 '
           'Q10 20 40 20Z" fill="#fff" stroke="#5C6BC0" stroke-width="8" stroke-linejoin="round"/>')
    save_png(render_svg(svg_doc(340, 260, bub)), "images/bocadillo.png")
    cp = art.cloud_path(190, 90, 340, 3)
    thought = (f'<g fill="#90A4AE" stroke="#90A4AE" stroke-width="12" stroke-linejoin="round">{cp}</g>'
               f'<g fill="#fff">{cp}</g>'
               '<circle cx="70" cy="230" r="18" fill="#fff" stroke="#90A4AE" stroke-width="6"/>'
               '<circle cx="40" cy="262" r="10" fill="#fff" stroke="#90A4AE" stroke-width="6"/>')
    save_png(render_svg(svg_doc(380, 280, thought)), "images/nubeb.png")

    huella = render_svg(svg_doc(150, 150, '<circle cx="75" cy="80" r="66" fill="#000" opacity="0.15"/>'
                                          '<circle cx="75" cy="74" r="66" fill="#fff"/><circle cx="75" cy="74" r="56" '
                                          'fill="#FFCA28"/><circle cx="75" cy="74" r="44" fill="#FFE082"/>'))
    save_png(huella, "images/huella.png")
    save_png(fit(emoji("automobile", 220), 220, 220), "images/coche.png")
    save_png(fit(emoji("droplet", 64), 64, 64), "images/gota.png")

    # grid panel of games 12 and 21
    pn = Image.new("RGBA", (658, 658), (0, 0, 0, 0))
    d = ImageDraw.Draw(pn)
    d.rounded_rectangle((0, 0, 657, 657), 30, fill=(255, 255, 255, 255))
    d.rounded_rectangle((8, 8, 649, 649), 24, fill=(255, 248, 231, 255))
    for i in range(1, 8):
        x = int(i * 82.25)
        d.line((x, 10, x, 648), fill=(230, 214, 190, 255), width=2)
        d.line((10, x, 648, x), fill=(230, 214, 190, 255), width=2)
    save_png(pn, "images/panel.png")

    # seamless patterns of the celebration backgrounds (256 x 256)
    pats = [("#FFE082", "#FFCA28", "star"), ("#B3E5FC", "#81D4FA", "dots"), ("#F8BBD0", "#F48FB1", "hearts")]
    for i, (c1, c2, kind) in enumerate(pats, start=1):
        body = f'<rect width="256" height="256" fill="{c1}"/>'
        for (x, y) in [(0, 0), (128, 128), (256, 0), (0, 256), (256, 256)]:
            if kind == "star":
                body += f'<path d="{art.star_path(x, y, 46, 22)}" fill="{c2}"/>'
            elif kind == "dots":
                body += f'<circle cx="{x}" cy="{y}" r="38" fill="{c2}"/>'
            else:
                body += (f'<path transform="translate({x},{y}) scale(2.4)" d="M0 8 C-14 -4 -8 -16 0 -8 C8 -16 14 -4 0 8Z"'
                         f' fill="{c2}"/>')
        for (x, y) in [(128, 0), (0, 128), (256, 128), (128, 256)]:
            body += f'<circle cx="{x}" cy="{y}" r="10" fill="#FFFFFF" opacity="0.6"/>'
        save_png(render_svg(svg_doc(256, 256, body)), f"images/patron{i}.png", quant=False)

    bm = Image.new("RGBA", (512, 512), (0, 0, 0, 0))
    d = ImageDraw.Draw(bm)
    d.rounded_rectangle((0, 0, 511, 511), 26, outline=(255, 255, 255, 255), width=12)
    d.rounded_rectangle((10, 10, 501, 501), 20, outline=(120, 90, 60, 140), width=4)
    save_png(bm, "images/bordemosaico.png")

    # rate question in Russian (the English one lies in rate/)
    save_png(question_image("Тебе нравится Лумотикс?"), "images/doyou_ru.png")


def question_image(text):
    t = text_image(text, 58, fill=(255, 255, 255, 255), stroke=8, stroke_fill=hexrgb("#7E57C2") + (255,))
    w = t.width + 80
    p = art.panel(w, t.height + 70, fill="#FFE082", edge="#7E57C2", radius=40, rimw=8)
    p.alpha_composite(t, ((w - t.width) // 2, (p.height - 10 - t.height) // 2))
    return p


# ---------------------------------------------------------------- rate/

def rate():
    bg = art.sky_scene(W, H, top="#FFB3D9", bottom="#FFF0F7", clouds=6, seed=51, sun=False,
                       hills=[("#FFD1E8", H * .82, 20, 600), ("#FFC1DD", H * .92, 14, 400)])
    for name, x, y in (("star", 200, 420), ("red-heart", 1080, 400), ("glowing-star", 1000, 200),
                       ("sparkling-heart", 280, 200)):
        try:
            e = emoji(name, 110)
        except KeyError:
            continue
        bg.alpha_composite(drop_shadow(e, 0, 4, 4, 50), (x - 60, y - 60))
    save_png(bg, "rate/do_you_like.png")
    save_png(question_image("Do you like Lumotiks?"), "rate/doyou_en.png")
    for n, col in ((1, "#EF5350"), (2, "#43A047")):
        w, h = 250, 120
        defs = lin("g", [(0, lighter(col, 0.3)), (1, darker(col, 0.85))])
        body = (f'<rect x="6" y="14" width="{w - 12}" height="{h - 18}" rx="50" fill="#000" opacity="0.2"/>'
                f'<rect x="6" y="6" width="{w - 12}" height="{h - 18}" rx="50" fill="#fff"/>'
                f'<rect x="14" y="14" width="{w - 28}" height="{h - 34}" rx="42" fill="url(#g)"/>'
                f'<ellipse cx="{w / 2}" cy="34" rx="{w * 0.36}" ry="12" fill="#fff" opacity="0.3"/>')
        save_png(render_svg(svg_doc(w, h, body, defs)), f"rate/bot{n}.png")


# ---------------------------------------------------------------- logo/ (studio)

LETRAS = {  # piece: text, colour (pieces 1-3, 5-7 spell the studio name; 4 a star; 8, 9 the tagline)
    7: ("V", "#FF5A5F"), 5: ("E", "#FF9F1C"), 1: ("L", "#FFCE3A"), 3: ("M", "#5BC95B"), 2: ("A", "#2EB7F0"),
    6: ("R", "#7C5CFF"), 8: ("KIDS", "#FF5FA2"), 9: ("GAMES", "#2EB7F0"),
}


def studio_logo():
    bg = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    body = (rad("r", [(0, "#3F2B8C", 1), (0.6, "#241A5C", 1), (1, "#140E35", 1)], 0.5, 0.45, 0.75) +
            "")
    bgi = render_svg(svg_doc(W, H, f'<rect width="{W}" height="{H}" fill="url(#r)"/>', body))
    rnd = random.Random(9)
    d = ImageDraw.Draw(bgi, "RGBA")
    for _ in range(70):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(1, 2.6)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(255, 255, 255, rnd.randint(60, 180)))
    save_png(bgi, "logo/fondoa.png")

    plate = art.panel(780, 480, fill="#FFFFFF", edge="#FFFFFF", radius=120, rimw=0)
    save_png(plate.filter(ImageFilter.GaussianBlur(0.5)), "logo/blanco.png")
    for k, (txt, col) in LETRAS.items():
        if len(txt) == 1:
            im = art.lettering(txt, 150, [col], path=FONT_ROUND, tilt=0, outline="#FFFFFF", seed=k)
        else:
            im = art.lettering(txt, 84, [col], path=FONT_ROUND, tilt=0, spacing=0.0, seed=k)
        save_png(im, f"logo/letra{k}.png")
    save_png(art.rounded_star(120, "#FFCE3A", ratio=0.5), "logo/letra4.png")
    save_png(art.sparkle(96, "#FFFFFF"), "logo/brillo1.png")
    save_png(art.soft_glow(40, "#B388FF", 0.9), "logo/glow.png")
    # publisher mark: a little leaf and a name, drawn at half size in a corner
    t = text_image("tessily", 56, fill=(255, 255, 255, 255), path=FONT_ROUND)
    leaf = emoji("four-leaf-clover", 64)
    pub = Image.new("RGBA", (t.width + 80, 80), (0, 0, 0, 0))
    pub.alpha_composite(leaf, (4, 8))
    pub.alpha_composite(t, (76, (80 - t.height) // 2))
    save_png(pub, "logo/tessily.png")


# ---------------------------------------------------------------- iconos/ and celebration/

PROMOS = [
    ("#FFCC80", "#FF7043", ["lion", "elephant", "giraffe"]),
    ("#B3E5FC", "#3949AB", ["rocket", "ringed-planet", "alien"]),
    ("#C8E6C9", "#2E7D32", ["tractor", "cow", "pig"]),
    ("#F8BBD0", "#8E24AA", ["unicorn", "rainbow", "crown"]),
    ("#FFF59D", "#F57C00", ["racing-car", "chequered-flag", "trophy"]),
    ("#B2EBF2", "#00838F", ["dolphin", "octopus", "tropical-fish"]),
]


def promos():
    for k, (c1, c2, ems) in enumerate(PROMOS, start=1):
        w, h = 680, 480
        defs = lin("g", [(0, c1), (1, c2)], 0, 0, 1, 1)
        body = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
        body += art.hills_svg(w, h, [(lighter(c2, 0.3), h * 0.82, 14, 420), (c2, h * 0.92, 10, 300)], k)
        im = render_svg(svg_doc(w, h, body, defs))
        art.dots_overlay(im, 20, seed=k, alpha=70)
        for i, (name, x, y, s) in enumerate(zip(ems, [190, 440, 560], [270, 230, 110], [260, 220, 130])):
            e = drop_shadow(emoji(name, s), 0, 6, 6, 70)
            im.alpha_composite(e, (x - e.width // 2, y - e.height // 2))
        save_jpg(im, f"iconos/autopromo{k}.jpg")


def balloons():
    cols = ["#F44336", "#FFC107", "#2196F3", "#4CAF50", "#E91E63", "#9C27B0"]
    for i, c in enumerate(cols, start=1):
        defs = rad("g", [(0, lighter(c, 0.55), 1), (0.45, c, 1), (1, darker(c, 0.7), 1)], 0.35, 0.3, 0.75)
        body = (f'<path d="M60 190 Q50 210 64 228 Q76 244 62 262" fill="none" stroke="#8D8D8D" stroke-width="3"/>'
                f'<ellipse cx="60" cy="86" rx="54" ry="70" fill="url(#g)"/>'
                f'<path d="M52 154 L68 154 L64 166 L56 166Z" fill="{darker(c, 0.8)}"/>'
                f'<ellipse cx="40" cy="52" rx="12" ry="20" fill="#fff" opacity="0.55" transform="rotate(-25 40 52)"/>')
        save_png(render_svg(svg_doc(120, 266, body, defs)), f"celebration/globo{i}.png")


def main():
    root_images()
    logos()
    tiles()
    menus()
    images()
    rate()
    studio_logo()
    promos()
    balloons()
    log("shell images done")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["characters"]:
        settings_characters()
    else:
        main()
