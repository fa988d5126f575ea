#!/usr/bin/env python3
"""Draws the pictures of the itemised bill into this folder: the month marker, the divider
between two years, the row arrow and line, the access dialog's frame and buttons and the
pull-up arrow. The back button, the title line, the panel behind the lists and the
no-records mark are shared with the other query pages (make_query_pictures.py,
make_account_pictures.py).
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas

GREY_LINE = (214, 218, 224, 255)
GREY_DARK = (110, 116, 124, 255)
WHITE = (255, 255, 255, 255)
BLUE_TOP = (52, 142, 226, 255)
BLUE_BOTTOM = (22, 98, 186, 255)
BUTTON_BLUE = (32, 118, 206, 255)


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
    # Pressed, the code button's grey 0.4 title still reads at 4.8 to 1.
    panel("bt_click_bg_pressed.png", 11, 11, 4, GREY_LINE, (232, 235, 240, 255))
    # One blue without a gradient: the lottery's prize page titles these buttons in white and
    # in black, and both read on it at 4.5 to 1, pressed too (a deeper, purer blue of the same
    # lightness: black 4.6 to 1, white 4.57 to 1).
    blue_button("button_blue.png", BUTTON_BLUE, BUTTON_BLUE)
    blue_button("button_blue_select.png", (0, 122, 198, 255), (0, 122, 198, 255))

if __name__ == "__main__":
    main()
