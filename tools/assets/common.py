"""Shared helpers of the asset scripts: paths, SVG rendering, emoji pictures, PNG saving."""
import hashlib
import json
import os
import subprocess
import sys
from io import BytesIO

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
WORK = os.path.join(HERE, "work")
NODE = os.path.join(HERE, "node_modules")
FONT_MAIN = os.path.join(ASSETS, "ComicRelief-Bold.ttf")
FONT_ROUND = os.path.join(ASSETS, "bubbleboddyExtraBold.ttf")
FONT_ROUND_REG = os.path.join(ASSETS, "bubbleboddyRegular.ttf")

# The house palette: bright, friendly, consistent across every screen.
PAL = {
    "sky": "#4FC3F7", "skyd": "#1E88E5", "skyl": "#B3E5FC",
    "sun": "#FFD54F", "sund": "#FFB300", "orange": "#FF8A3D", "oranged": "#E65100",
    "pink": "#FF6F91", "pinkd": "#D81B60", "green": "#7ED957", "greend": "#2E9E44",
    "purple": "#9B7BFF", "purpled": "#5E35B1", "red": "#F4511E", "redd": "#B71C1C",
    "brown": "#A1673C", "brownd": "#6D4222", "cream": "#FFF6E0", "white": "#FFFFFF",
    "ink": "#3A2E5C",
}


