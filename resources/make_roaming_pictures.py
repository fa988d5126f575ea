#!/usr/bin/env python3
"""Draws the pictures of the roaming, halls and service-point pages into this folder: a flag
for every destination the two country files name (field 6 is the flag's base name; the
picture is "<name>.jpg", drawn at twice the size the hot list shows it), the rank badge of the
hot list, the favourite buttons, the map and list tab icons, the own-position pin and marker,
the search bar's pictures, the tab-title backgrounds and the table separator. JPEG files go
through cjpeg (libjpeg-turbo-progs). Run it again after changing a country file."""
import hashlib
import os

from make_pictures import Canvas, HERE
from make_query_pictures import save_jpeg

WHITE = (255, 255, 255, 255)
RED = (206, 17, 38, 255)
BLUE = (0, 56, 147, 255)
SKY = (26, 120, 186, 255)
GREEN = (0, 122, 61, 255)
YELLOW = (252, 209, 22, 255)
BLACK = (20, 20, 20, 255)
GREY = (150, 156, 164, 255)
GOLD = (236, 160, 24, 255)
TAB_BLUE = (0, 102, 204, 255)

FW, FH = 60, 40  # flag size (shown at 30 x 20)

# Stripes of the flags drawn as horizontal (h) or vertical (v) bands, with an optional disc.
FLAGS = {
    "jp": ("h", [WHITE], ("disc", RED)),
    "kr": ("h", [WHITE], ("disc", BLUE)),
    "sg": ("h", [RED, WHITE], None),
    "my": ("h", [RED, WHITE, RED, WHITE, RED, WHITE], ("canton", BLUE)),
    "th": ("h", [RED, WHITE, BLUE, BLUE, WHITE, RED], None),
    "gb": ("h", [BLUE], ("cross", RED)),
    "fr": ("v", [BLUE, WHITE, RED], None),
    "de": ("h", [BLACK, RED, YELLOW], None),
    "it": ("v", [GREEN, WHITE, RED], None),
    "ru": ("h", [WHITE, BLUE, RED], None),
    "us": ("h", [RED, WHITE, RED, WHITE, RED, WHITE, RED], ("canton", BLUE)),
    "ca": ("v", [RED, WHITE, WHITE, RED], ("disc", RED)),
    "au": ("h", [BLUE], ("canton", RED)),
    "vn": ("h", [RED], ("disc", YELLOW)),
    "id": ("h", [RED, WHITE], None),
    "ph": ("h", [BLUE, RED], None),
    "in": ("h", [(255, 153, 51, 255), WHITE, GREEN], ("disc", BLUE)),
    "nl": ("h", [RED, WHITE, BLUE], None),
    "es": ("h", [RED, YELLOW, YELLOW, RED], None),
    "ch": ("h", [RED], ("cross", WHITE)),
    "at": ("h", [RED, WHITE, RED], None),
    "be": ("v", [BLACK, YELLOW, RED], None),
    "ie": ("v", [GREEN, WHITE, (255, 136, 62, 255)], None),
    "nz": ("h", [BLUE], ("canton", RED)),
    "br": ("h", [GREEN], ("disc", YELLOW)),
    "mx": ("v", [GREEN, WHITE, RED], None),
    "ar": ("h", [SKY, WHITE, SKY], None),
    "eg": ("h", [RED, WHITE, BLACK], None),
    "za": ("h", [RED, GREEN, BLUE], None),
    "ng": ("v", [GREEN, WHITE, GREEN], None),
    "ke": ("h", [BLACK, RED, GREEN], None),
    "ci": ("v", [(247, 127, 0, 255), WHITE, GREEN], None),
    "ae": ("h", [GREEN, WHITE, BLACK], ("canton", RED)),
    "tr": ("h", [RED], ("disc", WHITE)),
    "zhongguoxianggang": ("h", [RED], ("disc", WHITE)),
    "zhongguoaomen": ("h", [GREEN], ("disc", WHITE)),
    "zhongguotaiwan": ("h", [RED], ("canton", BLUE)),
}


def flag_key(name):
    base = name[:-5] if name.endswith("guoqi") else name
    return base[5:] if base.startswith("flag_") else base


