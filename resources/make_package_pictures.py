#!/usr/bin/env python3
"""Draws the pictures of the allowance, data-usage and subscribed-service pages into this
folder: the tab strip and its selected tabs, the allowance bars and tracks, the resource
icons, the data dial with its pointer and buttons, the small list buttons and lines.
Run it again after changing a picture here; the PNG files are kept in the repository."""
import math

from make_pictures import Canvas

GREY_LINE = (215, 219, 225, 255)
PANEL = (246, 248, 251, 255)
WHITE = (255, 255, 255, 255)
BLUE = (30, 130, 220, 255)
DARK_BLUE = (10, 90, 170, 255)
BAR_COLOURS = {"blue": (52, 152, 230, 255), "yellow": (240, 200, 40, 255),
               "orange": (245, 140, 30, 255), "red": (225, 60, 50, 255)}


def panel(name, w, h, fill=PANEL, border=GREY_LINE, r=8):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, border)
    c.rounded(1, 1, w - 1, h - 1, r - 1, fill)
    c.save(name)


def line(name, w, h, colour=GREY_LINE):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, colour)
    c.save(name)


def tab(name, left, right):
    w, h = 40, 49
    c = Canvas(w, h)
    c.rounded(-10 if not left else 0, 0, w + (10 if not right else 0), h, 6, (225, 238, 252, 255))
    c.rect(0, h - 3, w, h, BLUE)
    c.save(name)


def bar(name, colour, h):
    c = Canvas(12, h)
    c.rounded(0, 0, 12, h, h // 2, colour)
    c.save(name)


def icon(name, size, colour, glyph):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 1, colour)
    s = size / 30.0
    if glyph == "voice":
        c.line(10 * s, 9 * s, 20 * s, 21 * s, 4 * s, WHITE)
    elif glyph == "gprs":
        for i, hgt in enumerate((6, 10, 14)):
            c.rect(int((8 + i * 5) * s), int((22 - hgt) * s), int((11 + i * 5) * s), int(22 * s), WHITE)
    elif glyph == "wlan":
        for r in (4, 8, 12):
            c.circle(size / 2, 21 * s, r * s, WHITE, ring=1.6 * s)
        c.rect(0, int(21 * s), size, size, colour)
    elif glyph == "sms":
        c.rounded(int(7 * s), int(9 * s), int(23 * s), int(20 * s), int(3 * s), WHITE)
    else:
        c.rounded(int(7 * s), int(8 * s), int(23 * s), int(22 * s), int(2 * s), WHITE)
        c.circle(12 * s, 13 * s, 2 * s, colour)
    c.save(name)


def arrow(name, up):
    c = Canvas(24, 24)
    for i in range(8):
        y = (8 + i) if up else (15 - i)
        c.rect(12 - i, y, 12 + i + 1, y + 1, (150, 156, 165, 255))
    c.save(name)


def dial(name):
    w, h = 347, 173
    c = Canvas(w, h)
    cx, cy = w / 2, h
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d > 170 or d < 120:
                continue
            a = math.degrees(math.atan2(x + 0.5 - cx, cy - (y + 0.5)))
            if a < -60 or a > 60:
                colour = (225, 229, 235, 255)
            elif a < 30:
                colour = (80, 170, 235, 255)
            elif a < 48:
                colour = (245, 180, 40, 255)
            else:
                colour = (230, 70, 55, 255)
            c.blend(x, y, colour, min(1, 170.5 - d, d - 119.5))
    c.save(name)


def pointer(name):
    c = Canvas(12, 110)
    for y in range(110):
        half = 1 + 4 * y / 110
        c.rect(int(6 - half), y, int(6 + half + 0.5), y + 1, (60, 66, 75, 255))
    c.save(name)


def round_button(name, colour):
    c = Canvas(41, 41)
    c.circle(20.5, 20.5, 20, colour)
    c.circle(20.5, 20.5, 8, WHITE, ring=2.5)
    c.save(name)


def main():
    panel("hallBkgrd-p9.png", 40, 40, WHITE, GREY_LINE, 8)
    panel("hallTab-p9.png", 40, 52, (244, 247, 251, 255), GREY_LINE, 6)
    tab("tab-left-selected.png", True, False)
    tab("tab-middle-selected.png", False, False)
    tab("tab-right-selected.png", False, True)
    for colour, rgba in BAR_COLOURS.items():
        bar("meal_%sPoint9.png" % colour, rgba, 16)
        bar("meal_%sPoint9-2.png" % colour, rgba, 9)
    bar("meal_progressbackground1d.png", (228, 232, 238, 255), 16)
    bar("meal_progressbackground2d.png", (228, 232, 238, 255), 13)
    panel("meal_secondback_P9.png", 40, 30, (242, 245, 249, 255), (242, 245, 249, 255), 4)
    # The bubble's white figure reads on its blue at 5.6 to 1.
    panel("meal_percentBubble.png", 20, 19, (24, 104, 188, 255), (24, 104, 188, 255), 6)
    line("meal_secondArrow.png", 10, 10, (242, 245, 249, 255))
    for glyph, colour in (("voice", (70, 160, 90, 255)), ("gprs", BLUE), ("wlan", (120, 90, 200, 255)),
                          ("sms", (240, 150, 30, 255)), ("mms", (220, 80, 110, 255))):
        icon("meal_%s.png" % glyph, 30, colour, glyph)
        icon("meal_%s-2.png" % glyph, 24, colour, glyph)
    arrow("FAQ_upArrow.png", True)
    arrow("FAQ_downArrow.png", False)
    arrow("grid_upArrow_bill.png", True)
    line("share_segmentLine.png", 4, 2)
    line("FAQ_segmentLine.png", 4, 2)
    # The small buttons' white titles read on its blue at 5.6 to 1.
    panel("smallbtP9.png", 20, 30, (24, 104, 188, 255), DARK_BLUE, 5)
    panel("smallbtP9_pressed.png", 20, 30, DARK_BLUE, DARK_BLUE, 5)
    panel("recipe.png", 40, 40, WHITE, GREY_LINE, 8)
    dial("tablePic.png")
    pointer("tableArrow.png")
    round_button("GPRS_Btn.png", BLUE)
    round_button("GPRS_BtnPressed.png", DARK_BLUE)
    shadow = Canvas(68, 68)
    shadow.circle(34, 36, 30, (0, 0, 0, 50))
    shadow.save("GPRS_BtnShadow.png")
    # A dark amber: the button's white title reads on it at 4.6 to 1.
    panel("more_GPRS.png", 110, 32, (176, 96, 0, 255), (150, 80, 0, 255), 6)
    panel("more_GPRSPressed.png", 110, 32, (150, 80, 0, 255), (150, 80, 0, 255), 6)
    # The first-use hint's white texts read on these blues at 5.6 to 1 and more.
    panel("GPRS_hintUp.png", 172, 124, (24, 104, 188, 255), WHITE, 10)
    panel("GPRS_hintDown.png", 73, 85, (24, 104, 188, 255), WHITE, 10)


if __name__ == "__main__":
    main()
