#!/usr/bin/env python3
"""Draws the stand-in's demo pictures that its answers name as "${PICTURES}name.png"
(standin/data/dispatch/pictures): the service catalogue's and the recommendations' product
icons (product-<id>.png, 45 x 45, the icon of a catalogue row), the notices'
and activities' pictures (<id>.png, 90 x 90, and <id>_big.png, 480 x 240) and the picture of a
feedback reply (feedback-1.png, 320 x 240). PNG files are kept in the repository; run again
after changing a picture here."""
import os

import make_pictures
from make_pictures import Canvas

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN_PICTURES = os.path.join(HERE, "..", "standin", "data", "dispatch", "pictures")

WHITE = (255, 255, 255, 255)

# Colours (top, bottom) by the kind of product: data, voice, packages, value-added services.
PRODUCTS = {
    "d100": ((70, 170, 240), (20, 100, 200)),
    "d200": ((90, 200, 130), (20, 140, 80)),
    "p1001": ((255, 160, 70), (220, 90, 40)),
    "p1002": ((250, 200, 70), (220, 140, 20)),
    "p2001": ((190, 120, 235), (120, 60, 180)),
    "b3001": ((240, 110, 150), (190, 40, 100)),
    "b3002": ((80, 200, 200), (20, 140, 150)),
}
NEWS = {
    "n42001": ((70, 170, 240), (20, 100, 200)),
    "m31001": ((255, 160, 70), (220, 90, 40)),
    "m31002": ((250, 200, 70), (220, 140, 20)),
    "f32001": ((90, 200, 130), (20, 140, 80)),
    "b3001": ((240, 110, 150), (190, 40, 100)),
    "b3002": ((80, 200, 200), (20, 140, 150)),
}


def product_icon(name, top, bottom, kind):
    """A rounded tile with a white sign of its kind: waves for data, rings for voice, a box for
    a package, a cross for any other product."""
    c = Canvas(45, 45)
    c.rounded(0, 0, 45, 45, 7, bottom + (255,))
    c.vgradient(2, 2, 43, 43, top + (255,), bottom + (255,))
    if name == "product-d200.png":
        c.circle(22.5, 22.5, 12, WHITE, ring=3.5)
        c.circle(22.5, 22.5, 4.5, WHITE)
    elif kind == "d":
        for i in range(3):
            c.circle(22.5, 31, 6 + i * 6, WHITE, ring=2.5)
        c.vgradient(2, 31, 43, 43, bottom + (255,), bottom + (255,))
        c.circle(22.5, 31, 3, WHITE)
    elif kind == "p" and name.startswith("product-p1"):
        c.rounded(11, 17, 34, 35, 3, WHITE)
        c.rect(21, 13, 24, 35, bottom + (255,))
        c.rect(11, 22, 34, 24, bottom + (255,))
    else:
        c.line(14, 14, 31, 31, 5, WHITE)
        c.line(31, 14, 14, 31, 5, WHITE)
    c.save(name)


def news_picture(name, top, bottom, w, h):
    """A gradient card with a white sun and a horizon, the size the page shows it at."""
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, min(w, h) // 12, bottom + (255,))
    c.vgradient(3, 3, w - 3, h - 3, top + (255,), bottom + (255,))
    c.circle(w * 0.72, h * 0.38, h * 0.16, WHITE, ring=h * 0.04)
    c.rounded(int(w * 0.1), int(h * 0.66), int(w * 0.9), int(h * 0.8), int(h * 0.05),
              (255, 255, 255, 210))
    c.save(name)


def main():
    make_pictures.HERE = STANDIN_PICTURES
    for pid, (top, bottom) in PRODUCTS.items():
        product_icon("product-%s.png" % pid, top, bottom, pid[0])
    for pid, (top, bottom) in NEWS.items():
        news_picture("%s_big.png" % pid, top, bottom, 480, 240)
    news_picture("n42001.png", *NEWS["n42001"], 90, 90)
    news_picture("feedback-1.png", (200, 200, 210), (140, 150, 170), 320, 240)


if __name__ == "__main__":
    main()