def draw_flag(name):
    c = Canvas(FW, FH, (255, 255, 255, 255))
    spec = FLAGS.get(flag_key(name))
    if spec is None:  # a flag of three bands from the name, so each country has its own
        h = hashlib.md5(name.encode()).digest()
        palette = [RED, WHITE, BLUE, GREEN, YELLOW, BLACK, SKY]
        spec = ("v" if h[0] % 2 else "h", [palette[b % len(palette)] for b in h[1:4]], None)
    kind, bands, extra = spec
    n = len(bands)
    for i, col in enumerate(bands):
        if kind == "h":
            c.rect(0, FH * i // n, FW, FH * (i + 1) // n, col)
        else:
            c.rect(FW * i // n, 0, FW * (i + 1) // n, FH, col)
    if extra:
        what, col = extra
        if what == "disc":
            c.circle(FW / 2, FH / 2, FH * 0.3, col)
        elif what == "canton":
            c.rect(0, 0, FW * 2 // 5, FH // 2, col)
        elif what == "cross":
            c.rect(FW // 2 - 3, 0, FW // 2 + 3, FH, col)
            c.rect(0, FH // 2 - 3, FW, FH // 2 + 3, col)
    # a thin grey edge, so white flags stand out from the row
    for x in range(FW):
        c.px[x] = list(GREY)
        c.px[(FH - 1) * FW + x] = list(GREY)
    for y in range(FH):
        c.px[y * FW] = list(GREY)
        c.px[y * FW + FW - 1] = list(GREY)
    save_jpeg(c, name + ".jpg")


def country_flags():
    names = {"zhongguotaiwanguoqi", "zhongguoxianggangguoqi", "zhongguoaomenguoqi"}
    for f in ("roamHotArrangeCountry.txt", "roamAdvancedSearchCountry.txt"):
        text = open(os.path.join(HERE, f), "rb").read().decode("utf-16")
        for line in text.replace("\r", "\n").split("\n"):
            fields = line.split("|")
            if len(fields) >= 6 and fields[5].strip():
                names.add(fields[5].strip())
    return sorted(names)


def button(w, h, top, bottom, edge, r=5):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, edge)
    c.rounded(1, 1, w - 1, h - 1, r - 1, top)
    c.vgradient(2, h // 2, w - 2, h - 2, top, bottom)
    return c


def star(c, cx, cy, r, col):
    import math
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    for i in range(10):
        c.line(pts[i][0], pts[i][1], pts[(i + 1) % 10][0], pts[(i + 1) % 10][1], 2.2, col)
    c.circle(cx, cy, r * 0.45, col)


def main():
    for name in country_flags():
        draw_flag(name)

    # Rank badge of the hot list (the number is the button's white title, which reads on its
    # dark amber at 4.6 to 1).
    badge = Canvas(44, 44)
    badge.circle(22, 22, 20, (176, 96, 0, 255))
    badge.circle(22, 22, 20, (255, 255, 255, 120), ring=2)
    badge.save("hotArrange_icon@2x.png")

    # Favourite buttons: a star outline (add), a filled star (remove), and the tab icon.
    for name, col, filled in (("addfavarite.png", GREY, False), ("cancelfavarite.png", GOLD, True),
                              ("favariteicon.png", GREY, True),
                              ("favariteicon_pressed.png", TAB_BLUE, True)):
        c = Canvas(40, 40)
        star(c, 20, 21, 16, col)
        if filled:
            c.circle(20, 21, 8, col)
        c.save(name)

    # Map and list tab icons (grey normal; the selected tab's in the blue of its title, which
    # shows on the pale selected tab at 4.7 to 1 and on the tab bar at 5.2 to 1).
    for suffix, col in (("", GREY), ("_pressed", TAB_BLUE)):
        m = Canvas(40, 40)
        m.circle(20, 15, 10, col)
        m.line(11, 19, 20, 35, 3.5, col)
        m.line(29, 19, 20, 35, 3.5, col)
        m.circle(20, 15, 3.5, (0, 0, 0, 0))
        m.save("mapicon%s.png" % suffix)
        li = Canvas(40, 40)
        for y in (10, 20, 30):
            li.circle(8, y, 2.5, col)
            li.line(14, y, 34, y, 3, col)
        li.save("listicon%s.png" % suffix)

    # Own position: the locate button and the marker on the map.
    me = button(44, 44, (250, 250, 250, 255), (226, 230, 236, 255), (170, 176, 186, 255))
    me.circle(22, 22, 11, SKY, ring=3)
    me.line(22, 5, 22, 13, 2.5, SKY)
    me.line(22, 31, 22, 39, 2.5, SKY)
    me.line(5, 22, 13, 22, 2.5, SKY)
    me.line(31, 22, 39, 22, 2.5, SKY)
    me.circle(22, 22, 4, SKY)
    me.save("localMe.png")
    cur = Canvas(24, 24)
    cur.circle(12, 12, 11, (26, 120, 186, 90))
    cur.circle(12, 12, 6, WHITE)
    cur.circle(12, 12, 4.5, SKY)
    cur.save("currentImage.png")

    # Search bar: its background, the field, the magnifier and a stretchable input picture.
    bg = Canvas(20, 44)
    bg.vgradient(0, 0, 20, 44, (236, 239, 243, 255), (214, 219, 226, 255))
    bg.rect(0, 43, 20, 44, (190, 196, 204, 255))
    bg.save("search_bg.png")
    for name in ("search_field.png", "searchInputP9.png"):
        f = Canvas(40, 32)
        f.rounded(0, 0, 40, 32, 15, (176, 182, 192, 255))
        f.rounded(1, 1, 39, 31, 14, WHITE)
        f.save(name)
    mag = Canvas(28, 28)
    mag.circle(11, 11, 8, (120, 126, 136, 255), ring=2.5)
    mag.line(17, 17, 25, 25, 3, (120, 126, 136, 255))
    mag.save("search.png")

    # Tab-title backgrounds of the roaming page and the recharge page's tab markers.
    button(20, 40, (246, 247, 249, 255), (228, 231, 236, 255), (196, 201, 209, 255)).save(
        "btn_title_bg.png")
    button(20, 40, (246, 247, 249, 255), (228, 231, 236, 255), (196, 201, 209, 255)).save(
        "title_bg_btn.png")
    # The pressed or selected tab: pale, with a blue foot, so that the selected title's blue
    # (0, 102, 204) reads on it at 4.8 to 1 and the grey one at 10 to 1.
    pressed = button(20, 40, (232, 242, 253, 255), (228, 240, 252, 255), (16, 84, 150, 255))
    pressed.rect(0, 36, 20, 40, (16, 84, 150, 255))
    pressed.save("title_bg_btn_pressed.png")

    # Separators: a vertical hair line of the tariff rows, the catalogue's second line.
    v = Canvas(2, 40)
    v.rect(0, 0, 1, 40, (210, 214, 220, 255))
    v.rect(1, 0, 2, 40, (255, 255, 255, 255))
    v.save("roam_line_v.png")
    s2 = Canvas(9, 40)
    s2.rect(4, 0, 5, 40, (206, 210, 216, 255))
    s2.save("segmentLine2.png")


if __name__ == "__main__":
    main()
