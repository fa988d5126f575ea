#!/usr/bin/env python3
"""Draws the stand-in's advert pictures of the home page (pictures/ad-home-N.png, 710 x 287)
with the drawing helpers of the client's own picture script."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "resources"))
import make_pictures  # noqa: E402
from make_pictures import Canvas  # noqa: E402

ADVERTS = [
    ("ad-home-1.png", (255, 140, 60), (220, 60, 60)),
    ("ad-home-2.png", (120, 90, 220), (60, 40, 150)),
    ("ad-home-3.png", (40, 180, 150), (20, 110, 140)),
]


def main():
    # Canvas.save writes into the folder named by the module's HERE.
    make_pictures.HERE = os.path.join(HERE, "pictures")
    for name, top, bottom in ADVERTS:
        c = Canvas(710, 287)
        c.vgradient(0, 0, 710, 287, top + (255,), bottom + (255,))
        for i in range(5):
            c.circle(120 + i * 120, 80 + (i % 2) * 90, 40 + i * 6, (255, 255, 255, 40))
        c.rounded(60, 170, 400, 196, 13, (255, 255, 255, 235))
        c.rounded(60, 210, 300, 226, 8, (255, 255, 255, 150))
        c.circle(560, 140, 80, (255, 255, 255, 200), ring=14)
        c.save(name)


if __name__ == "__main__":
    main()
