#!/usr/bin/env python3
"""Draws the points mall's remaining pictures into this folder: its buttons (blue, plain and
pressed, stretchable), search and address backgrounds, the favourite, delete and share marks
of the gift pages, the quantity stepper's background, the delivery drop-down, the dashed and
straight lines, the rating stars, the arrows, the list backgrounds, the "no picture" pictures
and the card-sending marks. JPEG files go through cjpeg (libjpeg-turbo-progs). Run it again
after changing a picture here."""
import math

from make_pictures import Canvas
from make_query_pictures import save_jpeg

WHITE = (255, 255, 255, 255)
RED = (214, 48, 49, 255)
ORANGE = (240, 132, 30, 255)
BLUE = (26, 120, 186, 255)
DARK_BLUE = (16, 84, 150, 255)
EDGE = (196, 200, 208, 255)
GREY = (150, 156, 164, 255)
LIGHT = (246, 247, 249, 255)


def framed(w, h, fill, edge, r=6, bottom=None):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, edge)
    c.rounded(1, 1, w - 1, h - 1, max(1, r - 1), fill)
    if bottom:
        c.vgradient(2, h // 2, w - 2, h - 2, fill, bottom)
    return c


def star_points(cx, cy, r):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.42
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(c, cx, cy, r, col, fill_to=None):
    """A star outline; filled (as far as x = fill_to when given)."""
    pts = star_points(cx, cy, r)
    for y in range(c.h):
        for x in range(c.w):
            px, py = x + 0.5, y + 0.5
            inside = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside and (fill_to is None or px <= fill_to):
                c.blend(x, y, col)
    for i in range(10):
        c.line(pts[i][0], pts[i][1], pts[(i + 1) % 10][0], pts[(i + 1) % 10][1], 1.2, col)


def no_image(w, h):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (238, 240, 243, 255))
    s = min(w, h) / 5
    cx, cy = w / 2, h / 2
    c.rounded(int(cx - s * 1.4), int(cy - s), int(cx + s * 1.4), int(cy + s), 4, (200, 205, 212, 255))
    c.circle(cx, cy, s * 0.6, (238, 240, 243, 255))
    c.circle(cx, cy, s * 0.4, (200, 205, 212, 255))
    return c


def arrow(w, h, points, col=GREY, width=2.5):
    c = Canvas(w, h)
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, width, col)
    return c


def main():
    # Buttons.
    # Its white title reads at 5 to 1 and more.
    framed(40, 44, (30, 110, 196, 255), DARK_BLUE, bottom=(22, 92, 170, 255)).save(
        "button-blue-320.png")

    # Backgrounds: address list, category list, brand list. The address panel's is drawn at
    # the size of every panel that shows it (550 x 560): the address view fills its panel with
    # it as a pattern, whose one tile must then cover the panel, or its frame lines repeat
    # through the panel's labels; the list, the forms and the order-success page show it whole.
    framed(550, 560, WHITE, EDGE, r=4).save("rozavuHD_addresslist_bg.png")
    framed(40, 40, WHITE, EDGE, r=4).save("rozavu_giftcategorylist_bg.png")
    framed(40, 40, LIGHT, EDGE, r=4).save("rozavu_brandList_backview.png")

    # Gift page marks: delete a favourite, address chosen.
    delete = Canvas(30, 30)
    delete.circle(15, 15, 13, RED)
    delete.line(10, 10, 20, 20, 3, WHITE)
    delete.line(20, 10, 10, 20, 3, WHITE)
    delete.save("rozavuHD_collect_delete.png")
    sel = Canvas(24, 24)
    sel.circle(12, 12, 11, ORANGE)
    sel.line(7, 12, 11, 16, 2.5, WHITE)
    sel.line(11, 16, 18, 8, 2.5, WHITE)
    sel.save("rozavuHD_select_address.png")

    # Search filter: chosen and not chosen.
    framed(30, 30, WHITE, EDGE, r=4).save("rozavuHD_searchgift_noselected.png")
    on = framed(30, 30, (255, 244, 232, 255), ORANGE, r=4)
    on.line(8, 15, 13, 20, 2.5, ORANGE)
    on.line(13, 20, 22, 10, 2.5, ORANGE)
    on.save("rozavuHD_searchgift_selected.png")

    # Quantity stepper background: minus | field | plus.
    step = framed(120, 34, WHITE, EDGE, r=4)
    step.rect(34, 1, 35, 33, EDGE)
    step.rect(85, 1, 86, 33, EDGE)
    step.line(10, 17, 24, 17, 2.5, GREY)
    step.line(96, 17, 110, 17, 2.5, GREY)
    step.line(103, 10, 103, 24, 2.5, GREY)
    step.save("rozavuHD_number_cut_plus_bg.png")

    # Delivery drop-down (180 x 25).
    spin = framed(180, 25, WHITE, EDGE, r=3)
    spin.line(160, 10, 165, 15, 2, GREY)
    spin.line(165, 15, 170, 10, 2, GREY)
    spin.save("rozavuHD_spinner_yj3.png")

    # Lines: dashed and straight.
    dashed = Canvas(8, 1)
    dashed.rect(0, 0, 4, 1, (196, 200, 208, 255))
    dashed.save("rozavuHD_xuxian.png")
    dashed.save("rozavu_HD_dotLine.png")
    straight = Canvas(4, 1)
    straight.rect(0, 0, 4, 1, (206, 210, 216, 255))
    straight.save("rozavuHD_zhixian.png")

    # Rating stars.
    for name, fill_to in (("rozavu_HD_grade_empty.png", -1), ("rozavu_HD_grade_half.png", 10),
                          ("rozavu_HD_grade_full.png", None)):
        c = Canvas(20, 20)
        star(c, 10, 10.5, 9.5, ORANGE, fill_to)
        c.save(name)

    # Arrows.
    arrow(16, 16, [(3, 5), (8, 11), (13, 5)]).save("rozavu_arrow_down.png")
    arrow(16, 16, [(3, 11), (8, 5), (13, 11)]).save("rozavu_arrow_up.png")
    arrow(16, 16, [(5, 3), (11, 8), (5, 13)]).save("rozavu_arrow_forward.png")
    arrow(16, 16, [(5, 3), (11, 8), (5, 13)]).save("rozavu_tableViewCell_Arrow.png")

    # No picture.
    no_image(100, 100).save("no_image.png")
    no_image(120, 60).save("rozavu_no_image_brand.png")

    # Card sending: an envelope on its way, and a sent card's secret.
    sending = Canvas(40, 30)
    sending.rounded(2, 4, 38, 28, 3, BLUE)
    sending.line(4, 6, 20, 18, 2, WHITE)
    sending.line(36, 6, 20, 18, 2, WHITE)
    sending.save("rozavu_sending_card.png")
    sent = Canvas(40, 30)
    sent.rounded(2, 4, 38, 28, 3, (90, 170, 90, 255))
    sent.line(12, 16, 18, 22, 3, WHITE)
    sent.line(18, 22, 29, 10, 3, WHITE)
    sent.save("rozavu_sended_cardSecret.png")


if __name__ == "__main__":
    main()
