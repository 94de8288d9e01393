"""Builds the three font files of the asset root from the npm font packages.

The packages ship each script as a separate web font; the app needs one TTF that covers
Latin with accents and Cyrillic, so the subsets are merged into a single TrueType file.
"""
import os
from fontTools import merge
from fontTools.ttLib import TTFont

from common import NODE, WORK, out, log

NEEDED = ("ÑÀÂÇÉÈÊËÎÏÔŒÙÛÜŸÁÃÍÓÕÚÄÖßñàâçéèêëîïôœùûüÿáãíóõúäö¿¡"
          "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя0123456789")


def build(family, weight, subsets, dest, family_name, style_name):
    parts = []
    for s in subsets:
        f = TTFont(os.path.join(NODE, f"@fontsource/{family}/files/{family}-{s}-{weight}-normal.woff"))
        f.flavor = None
        f.recalcTimestamp = False
        p = os.path.join(WORK, f"fonts/{family}-{s}-{weight}.ttf")
        os.makedirs(os.path.dirname(p), exist_ok=True)
        f.save(p)
        parts.append(p)
    font = merge.Merger().merge(parts)
    # keep the source's dates, so that a rebuild gives the same file
    src_head = TTFont(parts[0])["head"]
    font["head"].created, font["head"].modified = src_head.created, src_head.modified
    names = font["name"]
    names.setName(family_name, 1, 3, 1, 0x409)
    names.setName(style_name, 2, 3, 1, 0x409)
    names.setName(f"{family_name} {style_name}", 4, 3, 1, 0x409)
    names.setName(f"{family_name.replace(' ', '')}-{style_name}", 6, 3, 1, 0x409)
    path = out(dest)
    font.recalcTimestamp = False
    font.save(path)
    cmap = TTFont(path).getBestCmap()
    missing = [c for c in NEEDED if ord(c) not in cmap]
    if missing:
        raise SystemExit(f"{dest}: missing glyphs {''.join(missing)}")
    log("font", dest, len(cmap), "characters")


if __name__ == "__main__":
    build("comic-relief", 700, ["latin", "latin-ext", "cyrillic"], "ComicRelief-Bold.ttf", "Comic Relief", "Bold")
    # The outlined lettering's rounded display face: Nunito (OFL), under the file names the code uses.
    build("nunito", 800, ["latin", "latin-ext", "cyrillic", "cyrillic-ext"], "bubbleboddyExtraBold.ttf",
          "Nunito", "ExtraBold")
    build("nunito", 400, ["latin", "latin-ext", "cyrillic", "cyrillic-ext"], "bubbleboddyRegular.ttf",
          "Nunito", "Regular")
