"""Reusable drawn pieces in the house style: skies, hills, clouds, buttons, tiles, panels, stars."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from common import (PAL, emoji, fit, pad_to, render_svg, scaled, sticker, svg_doc, text_image, trim,
                    drop_shadow, FONT_ROUND, FONT_MAIN)


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def cloud_path(cx, cy, w, seed=0):
    """A puffy cloud made of circles over a flat base."""
    rnd = random.Random(seed)
    h = w * 0.42
    parts = [f'<rect x="{cx - w / 2 + h * 0.3}" y="{cy}" width="{w - h * 0.6}" height="{h * 0.6}" rx="{h * 0.3}"/>']
    n = 4
    for i in range(n):
        t = (i + 0.5) / n
        r = h * (0.45 + 0.25 * math.sin(math.pi * t)) * (0.9 + 0.2 * rnd.random())
        x = cx - w / 2 + h * 0.3 + t * (w - h * 0.6)
        parts.append(f'<circle cx="{x:.1f}" cy="{cy + h * 0.3 - r * 0.35:.1f}" r="{r:.1f}"/>')
    return "".join(parts)


def cloud_svg(cx, cy, w, seed=0, fill="#FFFFFF", opacity=1.0, shade="#DCEBFA"):
    c = cloud_path(cx, cy, w, seed)
    sh = cloud_path(cx, cy + w * 0.05, w, seed)
    return (f'<g opacity="{opacity}"><g fill="{shade}">{sh}</g><g fill="{fill}">{c}</g></g>')


def hills_svg(w, h, layers, seed=1):
    """layers: list of (colour, base y, amplitude, wavelength)."""
    rnd = random.Random(seed)
    out = []
    for col, y, amp, wl in layers:
        ph = rnd.random() * 6.28
        pts = [f"M0,{h}"]
        for x in range(0, w + 21, 20):
            yy = y - amp * (0.6 * math.sin(x / wl * 6.28 + ph) + 0.4 * math.sin(x / wl * 2.7 + ph * 2))
            pts.append(f"L{x},{yy:.1f}")
        pts.append(f"L{w},{h}Z")
        out.append(f'<path d="{" ".join(pts)}" fill="{col}"/>')
    return "".join(out)


def sky_scene(w, h, top="#7FD3FF", bottom="#E8F8FF", hills=None, clouds=6, sun=True, seed=3, extra=""):
    rnd = random.Random(seed)
    defs = lin("sky", [(0, top), (1, bottom)])
    defs += rad("sunglow", [(0, "#FFF59D", 0.9), (0.5, "#FFE082", 0.35), (1, "#FFE082", 0)])
    body = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    if sun:
        body += f'<circle cx="{w * 0.85}" cy="{h * 0.16}" r="{h * 0.2}" fill="url(#sunglow)"/>'
        body += f'<circle cx="{w * 0.85}" cy="{h * 0.16}" r="{h * 0.075}" fill="#FFD54F"/>'
    for i in range(clouds):
        cw = rnd.uniform(0.12, 0.22) * w
        body += cloud_svg(rnd.uniform(0.05, 0.95) * w, rnd.uniform(0.05, 0.35) * h, cw, seed + i,
                          opacity=rnd.uniform(0.75, 1))
    if hills is None:
        hills = [("#A8E6A1", h * 0.70, h * 0.05, w * 0.55), ("#7ED957", h * 0.80, h * 0.04, w * 0.4),
                 ("#5CC04A", h * 0.90, h * 0.03, w * 0.3)]
    body += hills_svg(w, h, hills, seed)
    body += extra
    return render_svg(svg_doc(w, h, body, defs))


def dots_overlay(img, n=40, seed=5, colors=None, rmin=4, rmax=12, area=None, alpha=110):
    """Sprinkles soft confetti dots over a backdrop (keeps flat areas lively)."""
    rnd = random.Random(seed)
    colors = colors or [PAL["sun"], PAL["pink"], PAL["sky"], PAL["purple"], PAL["green"], PAL["orange"]]
    d = ImageDraw.Draw(img, "RGBA")
    x0, y0, x1, y1 = area or (0, 0, img.width, img.height)
    for _ in range(n):
        r = rnd.uniform(rmin, rmax)
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        c = colors[rnd.randrange(len(colors))]
        rgb = tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
        d.ellipse((x - r, y - r, x + r, y + r), fill=rgb + (alpha,))
    return img


def hexrgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def darker(c, f=0.7):
    r, g, b = hexrgb(c)
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


def lighter(c, f=0.5):
    r, g, b = hexrgb(c)
    return "#%02X%02X%02X" % (int(r + (255 - r) * f), int(g + (255 - g) * f), int(b + (255 - b) * f))


# ---------------------------------------------------------------- buttons

def round_button(size, color, icon_svg=None, icon_img=None, pressed=False):
    """A glossy round button with a white rim; the icon is SVG in a 100 x 100 box or an image."""
    s = size
    c = darker(color, 0.82) if pressed else color
    defs = lin("b", [(0, lighter(c, 0.25)), (1, darker(c, 0.85))]) + lin("g", [(0, "#FFFFFF"), (1, "#FFFFFF")])
    off = 3 if pressed else 0
    body = (f'<circle cx="{s / 2}" cy="{s / 2 + 4}" r="{s / 2 - 4}" fill="#000" opacity="0.18"/>'
            f'<circle cx="{s / 2}" cy="{s / 2 + off}" r="{s / 2 - 5}" fill="#FFFFFF"/>'
            f'<circle cx="{s / 2}" cy="{s / 2 + off}" r="{s / 2 - 11}" fill="url(#b)"/>'
            f'<ellipse cx="{s / 2}" cy="{s * 0.33 + off}" rx="{s * 0.28}" ry="{s * 0.13}" fill="#FFFFFF" '
            f'opacity="{0.18 if pressed else 0.3}"/>')
    if icon_svg:
        k = (s - 22) / 100 * 0.62
        body += (f'<g transform="translate({s / 2 - 50 * k},{s / 2 - 50 * k + off}) scale({k})">{icon_svg}</g>')
    img = render_svg(svg_doc(s, s + 2, body, defs))
    if icon_img is not None:
        ic = fit(icon_img, int(s * 0.56), int(s * 0.56))
        img.alpha_composite(ic, ((s - ic.width) // 2, (s - ic.height) // 2 + off))
    return img


ICON = {
    "home": '<path d="M50 12 L90 48 L78 48 L78 88 L58 88 L58 64 L42 64 L42 88 L22 88 L22 48 L10 48 Z" '
            'fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>',
    "skip": '<path d="M18 18 L58 50 L18 82 Z M52 18 L92 50 L52 82 Z" fill="#fff" stroke="#fff" stroke-width="8" '
            'stroke-linejoin="round"/>',
    "close": '<path d="M20 20 L80 80 M80 20 L20 80" stroke="#fff" stroke-width="18" stroke-linecap="round"/>',
    "refresh": '<path d="M78 50 A28 28 0 1 1 66 27" fill="none" stroke="#fff" stroke-width="14" '
               'stroke-linecap="round"/><path d="M58 8 L84 24 L56 40 Z" fill="#fff" stroke="#fff" '
               'stroke-width="6" stroke-linejoin="round"/>',
    "info": '<circle cx="50" cy="22" r="10" fill="#fff"/><rect x="40" y="40" width="20" height="48" rx="9" '
            'fill="#fff"/>',
    "music": '<path d="M38 70 L38 18 L84 8 L84 62" fill="none" stroke="#fff" stroke-width="10" '
             'stroke-linejoin="round"/><ellipse cx="28" cy="72" rx="16" ry="12" fill="#fff"/>'
             '<ellipse cx="74" cy="64" rx="16" ry="12" fill="#fff"/>',
    "trash": '<rect x="22" y="30" width="56" height="60" rx="8" fill="#fff"/><rect x="14" y="16" width="72" '
             'height="12" rx="6" fill="#fff"/><rect x="38" y="6" width="24" height="12" rx="5" fill="#fff"/>',
}


def gear_svg():
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append(f'<rect x="41" y="4" width="18" height="22" rx="5" fill="#fff" transform="rotate({a} 50 50)"/>')
    return "".join(teeth) + '<circle cx="50" cy="50" r="30" fill="#fff"/><circle cx="50" cy="50" r="12" fill="#7E57C2"/>'


ICON["settings"] = gear_svg()


# ---------------------------------------------------------------- tiles and panels

def tile(size, c1, c2, layers, radius=44, rim=7):
    """A game tile: a rounded square with a bright gradient, a white rim and emoji art on it.
    layers: list of (emoji name or PIL image, size fraction, x fraction, y fraction, rotation)."""
    s = size
    defs = lin("t", [(0, c1), (1, c2)]) + rad("gl", [(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)], 0.3, 0.2, 0.6)
    inner = s - 2 * rim - 12
    body = (f'<rect x="6" y="10" width="{s - 12}" height="{s - 12}" rx="{radius}" fill="#000" opacity="0.2"/>'
            f'<rect x="6" y="4" width="{s - 12}" height="{s - 12}" rx="{radius}" fill="#FFFFFF"/>'
            f'<rect x="{6 + rim}" y="{4 + rim}" width="{inner}" height="{inner}" rx="{radius - rim}" fill="url(#t)"/>'
            f'<rect x="{6 + rim}" y="{4 + rim}" width="{inner}" height="{inner}" rx="{radius - rim}" fill="url(#gl)"/>')
    base = render_svg(svg_doc(s, s, body, defs))
    clip = Image.new("L", (s, s), 0)
    ImageDraw.Draw(clip).rounded_rectangle((6 + rim, 4 + rim, 6 + rim + inner, 4 + rim + inner),
                                           radius - rim, fill=255)
    art = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    for item in layers:
        src, fr, fx, fy, rot = item
        px = int(s * fr)
        im = emoji(src, px) if isinstance(src, str) else fit(src, px, px)
        im = drop_shadow(im, 0, 4, 4, 60)
        if rot:
            im = im.rotate(rot, resample=Image.BICUBIC, expand=True)
        art.alpha_composite(im, (int(s * fx - im.width / 2), int(s * fy - im.height / 2)))
    a = art.getchannel("A")
    art.putalpha(Image.composite(a, Image.new("L", (s, s), 0), clip))
    base.alpha_composite(art)
    return base


def panel(w, h, fill="#FFF8E7", rim="#FFFFFF", edge="#FFB74D", radius=48, rimw=10, shadow=True):
    defs = lin("p", [(0, lighter(fill, 0.3)), (1, fill)])
    body = ""
    if shadow:
        body += f'<rect x="8" y="16" width="{w - 16}" height="{h - 20}" rx="{radius}" fill="#000" opacity="0.18"/>'
    body += (f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="{radius}" fill="{edge}"/>'
             f'<rect x="{6 + rimw}" y="{6 + rimw}" width="{w - 12 - 2 * rimw}" height="{h - 16 - 2 * rimw}" '
             f'rx="{radius - rimw}" fill="url(#p)"/>')
    return render_svg(svg_doc(w, h, body, defs))


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + "Z"


def rounded_star(size, color, rim="#FFFFFF", glow=False, ratio=0.5):
    s = size
    c = s / 2
    defs = lin("s", [(0, lighter(color, 0.35)), (1, darker(color, 0.85))])
    body = ""
    if glow:
        defs += rad("gw", [(0, color, 0.6), (1, color, 0)])
        body += f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#gw)"/>'
    r1 = s * 0.44
    body += (f'<path d="{star_path(c, c + 2, r1, r1 * ratio)}" fill="#000" opacity="0.15" stroke="#000" '
             f'stroke-width="{s * 0.05}" stroke-linejoin="round"/>'
             f'<path d="{star_path(c, c, r1, r1 * ratio)}" fill="url(#s)" stroke="{rim}" stroke-width="{s * 0.05}" '
             f'stroke-linejoin="round"/>'
             f'<path d="{star_path(c - s * 0.04, c - s * 0.05, r1 * 0.45, r1 * 0.2)}" fill="#FFFFFF" opacity="0.35"/>')
    return render_svg(svg_doc(s, s, body, defs))


def sparkle(size, color="#FFFFFF", core="#FFFFFF"):
    """A four-pointed twinkle with a soft glow."""
    s = size
    c = s / 2
    defs = rad("g", [(0, color, 0.85), (0.35, color, 0.3), (1, color, 0)])
    p = (f"M{c},{s * 0.02} Q{c + s * 0.06},{c - s * 0.06} {s * 0.98},{c} Q{c + s * 0.06},{c + s * 0.06} {c},{s * 0.98} "
         f"Q{c - s * 0.06},{c + s * 0.06} {s * 0.02},{c} Q{c - s * 0.06},{c - s * 0.06} {c},{s * 0.02}Z")
    body = (f'<circle cx="{c}" cy="{c}" r="{c * 0.8}" fill="url(#g)"/><path d="{p}" fill="{core}"/>'
            f'<circle cx="{c}" cy="{c}" r="{s * 0.08}" fill="#FFFFFF"/>')
    return render_svg(svg_doc(s, s, body, defs))


def soft_glow(size, color="#FFFFFF", strength=1.0):
    s = size
    defs = rad("g", [(0, color, strength), (0.4, color, strength * 0.45), (1, color, 0)])
    return render_svg(svg_doc(s, s, f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2}" fill="url(#g)"/>', defs))


def lettering(text, size, colors, stroke=None, path=FONT_ROUND, tilt=5, spacing=0.0, seed=1, outline="#FFFFFF",
              shadow="#3A2E5C"):
    """Bubbly coloured lettering: every letter its own colour, one thick white outline round the word,
    a soft shadow under it. Letters bob and tilt a little for a playful look."""
    from PIL import ImageFont
    rnd = random.Random(seed)
    stroke = stroke or max(4, size // 8)
    f = ImageFont.truetype(path, size)
    pad = stroke * 2 + 10
    xs = [f.getlength(text[:i]) + i * spacing * size for i in range(len(text))]
    W = int(xs[-1] + f.getlength(text[-1]) + 2 * pad)
    asc, desc = f.getmetrics()
    Hh = asc + desc + 2 * pad
    glyphs = []
    for i, ch in enumerate(text):
        if ch == " ":
            continue
        gw = int(f.getlength(ch)) + 2 * pad
        fill_l = Image.new("L", (gw, Hh), 0)
        ImageDraw.Draw(fill_l).text((pad, pad), ch, font=f, fill=255)
        rim_l = Image.new("L", (gw, Hh), 0)
        ImageDraw.Draw(rim_l).text((pad, pad), ch, font=f, fill=255, stroke_width=stroke, stroke_fill=255)
        ang = rnd.uniform(-tilt, tilt)
        dy = int(rnd.uniform(-0.05, 0.05) * size)
        fill_l = fill_l.rotate(ang, resample=Image.BICUBIC)
        rim_l = rim_l.rotate(ang, resample=Image.BICUBIC)
        glyphs.append((int(xs[i]), dy, fill_l, rim_l, colors[len(glyphs) % len(colors)]))
    rim = Image.new("L", (W, Hh + 20), 0)
    for x, dy, fl, rl, col in glyphs:
        rim.paste(Image.new("L", rl.size, 255), (x, 10 + dy), rl)
    canvas = Image.new("RGBA", rim.size, (0, 0, 0, 0))
    sh = Image.new("RGBA", rim.size, hexrgb(shadow) + (0,))
    sh.putalpha(rim.point(lambda v: v * 120 // 255))
    sh = sh.filter(ImageFilter.GaussianBlur(max(2, size // 40)))
    canvas.alpha_composite(sh, (0, max(4, size // 22)))
    ol = Image.new("RGBA", rim.size, hexrgb(outline) + (255,))
    ol.putalpha(rim)
    canvas.alpha_composite(ol)
    for x, dy, fl, rl, col in glyphs:
        grad = Image.new("RGBA", fl.size)
        top, bot = hexrgb(lighter(col, 0.25)), hexrgb(darker(col, 0.88))
        gd = ImageDraw.Draw(grad)
        for yy in range(fl.height):
            t = min(1, max(0, (yy - pad) / max(1, asc)))
            gd.line((0, yy, fl.width, yy), fill=tuple(int(top[k] + (bot[k] - top[k]) * t) for k in range(3)) + (255,))
        grad.putalpha(fl)
        canvas.alpha_composite(grad, (x, 10 + dy))
    return trim(canvas, 2)
