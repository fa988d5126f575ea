#!/usr/bin/env python3
"""Draws the pictures of the recharge page, the service catalogue and a few shared views into
this folder: the quick-amount buttons (normal and chosen), the number-choice radio buttons,
the catalogue's product buttons and its default pictures, the news default logo, the login
card, the share panel's default picture, the upload placeholder and the "more" arrow. JPEG
files go through cjpeg (libjpeg-turbo-progs). Run it again after changing a picture here."""
from make_pictures import Canvas
from make_query_pictures import save_jpeg

WHITE = (255, 255, 255, 255)
BLUE = (26, 120, 186, 255)
DARK_BLUE = (16, 84, 150, 255)
EDGE = (186, 192, 202, 255)
GREY = (150, 156, 164, 255)


def framed(w, h, fill, edge, r=6, bottom=None):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, edge)
    c.rounded(1, 1, w - 1, h - 1, r - 1, fill)
    if bottom:
        c.vgradient(2, h // 2, w - 2, h - 2, fill, bottom)
    return c


def placeholder(w, h, top, bottom, mark):
    """A soft background with a simple picture sign in the middle."""
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, top, bottom)
    s = min(w, h) // 4
    x0, y0 = w // 2 - s, h // 2 - s * 3 // 4
    c.rounded(x0, y0, x0 + 2 * s, y0 + s * 3 // 2, max(2, s // 8), mark)
    c.rounded(x0 + 3, y0 + 3, x0 + 2 * s - 3, y0 + s * 3 // 2 - 3, max(2, s // 8), bottom)
    c.circle(x0 + s * 0.55, y0 + s * 0.5, s * 0.18, mark)
    c.line(x0 + s * 0.3, y0 + s * 1.25, x0 + s * 0.9, y0 + s * 0.7, max(2, s / 8), mark)
    c.line(x0 + s * 0.9, y0 + s * 0.7, x0 + s * 1.7, y0 + s * 1.25, max(2, s / 8), mark)
    return c


def main():
    # Quick amounts: a light frame, and the chosen one in blue with a tick corner.
    framed(120, 44, (250, 251, 252, 255), EDGE, bottom=(234, 237, 241, 255)).save("Pay_Amount.png")
    chosen = framed(120, 44, (232, 243, 252, 255), BLUE)
    chosen.rounded(1, 1, 119, 43, 5, (232, 243, 252, 255))
    for i in range(2):
        chosen.rounded(i, i, 120 - i, 44 - i, 6 - i, (26, 120, 186, 0))
    for x in range(120):
        for y in (0, 1, 42, 43):
            chosen.px[y * 120 + x] = list(BLUE)
    for y in range(44):
        for x in (0, 1, 118, 119):
            chosen.px[y * 120 + x] = list(BLUE)
    chosen.rect(96, 28, 118, 42, BLUE)
    chosen.line(100, 35, 105, 39, 2, WHITE)
    chosen.line(105, 39, 113, 31, 2, WHITE)
    chosen.save("Pay_Amout_Pressed.png")

    # Number choice.
    off = Canvas(22, 22)
    off.circle(11, 11, 10, GREY, ring=2)
    off.save("radio.png")
    on = Canvas(22, 22)
    on.circle(11, 11, 10, BLUE, ring=2)
    on.circle(11, 11, 5, BLUE)
    on.save("radio_selected.png")

    # Catalogue product buttons (stretched with caps of half their size) and its default
    # pictures. The chosen product's button keeps a light field under the buttons' grey title
    # (4.5:1 at its darkest) and shows the choice by a two-point blue edge.
    framed(40, 45, (248, 249, 251, 255), EDGE, bottom=(230, 234, 239, 255)).save("packageBtn.png")
    chosen = framed(40, 45, BLUE, BLUE)
    chosen.rounded(2, 2, 38, 43, 4, (238, 246, 253, 255))
    chosen.vgradient(3, 22, 37, 42, (238, 246, 253, 255), (226, 239, 251, 255))
    chosen.save("packageBtnPressed.png")
    save_jpeg(placeholder(742, 672, (246, 248, 251, 255), (226, 231, 238, 255), (180, 188, 200, 255)),
              "bussniess_default.jpg")
    save_jpeg(placeholder(742, 925, (246, 248, 251, 255), (226, 231, 238, 255), (180, 188, 200, 255)),
              "bussniess_default_vertical.jpg")
    save_jpeg(placeholder(140, 100, (240, 243, 247, 255), (222, 228, 236, 255), (170, 178, 190, 255)),
              "news_defaultLogo.jpg")

    # The login page's card behind its fields.
    card = Canvas(529, 355)
    card.rounded(0, 0, 529, 355, 10, (200, 206, 214, 255))
    card.rounded(1, 1, 528, 354, 9, (252, 253, 254, 255))
    card.vgradient(2, 2, 527, 60, (240, 245, 250, 255), (252, 253, 254, 255))
    card.save("LoginView_Background.png")

    # The share panel's default picture (both forms), the upload placeholder.
    share = placeholder(300, 200, (236, 243, 250, 255), (210, 224, 240, 255), (120, 150, 190, 255))
    share.save("sina_showPic.png")
    save_jpeg(share, "sina_showPic.jpg")
    up = placeholder(120, 120, (244, 246, 248, 255), (230, 233, 237, 255), GREY)
    up.line(60, 92, 60, 70, 4, BLUE)
    up.line(52, 78, 60, 70, 4, BLUE)
    up.line(68, 78, 60, 70, 4, BLUE)
    up.save("uploadimage.png")

    # The "more" arrow pointing down.
    arrow = Canvas(24, 16)
    arrow.line(4, 4, 12, 12, 2.5, GREY)
    arrow.line(12, 12, 20, 4, 2.5, GREY)
    arrow.save("more_downArrow.png")


if __name__ == "__main__":
    main()
