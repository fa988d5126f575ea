#!/usr/bin/env python3
"""Draws the pictures of the mall's gift lists into this folder: the gift picture placeholder,
the fetch-picture button a row shows while pictures are off, and the blue retry button.
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas, WHITE

FRAME = (214, 218, 224, 255)
PAPER = (244, 245, 247, 255)
MOUNTAIN = (190, 196, 204, 255)
SUN = (206, 211, 218, 255)
BLUE_TOP = (86, 150, 222, 255)
BLUE_BOTTOM = (36, 98, 178, 255)


def picture_frame(c, size):
    c.rounded(0, 0, size, size, 8, FRAME)
    c.rounded(3, 3, size - 3, size - 3, 6, PAPER)
    c.circle(size * 0.68, size * 0.32, size * 0.09, SUN)
    # two hills
    for i in range(size * 45 // 100):
        y = size * 78 // 100 - i
        c.rect(size * 18 // 100 + i * 55 // 100, y, size * 62 // 100 - i * 45 // 100, y + 1,
               MOUNTAIN)
    c.rect(size * 12 // 100, size * 78 // 100, size * 88 // 100, size * 84 // 100, MOUNTAIN)


def no_image():
    c = Canvas(100, 100)
    picture_frame(c, 100)
    c.save("rozavuHD_no_image.png")


def no_image_button():
    c = Canvas(100, 100)
    picture_frame(c, 100)
    # a round download mark over the frame
    c.circle(50, 50, 22, BLUE_BOTTOM)
    c.line(50, 38, 50, 58, 4, WHITE)
    c.line(41, 50, 50, 59, 4, WHITE)
    c.line(59, 50, 50, 59, 4, WHITE)
    c.rect(39, 62, 61, 65, WHITE)
    c.save("rozavu_no_image_button.png")


def blue_button():
    c = Canvas(320, 40)
    c.rounded(0, 0, 320, 40, 8, BLUE_BOTTOM)
    # Its white title reads at 5 to 1 and more.
    c.vgradient(2, 2, 318, 38, (30, 110, 196, 255), (22, 92, 170, 255))
    c.save("rozavuHD_button-blue-320.png")


def main():
    no_image()
    no_image_button()
    blue_button()


if __name__ == "__main__":
    main()