def out(rel):
    """Absolute path of an asset, creating its folder."""
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def work(rel):
    p = os.path.join(WORK, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def log(*a):
    print(*a, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- SVG rendering

def svg_doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def render_svg(svg, w=None, h=None):
    """Renders SVG text with rsvg-convert and returns an RGBA PIL image (cached by content)."""
    key = hashlib.sha1((svg + f"|{w}|{h}").encode()).hexdigest()
    cache = work(f"svgcache/{key}.png")
    if not os.path.exists(cache):
        args = ["rsvg-convert", "-f", "png"]
        if w:
            args += ["-w", str(int(w))]
        if h:
            args += ["-h", str(int(h))]
        res = subprocess.run(args, input=svg.encode(), capture_output=True)
        if res.returncode != 0:
            raise RuntimeError("rsvg-convert failed: " + res.stderr.decode()[:400])
        with open(cache, "wb") as f:
            f.write(res.stdout)
    return Image.open(cache).convert("RGBA")


_EMOJI = None


def emoji_body(name):
    global _EMOJI
    if _EMOJI is None:
        with open(os.path.join(NODE, "@iconify-json/fluent-emoji/icons.json")) as f:
            _EMOJI = json.load(f)
    d = _EMOJI
    icon = d["icons"].get(name)
    if icon is None:
        alias = d.get("aliases", {}).get(name)
        if alias is None:
            raise KeyError("no emoji " + name)
        icon = d["icons"][alias["parent"]]
    return icon["body"], icon.get("width", d.get("width", 32)), icon.get("height", d.get("height", 32))


def emoji_svg(name):
    body, w, h = emoji_body(name)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


def emoji(name, size):
    """An emoji as a size x size RGBA image. A few emoji use blur filters that the renderer cannot
    afford at large sizes; those are drawn smaller and scaled up, or at last without the filters."""
    svg = emoji_svg(name)
    for s in (size, 320, 200):
        if s > size:
            continue
        try:
            im = render_svg(svg, s, s)
            return im if s == size else im.resize((size, size), Image.LANCZOS)
        except RuntimeError:
            pass
    import re
    return render_svg(re.sub(r'filter="url\(#[^)]*\)"', "", svg), size, size)


def trim(img, pad=0):
    bbox = img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if not bbox:
        return img
    img = img.crop(bbox)
    if pad:
        img = pad_to(img, img.width + 2 * pad, img.height + 2 * pad)
    return img


def pad_to(img, w, h):
    c = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    c.alpha_composite(img, ((w - img.width) // 2, (h - img.height) // 2))
    return c


def fit(img, w, h):
    """Scales img to fit inside w x h keeping its aspect, centred on a transparent canvas."""
    s = min(w / img.width, h / img.height)
    im = img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)
    return pad_to(im, w, h)


def scaled(img, s):
    return img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)


# ---------------------------------------------------------------- image effects

def alpha_of(img):
    return img.getchannel("A")


def dilate(mask, r):
    if r <= 0:
        return mask
    return mask.filter(ImageFilter.MaxFilter(2 * r + 1)) if r <= 3 else _big_dilate(mask, r)


def _big_dilate(mask, r):
    # A blurred threshold dilates by about r and keeps corners round.
    m = mask.filter(ImageFilter.GaussianBlur(r / 2))
    return m.point(lambda a: 255 if a > 10 else int(a * 25))


def sticker(img, border=6, color=(255, 255, 255, 255), shadow=True):
    """The house sticker look: a white rim around the shape and a soft drop shadow."""
    pad = border * 2 + 10
    base = pad_to(img, img.width + 2 * pad, img.height + 2 * pad)
    a = alpha_of(base)
    rim = a.filter(ImageFilter.GaussianBlur(border * 0.6)).point(lambda v: 255 if v > 6 else 0)
    rim = rim.filter(ImageFilter.MaxFilter(3)) if border >= 2 else rim
    rim = rim.filter(ImageFilter.GaussianBlur(border * 0.5)).point(lambda v: min(255, v * 3))
    rim = rim.filter(ImageFilter.GaussianBlur(0.7))
    out_img = Image.new("RGBA", base.size, (0, 0, 0, 0))
    if shadow:
        sh = Image.new("RGBA", base.size, (40, 30, 70, 0))
        sh.putalpha(rim.point(lambda v: v * 60 // 255))
        sh = sh.filter(ImageFilter.GaussianBlur(4))
        out_img.alpha_composite(sh, (0, 4))
    layer = Image.new("RGBA", base.size, color)
    layer.putalpha(rim)
    out_img.alpha_composite(layer)
    out_img.alpha_composite(base)
    return trim(out_img, 2)


def drop_shadow(img, dx=0, dy=6, blur=6, alpha=70):
    pad = blur * 2 + max(abs(dx), abs(dy))
    base = pad_to(img, img.width + 2 * pad, img.height + 2 * pad)
    sh = Image.new("RGBA", base.size, (30, 20, 60, 0))
    sh.putalpha(alpha_of(base).point(lambda v: v * alpha // 255))
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    o = Image.new("RGBA", base.size, (0, 0, 0, 0))
    o.alpha_composite(sh, (dx, dy)) if dx >= 0 and dy >= 0 else o.alpha_composite(sh)
    o.alpha_composite(base)
    return trim(o, 1)


def tint(img, rgb, amount=1.0):
    """Recolours img towards rgb by amount, keeping its light and shade."""
    grey = img.convert("L")
    col = Image.new("RGB", img.size, rgb)
    shaded = ImageChops.multiply(col, Image.merge("RGB", (grey, grey, grey)))
    mixed = Image.blend(img.convert("RGB"), shaded, amount)
    mixed.putalpha(alpha_of(img))
    return mixed


def silhouette(img, rgba=(0, 0, 0, 255)):
    s = Image.new("RGBA", img.size, rgba[:3] + (0,))
    s.putalpha(alpha_of(img).point(lambda v: v * rgba[3] // 255))
    return s


def lighten_to_white(img):
    """Greyscale that keeps shading but lies near white, for images that code tints."""
    g = img.convert("L").point(lambda v: 150 + v * 105 // 255)
    o = Image.merge("RGBA", (g, g, g, alpha_of(img)))
    return o


# ---------------------------------------------------------------- text

def font(size, path=None):
    return ImageFont.truetype(path or FONT_MAIN, size)


def text_image(text, size, fill=(255, 255, 255, 255), stroke=0, stroke_fill=(0, 0, 0, 255), path=None,
               shadow=False):
    f = font(size, path)
    d = ImageDraw.Draw(Image.new("RGBA", (1, 1)))
    bbox = d.textbbox((0, 0), text, font=f, stroke_width=stroke)
    w, h = bbox[2] - bbox[0] + 8, bbox[3] - bbox[1] + 8
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((4 - bbox[0], 4 - bbox[1]), text, font=f, fill=fill, stroke_width=stroke,
                            stroke_fill=stroke_fill)
    if shadow:
        im = drop_shadow(im, 0, 4, 3, 90)
    return im


# ---------------------------------------------------------------- saving

def save_png(img, rel, quant=True, colors=256):
    """Saves a PNG into assets/, palette-compressed (pngquant) when that keeps it clean."""
    p = out(rel)
    img.save(p, optimize=True)
    if quant:
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "70-98", "--speed", "3",
                        "--strip", str(colors), "--output", p, p], capture_output=True)
    return p


def save_jpg(img, rel, quality=86):
    p = out(rel)
    img.convert("RGB").save(p, quality=quality, optimize=True, progressive=True)
    return p


def save_svg_png(svg, rel, w=None, h=None, quant=True):
    return save_png(render_svg(svg, w, h), rel, quant)
