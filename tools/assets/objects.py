"""The 100 shared objects: clean picture obj_N, its outline pun_N and the dirty find arq_N.

Ids that the shopping and spot-the-new-object games draw from (POOL) are things a child sees in a
shop; the others are toys, animals, vehicles and treasures that suit a dig.
"""
import random

import numpy as np
from PIL import Image, ImageFilter

from common import emoji, log, pad_to, save_png, trim, fit

POOL = [5, 7, 8, 9, 10, 11, 13, 15, 16, 18, 19, 20, 21, 23, 24, 25, 26, 27, 29, 30, 33, 34, 37, 38, 39, 43, 54,
        55, 56, 59, 60, 61, 63, 65, 67, 69, 71, 75, 79, 80, 81, 84, 85, 98]

SHOP = ["red-apple", "banana", "carrot", "cheese-wedge", "bread", "croissant", "grapes", "strawberry", "watermelon",
        "pineapple", "lemon", "pear", "cherries", "tomato", "broccoli", "ear-of-corn", "egg", "glass-of-milk",
        "honey-pot", "cookie", "doughnut", "pizza", "ice-cream", "lollipop", "candy", "chocolate-bar", "cupcake",
        "teapot", "soap", "toothbrush", "sponge", "roll-of-paper", "t-shirt", "socks", "teddy-bear", "balloon",
        "baguette-bread", "eggplant", "potato", "mushroom", "peach", "canned-food", "baby-bottle", "kiwi-fruit"]

OTHER = ["bone", "t-rex", "sauropod", "spiral-shell", "crown", "gem-stone", "coin", "amphora", "old-key", "trophy",
         "bell", "guitar", "drum", "trumpet", "violin", "rocket", "airplane", "automobile", "bicycle", "sailboat",
         "anchor", "wrapped-gift", "kite", "soccer-ball", "basketball", "light-bulb", "magnifying-glass-tilted-left",
         "hammer", "scissors", "pencil", "crayon", "books", "backpack", "glasses", "top-hat", "cat", "dog", "rabbit",
         "tropical-fish", "turtle", "butterfly", "snail", "lady-beetle", "duck", "penguin", "owl", "frog", "elephant",
         "octopus", "crab", "sun", "house", "tractor", "bus", "locomotive", "snowman"]

SIZE = 240  # game 4 draws the clean picture at 1.8, game 1 at about 1.04


def names():
    assert len(SHOP) == len(POOL) and len(SHOP) + len(OTHER) == 100, (len(SHOP), len(OTHER))
    table = {}
    shop, other = iter(SHOP), iter(OTHER)
    for i in range(1, 101):
        table[i] = next(shop) if i in POOL else next(other)
    return table


def clean(name):
    im = trim(emoji(name, 512))
    return fit(im, SIZE - 16, SIZE - 16).resize((SIZE - 16, SIZE - 16)) if False else pad_to(
        fit(im, SIZE - 16, SIZE - 16), SIZE, SIZE)


def outline(img):
    """A dashed-looking chalk outline of the silhouette over a faint shadow of the shape."""
    a = np.asarray(img.getchannel("A"), dtype=np.float32) / 255.0
    m = Image.fromarray((a > 0.35).astype(np.uint8) * 255)
    outer = m.filter(ImageFilter.MaxFilter(7))
    inner = m.filter(ImageFilter.MinFilter(5))
    ring = np.asarray(outer, dtype=np.float32) - np.asarray(inner, dtype=np.float32)
    ring = np.clip(ring, 0, 255)
    # dashes: blank out stripes along a diagonal so the line reads as a traced guide
    yy, xx = np.mgrid[0:SIZE, 0:SIZE]
    dash = ((xx + yy) // 9) % 3 != 0
    ring_d = ring * dash
    fill = np.asarray(m, dtype=np.float32) * 0.28
    rgba = np.zeros((SIZE, SIZE, 4), np.uint8)
    # inside: a darker earth tone; the line: warm white
    rgba[..., 0] = np.where(ring_d > 0, 255, 70)
    rgba[..., 1] = np.where(ring_d > 0, 246, 45)
    rgba[..., 2] = np.where(ring_d > 0, 224, 25)
    rgba[..., 3] = np.clip(np.maximum(ring_d, fill), 0, 255).astype(np.uint8)
    o = Image.fromarray(rgba, "RGBA").filter(ImageFilter.GaussianBlur(0.6))
    return o


def dirty(img, seed):
    """The find as dug up: colours dulled towards clay and covered in patches of mud."""
    rnd = np.random.default_rng(seed)
    rgb = np.asarray(img.convert("RGB"), dtype=np.float32)
    a = np.asarray(img.getchannel("A"), dtype=np.float32)
    grey = rgb.mean(axis=2, keepdims=True)
    clay = np.array([150, 105, 62], np.float32)
    dull = rgb * 0.35 + grey * 0.25 + clay * 0.4 * (grey / 160.0)
    # mud blotches: smooth noise thresholded
    noise = rnd.random((SIZE // 20 + 2, SIZE // 20 + 2)).astype(np.float32)
    n = Image.fromarray((noise * 255).astype(np.uint8)).resize((SIZE, SIZE), Image.BICUBIC)
    n = np.asarray(n.filter(ImageFilter.GaussianBlur(6)), dtype=np.float32) / 255.0
    mud = np.clip((n - 0.5) * 4, 0, 1)[..., None]
    mudcol = np.array([110, 72, 40], np.float32)
    speck = (rnd.random((SIZE, SIZE)) > 0.985)[..., None] * 0.6
    outc = dull * (1 - mud * 0.85) + mudcol * mud * 0.85
    outc = outc * (1 - speck) + np.array([80, 52, 30], np.float32) * speck
    rgba = np.dstack([np.clip(outc, 0, 255), a]).astype(np.uint8)
    return Image.fromarray(rgba, "RGBA")


def main():
    table = names()
    for i, name in table.items():
        c = clean(name)
        save_png(c, f"objetos/obj_{i}.png")
        save_png(outline(c), f"objetos/pun_{i}.png")
        save_png(dirty(c, i), f"objetos/arq_{i}.png")
    log("objects done")
    return table


if __name__ == "__main__":
    main()
