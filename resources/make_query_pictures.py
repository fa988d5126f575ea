#!/usr/bin/env python3
"""Draws the pictures of the query menu, the detail-screen frame and the downloaded-picture
view into this folder: the tab icons (normal grey, selected white), the column's separators,
the share button, the detail screens' background, separator and back button, and the
picture view's background and default picture. JPEG files go through cjpeg
(libjpeg-turbo-progs). Run it again after changing a picture here."""
import math
import os
import subprocess

from make_pictures import Canvas, HERE

GREY = (96, 104, 116, 255)
WHITE = (255, 255, 255, 255)
BLUE = (26, 120, 186, 255)
S = 40  # icon size


def ring(c, cx, cy, r, col, w=3):
    c.circle(cx, cy, r, col, ring=w)


def cut(c, x0, y0, x1, y1):
    """Makes a rectangle transparent again (holes in filled shapes)."""
    for y in range(y0, y1):
        for x in range(x0, x1):
            c.px[y * c.w + x] = [0, 0, 0, 0]


def icon(kind, col):
    c = Canvas(S, S)
    m = S / 2
    if kind == "roaming":  # a globe
        ring(c, m, m, 16, col)
        c.line(5, m, S - 5, m, 2.5, col)
        c.line(m, 5, m, S - 5, 2.5, col)
        for dx in (-7, 7):
            c.line(m + dx, 8, m + dx * 1.3, m, 2, col)
            c.line(m + dx * 1.3, m, m + dx, S - 8, 2, col)
    elif kind == "roamhot":  # a plane over a ring
        ring(c, m, m, 16, col, 2.5)
        c.line(9, 27, 31, 13, 3.5, col)
        c.line(17, 14, 25, 22, 3, col)
        c.line(20, 27, 25, 30, 3, col)
    elif kind == "belonging":  # a map pin
        c.circle(m, 15, 10, col)
        c.line(11, 19, m, 35, 3.5, col)
        c.line(29, 19, m, 35, 3.5, col)
        cut(c, 18, 13, 22, 17)
    elif kind == "terminal":  # a handset with a wrench dot
        c.rounded(11, 4, 29, 36, 4, col)
        cut(c, 14, 8, 26, 28)
        cut(c, 19, 31, 21, 33)
    elif kind == "wlan":  # radio waves
        c.circle(m, 32, 3.5, col)
        for r in (10, 17, 24):
            for a in range(-45, 46, 3):
                t = math.radians(a - 90)
                c.circle(m + r * math.cos(t), 32 + r * math.sin(t), 1.6, col)
    elif kind == "hall":  # a building
        c.line(6, 14, m, 5, 3, col)
        c.line(m, 5, 34, 14, 3, col)
        for x in (10, 17, 24, 30):
            c.rect(x - 1, 16, x + 2, 32, col)
        c.rect(6, 33, 35, 36, col)
    elif kind == "meal":  # a pie
        c.circle(m, m, 16, col)
        cut(c, int(m), 4, 37, int(m))
        for y in range(2, int(m) - 2):
            for x in range(int(m) + 2, 38):
                if math.hypot(x - m - 2, y - m + 2) < 15:
                    c.blend(x, y, col)
    elif kind == "bill":  # a sheet with lines
        c.rounded(9, 4, 31, 36, 3, col)
        for y in (11, 17, 23, 29):
            cut(c, 13, y, 27, y + 2)
    elif kind == "flow":  # up and down arrows
        c.line(14, 34, 14, 8, 3.5, col)
        c.line(14, 8, 8, 15, 3, col)
        c.line(14, 8, 20, 15, 3, col)
        c.line(26, 6, 26, 32, 3.5, col)
        c.line(26, 32, 20, 25, 3, col)
        c.line(26, 32, 32, 25, 3, col)
    elif kind == "order":  # a check in a box
        c.rounded(6, 6, 34, 34, 4, col)
        cut(c, 10, 10, 30, 30)
        c.line(12, 20, 18, 26, 3.5, col)
        c.line(18, 26, 29, 13, 3.5, col)
    elif kind == "payhistory":  # a clock
        ring(c, m, m, 16, col)
        c.line(m, m, m, 10, 3, col)
        c.line(m, m, 28, m + 4, 3, col)
    elif kind == "myinfo":  # a person
        c.circle(m, 13, 7, col)
        c.rounded(8, 23, 32, 36, 8, col)
    elif kind == "sms":  # a speech bubble
        c.rounded(4, 7, 36, 29, 6, col)
        c.line(11, 27, 9, 35, 3, col)
        c.line(9, 35, 18, 28, 3, col)
        for x in (13, 20, 27):
            cut(c, x - 2, 16, x + 3, 21)
    elif kind == "number":  # a handset
        c.line(10, 9, 14, 6, 5, col)
        c.line(10, 9, 11, 20, 4, col)
        c.line(11, 20, 21, 30, 4, col)
        c.line(21, 30, 31, 30, 4, col)
        c.line(31, 30, 34, 26, 5, col)
    elif kind == "detailbill":  # a sheet with a magnifier
        c.rounded(6, 4, 26, 34, 3, col)
        cut(c, 10, 8, 22, 30)
        ring(c, 26, 24, 7, col, 3)
        c.line(31, 29, 36, 35, 3.5, col)
    return c


