#!/usr/bin/env python3
"""Draws the client's own pictures into this folder: the start pictures, the bar and its
buttons, the logo, the side panel's popover frame and the parts of the loading frame.
Run it again after changing a picture here; the PNG files are kept in the repository."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, c, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        p = self.px[y * self.w + x]
        a = c[3] / 255.0 * min(cover, 1.0)
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = round((c[i] * a + p[i] * p[3] / 255.0 * (1 - a)) / out_a)
        p[3] = round(out_a * 255)

    def erase(self, x0, y0, x1, y1):
        """Makes a rectangle transparent again (a cut-out)."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y * self.w + x] = [0, 0, 0, 0]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, c)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, c)

    def rounded(self, x0, y0, x1, y1, r, c):
        """A filled rounded rectangle with soft (anti-aliased) corners."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                cx = min(max(x + 0.5, x0 + r), x1 - r)
                cy = min(max(y + 0.5, y0 + r), y1 - r)
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, c, r - d + 0.5 if d > r - 0.5 else 1.0)

    def circle(self, cx, cy, r, c, ring=None):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = r - d + 0.5
                if ring is not None:
                    cover = min(cover, d - (r - ring) + 0.5)
                self.blend(x, y, c, cover)

    def line(self, x0, y0, x1, y1, width, c):
        """A thick line with round ends."""
        lo_x, hi_x = int(min(x0, x1) - width), int(max(x0, x1) + width) + 1
        lo_y, hi_y = int(min(y0, y1) - width), int(max(y0, y1) + width) + 1
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1
        for y in range(lo_y, hi_y):
            for x in range(lo_x, hi_x):
                px, py = x + 0.5, y + 0.5
                t = max(0, min(1, ((px - x0) * dx + (py - y0) * dy) / length2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                self.blend(x, y, c, width / 2 - d + 0.5)

    def save(self, name):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for p in self.px[y * self.w:(y + 1) * self.w]:
                raw.extend(p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)


BLUE_TOP = (18, 110, 200, 255)
BLUE_BOTTOM = (8, 70, 150, 255)
WHITE = (255, 255, 255, 255)
# The side panel's ground (the panel's own background in landscape, the popover's body in
# portrait; LandScapeViewController paints the same colour): dark, so that the panel's white
# section titles read on it at more than 12 to 1.
PANEL = (31, 52, 84, 255)
PANEL_EDGE = (12, 26, 46, 240)


def mark(c, cx, cy, s):
    """The client's mark: a white ring around a phone-shaped rounded bar with three dots."""
    c.circle(cx, cy, s, WHITE, ring=s * 0.14)
    c.rounded(int(cx - s * 0.28), int(cy - s * 0.5), int(cx + s * 0.28), int(cy + s * 0.5),
              max(2, int(s * 0.1)), WHITE)
    for i in range(3):
        c.circle(cx - s * 0.12 + i * s * 0.12, cy + s * 0.3, max(1.2, s * 0.045), BLUE_BOTTOM)
    c.rect(int(cx - s * 0.2), int(cy - s * 0.38), int(cx + s * 0.2), int(cy + s * 0.15),
           (120, 180, 235, 255))


def start_picture(name, w, h):
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, (30, 130, 215, 255), (6, 55, 125, 255))
    # Soft arcs across the lower part.
    for i, alpha in enumerate((40, 28, 18)):
        c.circle(w * 0.5, h * 1.55 + i * 40, h * 1.0 + i * 60, (255, 255, 255, alpha),
                 ring=18)
    mark(c, w / 2, h * 0.42, min(w, h) * 0.12)
    # Three light bars under the mark stand for the title.
    bar_w = min(w, h) * 0.42
    c.rounded(int(w / 2 - bar_w / 2), int(h * 0.6), int(w / 2 + bar_w / 2), int(h * 0.6) + 14,
              7, (255, 255, 255, 230))
    c.rounded(int(w / 2 - bar_w / 3), int(h * 0.6) + 30, int(w / 2 + bar_w / 3),
              int(h * 0.6) + 38, 4, (255, 255, 255, 140))
    c.save(name)


def nav_bar(name, w, h, glossy):
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, BLUE_TOP, BLUE_BOTTOM)
    if glossy:
        c.rect(0, 0, w, h // 2, (255, 255, 255, 28))
    c.rect(0, h - 1, w, h, (4, 40, 90, 255))
    c.save(name)


def main():
    start_picture("Default-Landscape~ipad.png", 1024, 768)
    start_picture("Default-Portrait~ipad.png", 768, 1024)
    nav_bar("nav_bar.png", 1024, 44, True)
    nav_bar("nav_bar_ios7.png", 1024, 64, False)

    logo = Canvas(110, 36)
    mark(logo, 18, 18, 15)
    for i, width in enumerate((80, 56)):
        logo.rounded(40, 8 + i * 14, 40 + width, 16 + i * 14, 4, (255, 255, 255, 235 - i * 80))
    logo.save("nav_logo.png")

    search = Canvas(210, 29)
    search.rounded(0, 0, 210, 29, 14, (255, 255, 255, 255))
    search.rounded(1, 1, 209, 28, 13, (240, 244, 248, 255))
    search.circle(17, 13, 6.5, (120, 130, 140, 255), ring=2)
    search.line(21.5, 17.5, 26, 22, 2.5, (120, 130, 140, 255))
    search.save("search_navRightBtn.png")

    for name, back in (("portrait_menu.png", (255, 255, 255, 40)),
                       ("portrait_menu_pressed.png", (255, 255, 255, 110))):
        m = Canvas(74, 44)
        m.rounded(12, 6, 62, 38, 6, back)
        for i in range(3):
            m.rounded(24, 13 + i * 8, 50, 16 + i * 8, 1, WHITE)
        m.save(name)

    # The side panel's popover frame: stretched with caps 120 x 80, so at least 241 x 161.
    pop = Canvas(260, 200)
    pop.rounded(4, 28, 256, 196, 10, PANEL_EDGE)
    pop.rounded(10, 34, 250, 190, 6, PANEL)
    # The arrow at the top, in the left cap: the popover stands 10 points from the screen's
    # left edge and the picture 6 points left of it, so its tip at x 41 points at x 45, the
    # middle of the menu button it opens from, clear of the province button beside it.
    for y in range(0, 30):
        half = y * 0.7
        for x in range(int(41 - half), int(41 + half) + 1):
            pop.blend(x, y, PANEL_EDGE)
    pop.save("popMenuPic.png")

    # The loading panel: a white rounded box, stretched with caps at half its size.
    panel = Canvas(41, 41)
    panel.rounded(0, 0, 41, 41, 10, (255, 255, 255, 245))
    panel.save("popWindow-p9.png")

    seg = Canvas(1, 48)
    seg.vgradient(0, 0, 1, 48, (200, 200, 200, 0), (170, 170, 170, 255))
    seg.vgradient(0, 24, 1, 48, (170, 170, 170, 255), (200, 200, 200, 0))
    seg.save("LoadingSegment.png")

    close = Canvas(40, 40)
    close.circle(20, 20, 13, (150, 150, 150, 255), ring=2)
    close.line(14.5, 14.5, 25.5, 25.5, 2.6, (120, 120, 120, 255))
    close.line(25.5, 14.5, 14.5, 25.5, 2.6, (120, 120, 120, 255))
    close.save("close.png")


if __name__ == "__main__":
    main()
