#!/usr/bin/env python3
"""Draws the pictures of the itemised bill into this folder: the panels behind the month row
and the records, the month marker, the row arrow and lines, the access dialog's frame and
buttons, the no-records mark and the pull-up arrow (the back button and the title line are
the query pages' own, drawn by make_query_pictures.py).
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas

GREY_LINE = (214, 218, 224, 255)
GREY_DARK = (110, 116, 124, 255)
WHITE = (255, 255, 255, 255)
BLUE_TOP = (52, 142, 226, 255)
BLUE_BOTTOM = (22, 98, 186, 255)


def panel(name, w, h, radius, border, fill=WHITE):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, radius, border)
    c.rounded(1, 1, w - 1, h - 1, radius - 1, fill)
    c.save(name)


def line(name, w, h, colour=GREY_LINE):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, colour)
    c.save(name)


def chevron(name, w, h, points, colour, width):
    c = Canvas(w, h)
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, width, colour)
    c.save(name)


def blue_button(name, top, bottom):
    c = Canvas(21, 50)
    c.rounded(0, 0, 21, 50, 6, bottom)
    c.vgradient(1, 1, 20, 49, top, bottom)
    c.save(name)


def main():
    # Behind the type list and the records: white with a light edge; it is stretched as a
    # whole across, so it is drawn at the panels' width.
    panel("recipe.png", 480, 24, 2, GREY_LINE)
    line("LoginView_SegmentLine.png", 2, 50)
    line("Pay_segmentLine.png", 10, 1)
    # The selected month: a soft blue pill behind the month's title.
    c = Canvas(53, 39)
    c.rounded(0, 0, 53, 39, 19, (52, 142, 226, 70))
    c.save("circle.png")
    chevron("rightArrow.png", 15, 15, [(4, 2), (11, 7.5), (4, 13)], GREY_DARK, 2.2)
    c = Canvas(15, 30)
    for (x0, y0), (x1, y1) in (((2, 9), (7.5, 3)), ((7.5, 3), (13, 9)), ((7.5, 3), (7.5, 27))):
        c.line(x0, y0, x1, y1, 2, GREY_DARK)
    c.save("upmark.png")
    # The access dialog: a white frame with a band under the title, its buttons.
    c = Canvas(100, 200)
    c.rounded(0, 0, 100, 200, 14, (170, 176, 184, 255))
    c.rounded(2, 2, 98, 198, 12, WHITE)
    c.rect(14, 74, 86, 75, GREY_LINE)
    c.save("more_frame.png")
    panel("more_closeBtn.png", 62, 35, 8, GREY_LINE, (246, 247, 249, 255))
    panel("more_closeBtn_pressed.png", 62, 35, 8, GREY_LINE, (222, 226, 232, 255))
    panel("bt_click_bg.png", 11, 11, 4, GREY_LINE, (246, 247, 249, 255))
    panel("bt_click_bg_pressed.png", 11, 11, 4, GREY_LINE, (222, 226, 232, 255))
    blue_button("button_blue.png", BLUE_TOP, BLUE_BOTTOM)
    blue_button("button_blue_select.png", BLUE_BOTTOM, (14, 72, 146, 255))
    # No records: an exclamation mark in an orange disc.
    c = Canvas(70, 70)
    c.circle(35, 35, 33, (242, 152, 46, 255))
    c.line(35, 16, 35, 42, 7, WHITE)
    c.circle(35, 53, 4.5, WHITE)
    c.save("ico_exclamationPoint.png")


if __name__ == "__main__":
    main()