TABS = [
    ("roaming", "ico2nd_roaming.png", "ico2nd_roaming_selected.png"),
    ("roamhot", "ico2nd_roamhot.png", "ico2nd_roamhot_selected.png"),
    ("belonging", "ico2nd_belonging.png", "ico2nd_belonging_selected.png"),
    ("terminal", "ico2nd_terminal.png", "ico2nd_terminal_pressed.png"),
    ("wlan", "ico2nd_wlan.png", "ico2nd_wlan_selected.png"),
    ("hall", "ico2nd_hall.png", "ico2nd_hall_selected.png"),
    ("meal", "ico2nd_meal.png", "ico2nd_meal_selected.png"),
    ("bill", "ico2nd_bill.png", "ico2nd_bill_selected.png"),
    ("flow", "ico2nd_flow.png", "ico2nd_flow_selected.png"),
    ("order", "ico2nd_order.png", "ico2nd_order_selected.png"),
    ("payhistory", "ico2nd_payhistory.png", "ico2nd_payhistory_selected.png"),
    ("myinfo", "ico2nd_myinfo.png", "ico2nd_myinfo_selected.png"),
    ("sms", "ico2nd_sms.png", "ico2nd_sms_selected.png"),
    ("number", "ico2nd_number.png", "ico2nd_number_selected@2x.png"),
    ("detailbill", "ico2nd_detailbill.png", "ico2nd_detailbill_selected.png"),
]


def save_jpeg(c, name):
    ppm = os.path.join(HERE, name + ".ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (c.w, c.h))
        for p in c.px:
            a = p[3] / 255.0
            f.write(bytes(round(p[i] * a + 255 * (1 - a)) for i in range(3)))
    with open(os.path.join(HERE, name), "wb") as out:
        subprocess.run(["cjpeg", "-quality", "85", ppm], stdout=out, check=True)
    os.remove(ppm)


def main():
    for kind, normal, selected in TABS:
        icon(kind, GREY).save(normal)
        icon(kind, WHITE).save(selected)

    # The highlighted tab of the query menu: its white title reads on the blue at 5.6 to 1
    # and more.
    selected = Canvas(238, 90)
    selected.rounded(4, 4, 234, 86, 8, (16, 84, 160, 255))
    selected.vgradient(5, 5, 233, 85, (24, 104, 188, 255), (16, 88, 170, 255))
    selected.save("ico2nd_selected.png")

    seg = Canvas(200, 2)
    seg.rect(0, 0, 200, 1, (210, 214, 220, 255))
    seg.rect(0, 1, 200, 2, (255, 255, 255, 255))
    seg.save("ico2nd_seg.png")

    line = Canvas(9, 925)
    line.vgradient(3, 0, 5, 925, (215, 220, 228, 255), (190, 196, 205, 255))
    line.rect(5, 0, 6, 925, (255, 255, 255, 200))
    line.save("segmentLine1.png")

    # The query section's share button stands on the blue top bar: a white share glyph on the
    # faint ground the bar's menu button has, lighter while pressed.
    for name, back in (("query_share.png", (255, 255, 255, 40)),
                       ("query_share_pressed.png", (255, 255, 255, 110))):
        share = Canvas(44, 44)
        share.rounded(6, 6, 38, 38, 6, back)
        share.line(15, 22, 28, 14, 2.2, WHITE)
        share.line(15, 22, 28, 30, 2.2, WHITE)
        for (x, y) in ((15, 22), (28, 14), (28, 30)):
            share.circle(x, y, 4, WHITE)
        share.save(name)

    news = Canvas(702, 2)
    news.rect(0, 0, 702, 1, (180, 188, 198, 255))
    news.rect(0, 1, 702, 2, (255, 255, 255, 255))
    news.save("news_segmentLine.png")

    back = Canvas(25, 25)
    back.circle(12.5, 12.5, 12, BLUE)
    back.line(15, 6, 8, 12.5, 3, WHITE)
    back.line(8, 12.5, 15, 19, 3, WHITE)
    back.save("back_bt.png")

    bg = Canvas(742, 925)
    bg.vgradient(0, 0, 742, 925, (250, 251, 253, 255), (232, 237, 243, 255))
    bg.rect(0, 0, 742, 1, (200, 206, 214, 255))
    bg.rect(0, 924, 742, 925, (200, 206, 214, 255))
    bg.rect(0, 0, 1, 925, (200, 206, 214, 255))
    bg.rect(741, 0, 742, 925, (200, 206, 214, 255))
    save_jpeg(bg, "BackgroundImg_Big.jpg")

    # The promotion tile's background "promotion_blue_bg.png" is drawn by
    # make_notices_pictures.py, which sizes it for the promotions grid.

    default = Canvas(120, 120)
    default.vgradient(0, 0, 120, 120, (236, 240, 245, 255), (214, 221, 230, 255))
    default.rounded(30, 36, 90, 84, 6, (170, 180, 192, 255))
    default.circle(46, 52, 6, (236, 240, 245, 255))
    default.line(36, 80, 56, 62, 4, (236, 240, 245, 255))
    default.line(56, 62, 84, 80, 4, (236, 240, 245, 255))
    save_jpeg(default, "promotion_default_list.jpg")


if __name__ == "__main__":
    main()
