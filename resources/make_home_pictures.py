#!/usr/bin/env python3
"""Draws the home page's pictures into this folder: the carousel's default picture, its dots
and title strip, the tile icons, the unread badge and the province panel's frame and
separator. Run it again after changing a picture here; the files are kept in the repository."""
import os
import subprocess
import tempfile

from make_pictures import HERE, WHITE, Canvas, mark


def jpeg(canvas, name):
    """Saves the canvas as a JPEG (through a PPM for cjpeg)."""
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as f:
        f.write(b"P6 %d %d 255\n" % (canvas.w, canvas.h))
        f.write(bytes(v for p in canvas.px for v in p[:3]))
        ppm = f.name
    with open(os.path.join(HERE, name), "wb") as out:
        subprocess.run(["cjpeg", "-quality", "90", ppm], stdout=out, check=True)
    os.unlink(ppm)


def dot(name, color):
    c = Canvas(10, 10)
    c.circle(5, 5, 4, color)
    c.save(name)


# Tile colours and glyphs: (file, top colour, glyph)
TILES = [
    ("home_bill.png", (232, 96, 76), "doc"),
    ("home_package.png", (66, 153, 225), "pie"),
    ("home_flow.png", (52, 168, 120), "bars"),
    ("home_payment.png", (240, 160, 50), "list"),
    ("home_business.png", (120, 100, 210), "grid"),
    ("home_pay.png", (230, 80, 120), "coin"),
    ("home_paycard.png", (245, 130, 60), "card"),
    ("home_mall.png", (210, 70, 70), "gift"),
    ("home_hall.png", (40, 140, 200), "pin"),
    ("home_wlan.png", (60, 170, 190), "wave"),
    ("home_roaming.png", (80, 120, 220), "globe"),
    ("home_realname.png", (90, 160, 90), "person"),
    ("home_special.png", (220, 110, 170), "star"),
    ("home_detail.png", (100, 130, 160), "list"),
    ("home_lottery.png", (235, 70, 60), "star"),
    ("home_userinfo.png", (70, 140, 210), "person"),
    ("home_sms.png", (60, 180, 110), "bubble"),
]


def glyph(c, kind):
    w = WHITE
    if kind == "doc":
        c.rounded(22, 16, 50, 56, 3, w)
        for i in range(3):
            c.rect(27, 24 + i * 9, 45, 27 + i * 9, (200, 200, 200, 255))
    elif kind == "pie":
        c.circle(36, 36, 18, w)
        c.rect(36, 18, 54, 36, (0, 0, 0, 0))
        c.circle(40, 32, 9, w, ring=3)
    elif kind == "bars":
        for i, h in enumerate((14, 24, 34)):
            c.rounded(20 + i * 12, 54 - h, 29 + i * 12, 54, 2, w)
    elif kind == "list":
        for i in range(4):
            c.circle(22, 22 + i * 9, 2.5, w)
            c.rect(28, 20 + i * 9, 52, 24 + i * 9, w)
    elif kind == "grid":
        for i in range(2):
            for j in range(2):
                c.rounded(20 + i * 17, 20 + j * 17, 34 + i * 17, 34 + j * 17, 3, w)
    elif kind == "coin":
        c.circle(36, 36, 18, w, ring=4)
        c.rect(33, 25, 39, 47, w)
    elif kind == "card":
        c.rounded(16, 22, 56, 50, 4, w)
        c.rect(16, 28, 56, 34, (120, 120, 120, 255))
    elif kind == "gift":
        c.rounded(18, 30, 54, 54, 3, w)
        c.rect(16, 24, 56, 31, w)
        c.rect(34, 22, 38, 54, (200, 60, 60, 255))
    elif kind == "pin":
        c.circle(36, 30, 13, w)
        c.line(36, 40, 36, 56, 6, w)
        c.circle(36, 30, 5, (40, 140, 200, 255))
    elif kind == "wave":
        for r in (8, 16, 24):
            c.circle(36, 52, r, w, ring=3)
        c.rect(10, 52, 62, 72, (0, 0, 0, 0))
    elif kind == "globe":
        c.circle(36, 36, 18, w, ring=3)
        c.line(18, 36, 54, 36, 3, w)
        c.line(36, 18, 36, 54, 3, w)
    elif kind == "person":
        c.circle(36, 27, 9, w)
        c.rounded(21, 40, 51, 56, 9, w)
    elif kind == "star":
        import math
        pts = []
        for i in range(10):
            r = 19 if i % 2 == 0 else 8
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((36 + r * math.cos(a), 37 + r * math.sin(a)))
        for i in range(10):
            c.line(*pts[i], *pts[(i + 1) % 10], 4, w)
        c.circle(36, 37, 8, w)
    elif kind == "bubble":
        c.rounded(16, 20, 56, 46, 10, w)
        c.line(26, 44, 22, 54, 5, w)


def tile(name, color, kind):
    c = Canvas(72, 72)
    c.rounded(2, 2, 72, 72, 16, (0, 0, 0, 40))
    c.rounded(0, 0, 70, 70, 16, tuple(color) + (255,))
    glyph(c, kind)
    c.save(name)


def main():
    banner = Canvas(710, 287)
    banner.vgradient(0, 0, 710, 287, (70, 160, 230, 255), (20, 90, 170, 255))
    for i, alpha in enumerate((36, 24, 14)):
        banner.circle(560, 420 + i * 30, 300 + i * 50, (255, 255, 255, alpha), ring=16)
    mark(banner, 355, 120, 48)
    banner.rounded(255, 190, 455, 204, 7, (255, 255, 255, 220))
    jpeg(banner, "banner_default.jpg")

    dot("banner_point.png", (200, 205, 212, 255))
    dot("banner_pointSelected.png", (0, 102, 204, 255))

    strip = Canvas(12, 36)
    strip.rect(0, 0, 12, 36, (0, 0, 0, 110))
    strip.save("banner_grayTitle.png")

    shadow = Canvas(1, 6)
    shadow.vgradient(0, 0, 1, 6, (0, 0, 0, 40), (0, 0, 0, 0))
    shadow.save("home_shadow.png")

    badge = Canvas(30, 22)
    # The count's white reads on its red at 5.7 to 1.
    badge.rounded(0, 0, 30, 22, 11, (200, 30, 30, 255))
    badge.save("home_badge.png")

    # The province panel: stretched with caps 140 x 70, so at least 281 x 141.
    frame = Canvas(300, 160)
    frame.rounded(0, 2, 300, 160, 12, (0, 0, 0, 50))
    frame.rounded(2, 0, 298, 156, 12, (255, 255, 255, 255))
    frame.save("provinceFrame.png")

    line = Canvas(329, 4)
    line.rect(0, 1, 329, 2, (200, 205, 212, 255))
    line.rect(0, 2, 329, 3, (255, 255, 255, 255))
    line.save("segmentLine.png")

    for name, color, kind in TILES:
        tile(name, color, kind)


if __name__ == "__main__":
    main()
