#!/usr/bin/env python3
"""Draws the pictures of the lottery, the prize pages and the give-a-prize dialog into this
folder (PNG files kept in the repository; run again after changing a picture here)."""
import math

from make_pictures import Canvas

WHITE = (255, 255, 255, 255)
RED = (214, 48, 49, 255)
RED_DARK = (160, 28, 30, 255)
GOLD = (250, 196, 60, 255)
GOLD_DARK = (214, 150, 20, 255)
GREY = (150, 156, 164, 255)
GREY_LIGHT = (222, 224, 228, 255)
GREY_DARK = (120, 124, 130, 255)
BLUE = (20, 112, 200, 255)
BLUE_DARK = (10, 80, 160, 255)


def wheel(c, cx, cy, r, colours):
    """A prize wheel: coloured sectors in a gold rim."""
    c.circle(cx, cy, r + 6, GOLD_DARK)
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d > r:
                continue
            a = (math.atan2(y + 0.5 - cy, x + 0.5 - cx) + math.pi) / (2 * math.pi)
            c.blend(x, y, colours[int(a * len(colours)) % len(colours)], min(1.0, r - d + 0.5))
    for i in range(len(colours)):
        a = i * 2 * math.pi / len(colours)
        c.line(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), 1.5, WHITE)


def lottery_default():
    c = Canvas(160, 180)
    wheel(c, 80, 80, 66, [RED, GOLD, (240, 120, 40, 255), GOLD])
    c.circle(80, 80, 22, RED_DARK)
    c.circle(80, 80, 18, GOLD)
    # The pointer at the top and a "press" plate below the wheel.
    c.line(80, 8, 80, 40, 6, RED_DARK)
    c.rounded(40, 154, 120, 178, 10, RED)
    c.rounded(44, 158, 116, 174, 8, GOLD)
    c.save("lotterydefault.png")


def lottery_after():
    c = Canvas(240, 260)
    wheel(c, 120, 120, 96, [GREY, GREY_LIGHT, GREY, GREY_LIGHT])
    c.circle(120, 120, 30, GREY_DARK)
    # A gift box in the middle: the draw is made.
    c.rounded(96, 112, 144, 148, 4, RED)
    c.rect(116, 112, 124, 148, GOLD)
    c.rect(92, 104, 148, 114, RED_DARK)
    c.line(120, 104, 106, 92, 4, GOLD)
    c.line(120, 104, 134, 92, 4, GOLD)
    c.rounded(70, 232, 170, 256, 10, GREY_DARK)
    c.save("lotteryafter.png")


def lottery_info():
    c = Canvas(320, 40)
    c.rounded(0, 4, 320, 36, 16, (255, 243, 214, 255))
    # An upward arrow pointing at the draw button, and three dots of the hint.
    c.line(30, 30, 30, 12, 4, RED)
    c.line(30, 10, 22, 19, 4, RED)
    c.line(30, 10, 38, 19, 4, RED)
    for i in range(3):
        c.circle(150 + i * 20, 20, 5, GOLD_DARK)
    c.save("lotteryinfo.png")


def lottery_refresh():
    c = Canvas(30, 30)
    c.circle(15, 15, 11, BLUE, ring=3)
    c.rect(15, 2, 28, 15, (0, 0, 0, 0))
    c.px = [p if not (15 <= i % 30 < 28 and 2 <= i // 30 < 14) else [0, 0, 0, 0]
            for i, p in enumerate(c.px)]
    c.line(15, 5, 22, 5, 3, BLUE)
    c.line(22, 5, 18, 1, 3, BLUE)
    c.line(22, 5, 18, 9, 3, BLUE)
    c.save("lotteryrefresh.png")


def share(name, colour):
    c = Canvas(35, 30)
    c.circle(9, 15, 5, colour)
    c.circle(26, 7, 5, colour)
    c.circle(26, 23, 5, colour)
    c.line(9, 15, 26, 7, 2.5, colour)
    c.line(9, 15, 26, 23, 2.5, colour)
    c.save(name)


def button_grey():
    c = Canvas(30, 51)
    c.rounded(0, 0, 30, 51, 6, GREY_DARK)
    c.vgradient(1, 1, 29, 50, (236, 237, 240, 255), (196, 199, 204, 255))
    c.save("button_grey.png")


def address_book():
    c = Canvas(40, 40)
    c.rounded(4, 2, 36, 38, 4, BLUE_DARK)
    c.rounded(6, 4, 34, 36, 3, BLUE)
    c.circle(20, 16, 6, WHITE)
    c.rounded(11, 24, 29, 32, 4, WHITE)
    for y in (8, 18, 28):
        c.rect(2, y, 6, y + 3, GREY_DARK)
    c.save("addressBook.png")


def main():
    lottery_default()
    lottery_after()
    lottery_info()
    lottery_refresh()
    share("share.png", GREY_DARK)
    share("shareselect.png", BLUE)
    button_grey()
    address_book()


if __name__ == "__main__":
    main()
