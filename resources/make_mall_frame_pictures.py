#!/usr/bin/env python3
"""Draws the pictures of the points mall's frame into this folder: the mall bar and its back
arrow, the navigation-bar background, the busy pop-up's box, separator and close button, the
four grouped-cell backgrounds, and the tab header's pictures with their divider.
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas, WHITE

ORANGE = (236, 120, 30, 255)
ORANGE_DARK = (196, 84, 10, 255)
BAR_TOP = (250, 250, 250, 255)
BAR_BOTTOM = (222, 222, 226, 255)
EDGE = (200, 200, 204, 255)
GREY = (120, 120, 120, 255)
CELL = (255, 255, 255, 255)
TAB_OFF_TOP = (252, 252, 252, 255)
TAB_OFF_BOTTOM = (230, 230, 230, 255)
TAB_ON_TOP = (250, 160, 70, 255)
TAB_ON_BOTTOM = ORANGE


def bar(name, w, h):
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h - 1, BAR_TOP, BAR_BOTTOM)
    c.rect(0, h - 1, w, h, EDGE)
    c.save(name)


def back_arrow(name):
    # 14 x 24: ends left of the bar's title, which starts at x 36.
    c = Canvas(14, 24)
    c.line(11, 2, 3, 12, 3, ORANGE)
    c.line(3, 12, 11, 22, 3, ORANGE)
    c.save(name)


def popup_box(name):
    c = Canvas(21, 21)
    c.rounded(0, 0, 21, 21, 8, (60, 60, 60, 255))
    c.rounded(1, 1, 20, 20, 7, (250, 250, 250, 255))
    c.save(name)


def separator(name, w, h):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, EDGE)
    c.save(name)


def close_button(name, fill):
    c = Canvas(20, 20)
    c.circle(10, 10, 9.5, fill)
    c.line(6, 6, 14, 14, 2, WHITE)
    c.line(14, 6, 6, 14, 2, WHITE)
    c.save(name)


def cell(name, w, h, round_top, round_bottom):
    c = Canvas(w, h)
    r = 7
    c.rect(0, 0, w, h, EDGE)
    c.rect(1, 0 if not round_top else 1, w - 1, h if not round_bottom else h - 1, CELL)
    if round_top:
        c = Canvas(w, h)
        c.rounded(0, 0, w, h + r, r, EDGE)
        c.rounded(1, 1, w - 1, h + r, r - 1, CELL)
        if round_bottom:
            c = Canvas(w, h)
            c.rounded(0, 0, w, h, r, EDGE)
            c.rounded(1, 1, w - 1, h - 1, r - 1, CELL)
        else:
            c.rect(0, h - 1, w, h, EDGE)
    elif round_bottom:
        c = Canvas(w, h)
        c.rounded(0, -r, w, h, r, EDGE)
        c.rounded(1, -r, w - 1, h - 1, r - 1, CELL)
    c.save(name)


def tab(name, w, h, top, bottom, left_round, right_round):
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, top, bottom)
    if left_round or right_round:
        c = Canvas(w, h)
        x0 = 0 if left_round else -8
        x1 = w if right_round else w + 8
        c.rounded(x0, 0, x1, h, 6, EDGE)
        c.rounded(x0 + 1, 1, x1 - 1, h - 1, 5, bottom)
        c.vgradient(max(x0 + 4, 0), 2, min(x1 - 4, w), h - 2, top, bottom)
    c.save(name)


def main():
    bar("rozavuHD_nav_bg.png", 742, 66)
    bar("rozavu_navigation_bg.png", 64, 44)
    back_arrow("rozavu_nav_back_pressed.png")
    popup_box("rozavu_popview_background_new.png")
    separator("rozavu_separate_line.png", 1, 45)
    close_button("rozavu_loading_closing.png", (150, 150, 150, 255))
    close_button("rozavu_loading_closed.png", ORANGE_DARK)
    cell("rozavu_single_cell.png", 17, 27, True, True)
    cell("rozavu_cell_bg_top.png", 17, 27, True, False)
    cell("rozavu_cell_bg_bottom.png", 17, 5, False, True)
    cell("rozavu_cell_bg_middle.png", 7, 1, False, False)
    tab("rozavu_giftlist_headerview_left_off.png", 85, 34, TAB_OFF_TOP, TAB_OFF_BOTTOM, True, False)
    tab("rozavu_giftlist_headerview_left_on1.png", 85, 34, TAB_ON_TOP, TAB_ON_BOTTOM, True, False)
    tab("rozavu_giftlist_headerview_left_on2.png", 85, 34, TAB_ON_BOTTOM, TAB_ON_TOP, True, False)
    tab("rozavu_giftlist_headerview_left_on3.png", 85, 34, TAB_ON_TOP, TAB_ON_BOTTOM, True, False)
    tab("rozavu_giftlist_headerview_middle_off.png", 85, 34, TAB_OFF_TOP, TAB_OFF_BOTTOM, False,
        False)
    tab("rozavu_giftlist_headerview_middle_on.png", 85, 34, TAB_ON_TOP, TAB_ON_BOTTOM, False, False)
    tab("rozavu_giftlist_headerview_right_off.png", 85, 34, TAB_OFF_TOP, TAB_OFF_BOTTOM, False,
        True)
    tab("rozavu_giftlist_headerview_right_on.png", 85, 34, TAB_ON_TOP, TAB_ON_BOTTOM, False, True)
    separator("rozavu_giftlistheaderview_line_bg.png", 1, 32)


if __name__ == "__main__":
    main()
