#!/usr/bin/env python3
"""Draws the pictures of the client's web pages into this folder (PNG files kept in the
repository; run again after changing a picture here): the service guide's hall button, the
special zone page's close button and the special zone list's icon placeholders.
"rightArrow.png", the list's arrow, is drawn by the "more" section's script."""
from make_pictures import Canvas

WHITE = (255, 255, 255, 255)
BLUE = (20, 112, 200, 255)
BLUE_DARK = (10, 80, 160, 255)
GREY = (150, 156, 166, 255)
GREY_LIGHT = (226, 230, 236, 255)
RED = (214, 62, 52, 255)


def hall_button():
    # A round blue button with a small building: the business-hall search.
    c = Canvas(28, 28)
    c.circle(14, 14, 14, BLUE_DARK)
    c.circle(14, 14, 12.5, BLUE)
    c.line(6, 12, 14, 6, 2, WHITE)
    c.line(14, 6, 22, 12, 2, WHITE)
    c.rect(8, 12, 20, 13, WHITE)
    for x in (9, 13, 17):
        c.rect(x, 14, x + 2, 20, WHITE)
    c.rect(7, 20, 21, 22, WHITE)
    c.save("servicechannelguidehall.png")


def close_button():
    # A round red button with a white cross: closes the special zone's page.
    c = Canvas(28, 28)
    c.circle(14, 14, 14, (170, 40, 34, 255))
    c.circle(14, 14, 12.5, RED)
    c.line(9, 9, 19, 19, 2.6, WHITE)
    c.line(19, 9, 9, 19, 2.6, WHITE)
    c.save("sepcialzonedetailright.png")


def placeholder(name, accent):
    # A light rounded tile with a simple picture sign, shown until an icon is loaded.
    c = Canvas(60, 60)
    c.rounded(0, 0, 60, 60, 6, GREY_LIGHT)
    c.rounded(12, 16, 48, 44, 3, accent)
    c.rounded(14, 18, 46, 42, 2, WHITE)
    c.circle(22, 25, 3, accent)
    c.line(16, 40, 27, 30, 2, accent)
    c.line(27, 30, 33, 36, 2, accent)
    c.line(33, 36, 38, 32, 2, accent)
    c.line(38, 32, 44, 40, 2, accent)
    c.save(name)


def main():
    hall_button()
    close_button()
    placeholder("manage_default.png", GREY)
    placeholder("defaultPic.png", BLUE)


if __name__ == "__main__":
    main()
