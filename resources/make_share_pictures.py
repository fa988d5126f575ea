#!/usr/bin/env python3
"""Draws the share panel's pictures into this folder: the target list's window (stretched with
caps 40), its close button, row arrow and the six target icons, and the compose panel's send
button and text background (stretched with caps 5, 15). PNG files kept in the repository; run
again after changing a picture here. The fallback share picture "sina_showPic.jpg" (and its
PNG form) is drawn by make_pay_pictures.py, which encodes JPEG files."""
from make_pictures import Canvas

WHITE = (255, 255, 255, 255)
FRAME = (236, 240, 245, 255)
LINE = (190, 198, 208, 255)
GREY = (120, 126, 134, 255)


def small_window():
    w, h = 100, 100
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 16, (0, 0, 0, 60))
    c.rounded(4, 4, w - 4, h - 4, 14, LINE)
    c.rounded(5, 5, w - 5, h - 5, 13, FRAME)
    c.save("share_smallWindow.png")


def close_button():
    s = 43
    c = Canvas(s, s)
    c.circle(s / 2, s / 2, 19, (60, 64, 70, 255))
    c.circle(s / 2, s / 2, 16, (90, 96, 104, 255))
    c.line(14, 14, 29, 29, 3, WHITE)
    c.line(29, 14, 14, 29, 3, WHITE)
    c.save("share_close.png")


def arrow():
    c = Canvas(15, 15)
    c.line(4, 2, 10, 7.5, 2, GREY)
    c.line(10, 7.5, 4, 13, 2, GREY)
    c.save("share_arrow.png")


def icon(name, colour, mark):
    s = 44
    c = Canvas(s, s)
    c.rounded(0, 0, s, s, 9, colour)
    if mark == "bird":
        c.circle(22, 22, 11, WHITE)
        c.circle(26, 19, 3, colour)
    elif mark == "eye":
        c.circle(22, 22, 12, WHITE)
        c.circle(22, 22, 5, colour)
    elif mark == "ring":
        c.circle(22, 22, 13, WHITE)
        c.circle(22, 22, 8, colour)
    elif mark == "chat":
        c.circle(18, 20, 10, WHITE)
        c.circle(28, 26, 8, WHITE)
    elif mark == "qr":
        for x0, y0 in ((8, 8), (24, 8), (8, 24)):
            c.rect(x0, y0, x0 + 12, y0 + 12, WHITE)
            c.rect(x0 + 3, y0 + 3, x0 + 9, y0 + 9, colour)
        c.rect(27, 27, 33, 33, WHITE)
    elif mark == "mail":
        c.rect(8, 12, 36, 32, WHITE)
        c.line(8, 12, 22, 23, 2, colour)
        c.line(36, 12, 22, 23, 2, colour)
    c.save(name)


def send_button():
    s = 25
    c = Canvas(s, s)
    c.rounded(0, 0, s, s, 5, (226, 84, 60, 255))
    c.line(6, 13, 11, 18, 3, WHITE)
    c.line(11, 18, 19, 7, 3, WHITE)
    c.save("sina_shareBtn.png")


def text_field():
    w, h = 40, 40
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 5, LINE)
    c.rounded(1, 1, w - 1, h - 1, 4, WHITE)
    c.save("sina_textfield.png")


def main():
    small_window()
    close_button()
    arrow()
    icon("share_qqWeibo.png", (40, 140, 210, 255), "eye")
    icon("share_sina.png", (226, 84, 60, 255), "bird")
    icon("share_weixinfriends.png", (70, 170, 80, 255), "ring")
    icon("share_weixin.png", (70, 170, 80, 255), "chat")
    icon("share_Imention.png", (60, 64, 70, 255), "qr")
    icon("share_Email.png", (230, 160, 40, 255), "mail")
    send_button()
    text_field()


if __name__ == "__main__":
    main()
