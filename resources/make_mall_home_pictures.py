#!/usr/bin/env python3
"""Draws the pictures of the points mall's home into this folder: the ten menu pictures, the
menu rows' arrow, the menu panel backgrounds of both orientations, the category panels and the
help centre's section-header tile.
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas, WHITE

PANEL_TOP = (250, 250, 250, 255)
PANEL_BOTTOM = (236, 238, 242, 255)
EDGE = (205, 208, 214, 255)
ARROW = (170, 170, 170, 255)

# Menu picture colours, one per entry, and the white mark drawn on each.
MENU = [
    ("rozavu_HD_search.png", (52, 120, 200, 255), "search"),
    ("rozavu_HD_i_can.png", (236, 120, 30, 255), "gift"),
    ("rozavu_HD_category.png", (60, 160, 90, 255), "list"),
    ("rozavu_HD_ranking.png", (200, 60, 60, 255), "bars"),
    ("rozavu_HD_brand.png", (150, 90, 190, 255), "star"),
    ("rozavu_HD_local.png", (40, 150, 160, 255), "pin"),
    ("rozavu_HD_order.png", (220, 150, 30, 255), "list"),
    ("rozavu_HD_address.png", (90, 110, 130, 255), "pin"),
    ("rozavuHD_collect.png", (230, 80, 120, 255), "star"),
    ("rozavu_HD_help.png", (70, 130, 180, 255), "help"),
]


def menu_picture(name, colour, mark):
    c = Canvas(35, 35)
    c.rounded(0, 0, 35, 35, 8, colour)
    if mark == "search":
        c.circle(15, 15, 8, WHITE, ring=2.5)
        c.line(21, 21, 28, 28, 3, WHITE)
    elif mark == "gift":
        c.rect(8, 14, 27, 28, WHITE)
        c.rect(7, 10, 28, 14, WHITE)
        c.rect(16, 10, 19, 28, colour)
    elif mark == "list":
        for y in (10, 17, 24):
            c.rect(8, y, 11, y + 3, WHITE)
            c.rect(13, y, 27, y + 3, WHITE)
    elif mark == "bars":
        c.rect(8, 18, 12, 28, WHITE)
        c.rect(15, 10, 19, 28, WHITE)
        c.rect(22, 14, 26, 28, WHITE)
    elif mark == "star":
        c.line(17.5, 7, 12, 27, 3, WHITE)
        c.line(17.5, 7, 23, 27, 3, WHITE)
        c.line(8, 15, 27, 15, 3, WHITE)
        c.line(8, 15, 23, 27, 3, WHITE)
        c.line(27, 15, 12, 27, 3, WHITE)
    elif mark == "pin":
        c.circle(17.5, 14, 7, WHITE)
        c.line(17.5, 18, 17.5, 29, 3, WHITE)
    elif mark == "help":
        c.circle(17.5, 17.5, 10, WHITE, ring=2.5)
        c.rect(16, 22, 19, 25, WHITE)
        c.line(17.5, 19, 17.5, 16, 2.5, WHITE)
        c.line(17.5, 16, 21, 13, 2.5, WHITE)
    c.save(name)


def arrow(name):
    c = Canvas(10, 15)
    c.line(2, 2, 8, 7.5, 2, ARROW)
    c.line(8, 7.5, 2, 13, 2, ARROW)
    c.save(name)


def panel(name, w, h):
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, PANEL_TOP, PANEL_BOTTOM)
    c.rect(w - 1, 0, w, h, EDGE)
    c.save(name)


def header_tile(name):
    c = Canvas(8, 8)
    c.rect(0, 0, 8, 8, (244, 246, 249, 255))
    c.save(name)


def main():
    for name, colour, mark in MENU:
        menu_picture(name, colour, mark)
    arrow("rozavuHD_tableViewCell_Arrow.png")
    panel("rozavu_HD_select_land.png", 250, 736)
    panel("rozavu_HD_select_port.png", 250, 1010)
    panel("rozavu_category220_first.png", 220, 672)
    panel("rozavu_category220_first_975.png", 220, 975)
    panel("rozavu_category220.png", 220, 672)
    panel("rozavu_category975_220.png", 220, 975)
    header_tile("rozavu_bg.png")


if __name__ == "__main__":
    main()
