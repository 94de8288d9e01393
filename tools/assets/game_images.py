"""Pictures of the games: juego1/ (dig), juego16/ (four in a row), juego25/ (one-stroke drawing)."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import darker, lighter, lin, rad
from common import emoji, drop_shadow, fit, log, render_svg, save_png, svg_doc, trim

W, H = 1280, 720


def pebbles(n, seed, x0, y0, x1, y1, cols=("#B98A5A", "#9C7048", "#D3AE7E", "#8A6040"), rmin=3, rmax=9):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.uniform(rmin, rmax)
        out.append(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{r:.1f}" ry="{r * 0.7:.1f}" fill="{rnd.choice(cols)}"/>')
    return "".join(out)


# ---------------------------------------------------------------- game 1

def juego1():
    # the dig ground, seen from above: warm earth with a rope grid, a tray for the finds on the left
    defs = rad("e", [(0, "#D9AE78", 1), (0.7, "#C9975F", 1), (1, "#B07E4A", 1)], 0.55, 0.5, 0.8)
    body = f'<rect width="{W}" height="{H}" fill="url(#e)"/>'
    rnd = random.Random(4)
    for _ in range(26):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(40, 120)
        body += (f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{r:.0f}" ry="{r * 0.6:.0f}" fill="#B88650" '
                 f'opacity="0.35"/>')
    body += pebbles(160, 7, 0, 0, W, H)
    # rope grid with stakes
    for x in (340, 640, 940):
        body += f'<line x1="{x}" y1="20" x2="{x}" y2="700" stroke="#F3E2B8" stroke-width="4" opacity="0.7"/>'
    for y in (60, 360, 660):
        body += f'<line x1="250" y1="{y}" x2="1260" y2="{y}" stroke="#F3E2B8" stroke-width="4" opacity="0.7"/>'
    for x in (340, 640, 940):
        for y in (60, 360, 660):
            body += (f'<rect x="{x - 7}" y="{y - 7}" width="14" height="14" rx="3" fill="#8D5A2B" '
                     f'stroke="#5D3A1A" stroke-width="2"/>')
    # the finds' tray: a wooden board down the left edge (the collected objects stand on it)
    tx = 160 - 60  # centre x of the design's left column (100 + LEFT / 2 on a 4:3 screen is 100)
    body += (f'<rect x="{tx + 160 - 75}" y="14" width="150" height="420" rx="22" fill="#000" opacity="0.18"/>'
             f'<rect x="{tx + 160 - 78}" y="8" width="150" height="420" rx="22" fill="#C58B4E" stroke="#8A5A2B" '
             f'stroke-width="6"/>')
    for i in range(1, 4):
        body += (f'<line x1="{tx + 160 - 70}" y1="{8 + i * 105}" x2="{tx + 160 + 64}" y2="{8 + i * 105}" '
                 f'stroke="#A8733E" stroke-width="4"/>')
    save_png(render_svg(svg_doc(W, H, body, defs)), "juego1/fondo2.png")

    # cut-scene: the dig site in the desert, a tent, the grid, a far pyramid
    sky = [("#F7D9A4", H * .56, 10, 700), ("#E9C07F", H * .66, 8, 500)]
    extra = (f'<path d="M860 {H * .55} L960 {H * .36} L1060 {H * .55}Z" fill="#E7B96E"/>'
             f'<path d="M960 {H * .36} L1060 {H * .55} L1000 {H * .55}Z" fill="#D49A4E"/>'
             f'<path d="M160 {H * .56} L230 {H * .44} L300 {H * .56}Z" fill="#E7B96E" opacity="0.7"/>')
    bg = art.sky_scene(W, H, top="#79CFFF", bottom="#DDF4FF", hills=sky, clouds=4, seed=61, extra=extra)
    g = (f'<rect x="0" y="{H * .6}" width="{W}" height="{H * .4}" fill="#E2B57A"/>'
         f'<path d="M0 {H * .6} Q{W / 2} {H * .56} {W} {H * .6} L{W} {H * .64} L0 {H * .64}Z" fill="#EBC28A"/>')
    g += pebbles(90, 3, 0, H * .62, W, H, rmin=3, rmax=8)
    # tent
    g += ('<path d="M980 470 L1090 330 L1200 470Z" fill="#F57C00"/><path d="M1090 330 L1200 470 L1140 470Z" '
          'fill="#D35400"/><path d="M1070 470 L1090 400 L1110 470Z" fill="#6D3A12"/>'
          '<line x1="1090" y1="330" x2="1090" y2="300" stroke="#6D4C41" stroke-width="5"/>'
          '<path d="M1090 300 L1120 310 L1090 320Z" fill="#E53935"/>')
    # dig pit with ropes and a bucket
    g += ('<ellipse cx="560" cy="610" rx="240" ry="60" fill="#B9884F"/><ellipse cx="560" cy="600" rx="220" ry="48" '
          'fill="#9E6E3B"/>')
    for x in (330, 790):
        g += f'<rect x="{x - 6}" y="560" width="12" height="70" rx="4" fill="#8D5A2B"/>'
    g += '<path d="M330 566 Q560 590 790 566" stroke="#F3E2B8" stroke-width="5" fill="none"/>'
    img = bg
    img.alpha_composite(render_svg(svg_doc(W, H, g)))
    for name, x, y, s in (("bucket", 860, 600, 90), ("pick", 260, 640, 80), ("cactus", 60, 520, 130),
                          ("bone", 720, 665, 70), ("rock", 1200, 600, 90)):
        e = drop_shadow(emoji(name, s), 0, 4, 4, 60)
        img.alpha_composite(e, (x - e.width // 2, y - e.height // 2))
    save_png(img, "juego1/fondo1.png")

    # a mud patch: a low mound of wet earth
    mud = ('<ellipse cx="110" cy="66" rx="104" ry="44" fill="#5D3B1E" opacity="0.35"/>'
           '<path d="M14 62 C20 30 60 22 90 28 C120 10 170 20 196 48 C214 70 190 98 150 100 C110 112 50 106 24 90 '
           'C10 82 10 72 14 62Z" fill="#7A4D27"/>'
           '<path d="M40 56 C56 40 90 38 110 44 C132 32 164 40 178 56 C160 70 70 76 40 56Z" fill="#96633A"/>'
           '<circle cx="70" cy="50" r="6" fill="#A9744A"/><circle cx="150" cy="48" r="5" fill="#A9744A"/>')
    save_png(render_svg(svg_doc(220, 116, mud)), "juego1/barro.png")

    for n, (body_c, wing_c) in enumerate((("#1E88E5", "#B3E5FC"), ("#43A047", "#DCEDC8")), start=1):
        sheet = Image.new("RGBA", (200, 50), (0, 0, 0, 0))
        for f in range(4):
            a = [-28, -8, 14, -8][f]
            wings = ""
            for side in (-1, 1):
                for k, (dx, ln) in enumerate(((-4, 20), (4, 16))):
                    wings += (f'<ellipse cx="{25 + dx}" cy="{22 - side * ln / 2}" rx="5" ry="{ln / 2}" fill="{wing_c}" '
                              f'opacity="0.85" stroke="#fff" stroke-width="1" transform="rotate({side * a + (k * 18 - 9)} '
                              f'{25 + dx} 22)"/>')
            dr = (wings + f'<rect x="8" y="20" width="30" height="5" rx="2.5" fill="{body_c}"/>'
                  f'<circle cx="40" cy="22.5" r="5" fill="{darker(body_c)}"/><circle cx="42" cy="21" r="1.6" fill="#fff"/>')
            sheet.alpha_composite(render_svg(svg_doc(50, 50, dr)), (f * 50, 0))
        save_png(sheet, f"juego1/libelula{n}.png")


# ---------------------------------------------------------------- game 16

CELL = 101


def juego16():
    # set-up backdrop: a sunny playroom
    defs = lin("wall", [(0, "#FFF3C4"), (1, "#FFE29A")])
    body = f'<rect width="{W}" height="{H}" fill="url(#wall)"/>'
    for i in range(0, W, 80):
        body += f'<rect x="{i}" y="0" width="40" height="{H * .7}" fill="#FFFFFF" opacity="0.25"/>'
    body += (f'<rect x="0" y="{H * .7}" width="{W}" height="{H * .3}" fill="#C98B54"/>'
             f'<rect x="0" y="{H * .7}" width="{W}" height="14" fill="#A86D3B"/>')
    for i in range(0, W, 160):
        body += f'<line x1="{i}" y1="{H * .7 + 14}" x2="{i - 60}" y2="{H}" stroke="#B97C47" stroke-width="4"/>'
    # a window with sky on the left and one on the right
    for wx in (130, 1010):
        body += (f'<rect x="{wx}" y="250" width="150" height="170" rx="14" fill="#FFFFFF"/>'
                 f'<rect x="{wx + 10}" y="260" width="130" height="150" rx="8" fill="#8ED8FF"/>'
                 + art.cloud_svg(wx + 70, 300, 80, 3) +
                 f'<rect x="{wx + 72}" y="260" width="6" height="150" fill="#FFFFFF"/>'
                 f'<rect x="{wx + 10}" y="332" width="130" height="6" fill="#FFFFFF"/>')
    # bunting
    cols = ["#EF5350", "#FFCA28", "#42A5F5", "#66BB6A", "#AB47BC"]
    body += f'<path d="M0 10 Q{W / 2} 70 {W} 10" stroke="#8D6E63" stroke-width="3" fill="none"/>'
    for i in range(17):
        t = (i + 0.5) / 17
        x = t * W
        y = 10 + 60 * 4 * t * (1 - t) * 0.5 * 2
        body += (f'<path d="M{x - 22} {y} L{x + 22} {y} L{x} {y + 40}Z" fill="{cols[i % 5]}"/>')
    bg = render_svg(svg_doc(W, H, body, defs))
    rug = render_svg(svg_doc(W, H, f'<ellipse cx="{W / 2}" cy="{H * .86}" rx="430" ry="70" fill="#7E57C2"/>'
                                   f'<ellipse cx="{W / 2}" cy="{H * .86}" rx="400" ry="56" fill="#9575CD"/>'))
    bg.alpha_composite(rug)
    for name, x, y, s in (("teddy-bear", 120, 560, 130), ("teddy-bear", 1170, 580, 0), ("kite", 1180, 560, 120),
                          ("yo-yo", 250, 640, 70)):
        if s:
            e = drop_shadow(emoji(name, s), 0, 4, 4, 60)
            bg.alpha_composite(e, (x - e.width // 2, y - e.height // 2))
    save_png(bg, "juego16/fondo1.png")

    # player button (labels written by the scene)
    w, h = 330, 140
    d = lin("b", [(0, "#FFB74D"), (1, "#F57C00")])
    b = (f'<rect x="8" y="18" width="{w - 16}" height="{h - 24}" rx="48" fill="#000" opacity="0.2"/>'
         f'<rect x="8" y="8" width="{w - 16}" height="{h - 24}" rx="48" fill="#fff"/>'
         f'<rect x="18" y="18" width="{w - 36}" height="{h - 44}" rx="38" fill="url(#b)"/>'
         f'<ellipse cx="{w / 2}" cy="40" rx="{w * .36}" ry="13" fill="#fff" opacity="0.3"/>')
    save_png(render_svg(svg_doc(w, h, b, d)), "juego16/boton.png")

    # a cell: a blue square with a round window the coin shows through
    c = CELL
    defs = lin("c", [(0, "#42A5F5"), (1, "#1565C0")], 0, 0, 1, 1) + rad("hole", [(0.8, "#000", 0), (1, "#0D3C7A", 0.9)])
    cell = (f'<mask id="m"><rect width="{c}" height="{c}" fill="#fff"/><circle cx="{c / 2}" cy="{c / 2}" r="40" '
            f'fill="#000"/></mask>'
            f'<g mask="url(#m)"><rect width="{c}" height="{c}" fill="url(#c)"/>'
            f'<circle cx="{c / 2}" cy="{c / 2}" r="46" fill="none" stroke="#0D47A1" stroke-width="8" opacity="0.5"/>'
            f'<circle cx="{c / 2 - 1}" cy="{c / 2 - 2}" r="43" fill="none" stroke="#90CAF9" stroke-width="3" '
            f'opacity="0.8"/></g>')
    save_png(render_svg(svg_doc(c, c, cell, defs)), "juego16/celda.png", quant=False)

    # the frame: an open rim round the grid, with a 3D side on the right
    inner_w, left, right, top = 722, 26, 66, 26
    fw, fh = left + inner_w + right, 651
    iy = top
    defs = lin("f", [(0, "#FFCA28"), (1, "#FF8F00")])
    fr = (f'<mask id="o"><rect width="{fw}" height="{fh}" fill="#fff"/><rect x="{left}" y="{iy}" width="{inner_w}" '
          f'height="{fh}" fill="#000"/></mask>'
          f'<g mask="url(#o)">'
          f'<path d="M{fw - right} 6 L{fw - 12} 36 L{fw - 12} {fh} L{fw - right} {fh}Z" fill="#E65100"/>'
          f'<rect x="0" y="0" width="{fw - right + 8}" height="{fh + 40}" rx="30" fill="url(#f)"/>'
          f'<rect x="6" y="6" width="{fw - right - 4}" height="{fh + 40}" rx="26" fill="none" stroke="#FFE082" '
          f'stroke-width="5"/></g>')
    save_png(render_svg(svg_doc(fw, fh, fr, defs)), "juego16/marcoc.png")
    # lower edge strip under the grid (stretched 7 times across)
    be = ('<rect x="0" y="0" width="101" height="24" fill="#FF8F00"/><rect x="0" y="0" width="101" height="6" '
          'fill="#FFE082"/><rect x="0" y="18" width="101" height="6" fill="#E65100"/>')
    save_png(render_svg(svg_doc(101, 24, be)), "juego16/borde.png", quant=False)

    for n, (c1, c2, c3) in enumerate((("#FF6B6B", "#E53935", "#B71C1C"), ("#FFE066", "#FFC107", "#E69500")), 1):
        defs = rad("g", [(0, c1, 1), (0.7, c2, 1), (1, c3, 1)], 0.4, 0.35, 0.7)
        coin = (f'<circle cx="46" cy="46" r="44" fill="{c3}"/><circle cx="46" cy="45" r="40" fill="url(#g)"/>'
                f'<circle cx="46" cy="45" r="30" fill="none" stroke="{c3}" stroke-width="3" opacity="0.6"/>'
                f'<path d="{art.star_path(46, 46, 17, 8)}" fill="{c3}" opacity="0.55"/>'
                f'<ellipse cx="34" cy="28" rx="14" ry="7" fill="#fff" opacity="0.45" transform="rotate(-30 34 28)"/>')
        save_png(render_svg(svg_doc(92, 92, coin, defs)), f"juego16/coin{n}.png")
    save_png(art.soft_glow(110, "#FFFFFF", 1.0), "juego16/blur.png", quant=False)
    defs = rad("a", [(0, "#FFF59D", 0), (0.45, "#FFF59D", 0), (0.6, "#FFEB3B", 0.85), (0.75, "#FFC107", 0.5),
                     (1, "#FFC107", 0)])
    save_png(render_svg(svg_doc(170, 170, '<circle cx="85" cy="85" r="85" fill="url(#a)"/>', defs)),
             "juego16/auraz.png", quant=False)


# ---------------------------------------------------------------- game 25

STAR_COLS = ["#FFD54F", "#FF8A65", "#4FC3F7", "#AED581", "#F48FB1"]


def badge(folder):
    rope = Image.new("RGBA", (16, 170), (0, 0, 0, 0))
    d = ImageDraw.Draw(rope)
    d.rectangle((4, 0, 11, 169), fill=(176, 132, 82, 255))
    for y in range(-8, 170, 10):
        d.line((4, y, 11, y + 7), fill=(130, 92, 52, 255), width=3)
    save_png(rope, f"{folder}/cuerda.png")
    w, h = 220, 124
    defs = lin("w", [(0, "#E3A866"), (1, "#B97A3D")])
    s = (f'<rect x="6" y="12" width="{w - 12}" height="{h - 16}" rx="22" fill="#000" opacity="0.22"/>'
         f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="22" fill="url(#w)" stroke="#7B4A1E" '
         f'stroke-width="6"/><rect x="22" y="20" width="{w - 44}" height="{h - 44}" rx="14" fill="#FFF3DC" '
         f'stroke="#D9A46A" stroke-width="3"/>'
         f'<circle cx="{w / 2 - 50}" cy="14" r="6" fill="#7B4A1E"/><circle cx="{w / 2 + 50}" cy="14" r="6" '
         f'fill="#7B4A1E"/>')
    save_png(render_svg(svg_doc(w, h, s, defs)), f"{folder}/marcador.png")


def juego25():
    defs = lin("n", [(0, "#3E4BB8"), (0.7, "#7986E8"), (1, "#DCE3FF")])
    body = f'<rect width="{W}" height="{H}" fill="url(#n)"/>'
    rnd = random.Random(25)
    for _ in range(90):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H * 0.75), rnd.uniform(1, 3)
        body += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.1f}" fill="#FFFFFF" opacity="{rnd.uniform(.3, .8):.2f}"/>'
    body += art.hills_svg(W, H, [("#C5CEFF", H * .93, 12, 600), ("#E8ECFF", H * .985, 8, 400)], 25)
    bg = render_svg(svg_doc(W, H, body, defs))
    moon = drop_shadow(emoji("crescent-moon", 110), 0, 0, 8, 60)
    bg.alpha_composite(moon, (1090, 60))
    save_png(bg, "juego25/fondo.png")
    for i, c in enumerate(STAR_COLS, start=1):
        save_png(art.rounded_star(150, c, ratio=0.5), f"juego25/starg{i}.png")
    fl = (rad("g", [(0, "#FFFFFF", 1), (0.25, "#FFF59D", 0.6), (1, "#FFB300", 0)]) +
          rad("h", [(0, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)]))
    rays = "".join(f'<ellipse cx="80" cy="80" rx="78" ry="5" fill="url(#h)" transform="rotate({a} 80 80)"/>'
                   for a in range(0, 180, 30))
    save_png(render_svg(svg_doc(160, 160, f'<circle cx="80" cy="80" r="80" fill="url(#g)"/>{rays}', fl)),
             "juego25/flare.png", quant=False)
    arrow = ('<path d="M12 8 L12 66 L28 52 L40 78 L52 72 L40 47 L62 46 Z" fill="#FF7043" stroke="#fff" '
             'stroke-width="6" stroke-linejoin="round"/>')
    save_png(drop_shadow(render_svg(svg_doc(76, 90, arrow)), 0, 3, 3, 70), "juego25/flecha.png")
    badge("juego25")


def main():
    juego1()
    juego16()
    juego25()
    log("game images done")


if __name__ == "__main__":
    main()
