#!/usr/bin/env python3
"""Draws the pictures of the notices and promotions: the promotion tile's background
(promotion_blue_bg.png, 225 x 200, so that three tiles 15 points apart fit the promotions
grid within the page) into this folder, and the stand-in's promotion pictures
(standin/data/dispatch/pictures/promo-N.png, 120 x 120, the size of the tile's centre
picture). PNG files are kept in the repository; run again after changing a picture here."""
import os

import make_pictures
from make_pictures import Canvas

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN_PICTURES = os.path.join(HERE, "..", "standin", "data", "dispatch", "pictures")

WHITE = (255, 255, 255, 255)

PROMOTIONS = [
    ((255, 150, 60), (225, 70, 50)),
    ((90, 170, 240), (30, 100, 200)),
    ((70, 190, 130), (20, 130, 90)),
    ((180, 110, 230), (110, 50, 170)),
    ((250, 200, 60), (225, 140, 20)),
    ((240, 100, 150), (190, 40, 100)),
]


def tile_background():
    w, h = 225, 200
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 10, (26, 120, 186, 255))
    c.vgradient(4, 4, w - 4, h - 4, (40, 140, 210, 255), (20, 95, 165, 255))
    # The caption band under the centre picture.
    c.rounded(8, h - 54, w - 8, h - 16, 8, (255, 255, 255, 60))
    c.save("promotion_blue_bg.png")


def promotion_picture(name, top, bottom, n):
    c = Canvas(120, 120)
    c.rounded(0, 0, 120, 120, 14, bottom + (255,))
    c.vgradient(3, 3, 117, 117, top + (255,), bottom + (255,))
    c.circle(60, 52, 30, WHITE, ring=6)
    # A gift box in the ring, a bar per picture number below it.
    c.rounded(46, 40, 74, 66, 4, WHITE)
    c.rect(58, 34, 62, 66, bottom + (255,))
    for i in range(n):
        c.rounded(30 + i * 11, 94, 38 + i * 11, 102, 4, (255, 255, 255, 220))
    c.save(name)


def main():
    tile_background()
    make_pictures.HERE = STANDIN_PICTURES
    for i, (top, bottom) in enumerate(PROMOTIONS, 1):
        promotion_picture("promo-%d.png" % i, top, bottom, i)


if __name__ == "__main__":
    main()
