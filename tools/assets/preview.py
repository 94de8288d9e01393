"""Poses a character from its skelo/ files and draws frames: a check of the data and of the look."""
import json
import math
import sys

from PIL import Image, ImageDraw

from common import ASSETS


def load(name):
    base = f"{ASSETS}/skelo/{name}/{name}"
    page = Image.open(base + ".png").convert("RGBA")
    regions, cur = {}, None
    for line in open(base + ".atlas").read().splitlines()[5:]:
        line = line.strip()
        if not line:
            continue
        if ":" not in line:
            cur = regions.setdefault(line, {})
        else:
            k, v = line.split(":", 1)
            cur[k.strip()] = v.strip()
    crops = {}
    for n, r in regions.items():
        x, y = map(int, r["xy"].split(","))
        w, h = map(int, r["size"].split(","))
        crops[n] = page.crop((x, y, x + w, y + h))
    return json.load(open(base + ".json")), crops


def sample(tl, t, fields, default):
    ks = sorted(tl, key=lambda k: k["time"])
    if t <= ks[0]["time"]:
        return [ks[0].get(f, default) for f in fields]
    for a, b in zip(ks, ks[1:]):
        if a["time"] <= t < b["time"]:
            if a.get("curve") == "stepped":
                return [a.get(f, default) for f in fields]
            u = (t - a["time"]) / (b["time"] - a["time"])
            return [a.get(f, default) + (b.get(f, default) - a.get(f, default)) * u for f in fields]
    return [ks[-1].get(f, default) for f in fields]


def mat(x, y, rot, sx, sy):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return (c * sx, -s * sy, x, s * sx, c * sy, y)


def mul(a, b):
    return (a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
            a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5])


def pose(data, crops, anim, t, skin, scale=1.0, size=(420, 480), transparent=False):
    a = data["animations"].get(anim, {})
    dur = a.get("duration", 1) or 1
    t = t % dur if dur else 0
    world = {}
    for b in data["bones"]:
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        tl = a.get("bones", {}).get(b["name"], {})
        if "rotate" in tl:
            r += sample(tl["rotate"], t, ["angle"], 0)[0]
        if "translate" in tl:
            dx, dy = sample(tl["translate"], t, ["x", "y"], 0)
            x, y = x + dx, y + dy
        if "scale" in tl:
            kx, ky = sample(tl["scale"], t, ["x", "y"], 1)
            sx, sy = sx * kx, sy * ky
        local = mat(x, y, r, sx, sy)
        world[b["name"]] = mul(world[b["parent"]], local) if b.get("parent") else local
    W, H = size
    img = Image.new("RGBA", size, (0, 0, 0, 0) if transparent else (235, 240, 250, 255))
    screen = (scale, 0, W / 2, 0, -scale, H - 30)
    if not transparent:
        ImageDraw.Draw(img).line((0, H - 30, W, H - 30), fill=(160, 160, 160, 255))
    for slot in data["slots"]:
        name = slot.get("attachment")
        stl = a.get("slots", {}).get(slot["name"], {})
        if "attachment" in stl:
            ks = sorted(stl["attachment"], key=lambda k: k["time"])
            cur = ks[0]["name"]
            for k in ks:
                if k["time"] <= t:
                    cur = k["name"]
            name = cur
        if not name:
            continue
        att = data["skins"].get(skin, {}).get(slot["name"], {}).get(name) or \
            data["skins"]["default"].get(slot["name"], {}).get(name)
        if not att:
            continue
        im = crops[att.get("region", name)]
        w, h = att.get("width", im.width), att.get("height", im.height)
        m = mul(screen, mul(world[slot["bone"]], mat(att.get("x", 0), att.get("y", 0), att.get("rotation", 0),
                                                       att.get("scaleX", 1), att.get("scaleY", 1))))
        # image pixel (u, v) -> attachment (u - w/2, h/2 - v) -> screen
        A = (m[0], -m[1], m[2] + m[0] * (-w / 2) + m[1] * (h / 2))
        B = (m[3], -m[4], m[5] + m[3] * (-w / 2) + m[4] * (h / 2))
        det = A[0] * B[1] - A[1] * B[0]
        if abs(det) < 1e-9:
            continue
        inv = (B[1] / det, -A[1] / det, (A[1] * B[2] - B[1] * A[2]) / det,
               -B[0] / det, A[0] / det, (B[0] * A[2] - A[0] * B[2]) / det)
        src = im.resize((max(1, int(w)), max(1, int(h))))
        layer = src.transform(size, Image.AFFINE, inv, resample=Image.BILINEAR)
        img.alpha_composite(layer)
    return img


def sheet(name, items, path, scale=0.9):
    data, crops = load(name)
    frames = []
    for anim, skin, t in items:
        f = pose(data, crops, anim, t, skin, scale)
        ImageDraw.Draw(f).text((4, 4), f"{anim} [{skin}] {t:.2f}", fill=(0, 0, 0, 255))
        frames.append(f)
    cols = min(6, len(frames))
    rows = (len(frames) + cols - 1) // cols
    W, H = frames[0].size
    s = Image.new("RGBA", (W * cols, H * rows), (255, 255, 255, 255))
    for i, f in enumerate(frames):
        s.alpha_composite(f, ((i % cols) * W, (i // cols) * H))
    s.save(path)


if __name__ == "__main__":
    name = sys.argv[1]
    data, _ = load(name)
    items = []
    for an in sys.argv[3:] or list(data["animations"]):
        d = data["animations"][an].get("duration", 1)
        for k in (0.0, 0.3, 0.6):
            items.append((an, sys.argv[2] if len(sys.argv) > 2 else "default", d * k))
    sheet(name, items, f"/tmp/prev_{name}.png")
