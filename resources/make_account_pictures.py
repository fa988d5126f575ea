#!/usr/bin/env python3
"""Draws the pictures of the account pages (monthly bill, payment history, account
information) into this folder: the bill paper, the wide buttons, list stripes and arrows, the
exclamation mark, the month marker, the VIP and regular cards with their logos and dividers.
Run it again after changing a picture here; the PNG files are kept in the repository."""
from make_pictures import Canvas, WHITE

GREY_LINE = (214, 214, 214, 255)
PAPER = (255, 255, 255, 255)
BLUE = (18, 110, 200, 255)
BLUE_DARK = (8, 70, 150, 255)


def paper(name, w, h, fill, edge):
    """A stretchable sheet: rounded rectangle with a one-point edge."""
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 6, edge)
    c.rounded(1, 1, w - 1, h - 1, 5, fill)
    c.save(name)


def wide_button(name, top, bottom):
    c = Canvas(11, 44)
    c.rounded(0, 0, 11, 44, 5, bottom)
    c.vgradient(1, 1, 10, 43, top, bottom)
    c.save(name)


def arrow(name, down):
    c = Canvas(15, 15)
    grey = (150, 150, 150, 255)
    if down:
        c.line(3, 5, 7.5, 10, 2, grey)
        c.line(7.5, 10, 12, 5, 2, grey)
    else:
        c.line(5, 3, 10, 7.5, 2, grey)
        c.line(10, 7.5, 5, 12, 2, grey)
    c.save(name)


def exclamation(name):
    c = Canvas(70, 70)
    c.circle(35, 35, 33, (240, 150, 40, 255))
    c.line(35, 16, 35, 42, 7, WHITE)
    c.circle(35, 53, 4.5, WHITE)
    c.save(name)


def card(name, top, bottom, stripe):
    c = Canvas(384, 225)
    c.rounded(0, 0, 384, 225, 16, bottom)
    c.rounded(3, 3, 381, 120, 14, top)
    c.rect(2, 150, 382, 160, stripe)
    for i in range(6):
        c.circle(330 + i * 3, 40, 26 - i * 3, (255, 255, 255, 22))
    c.save(name)


def card_logo(name, colour):
    c = Canvas(121, 36)
    c.rounded(0, 0, 121, 36, 8, colour)
    c.rounded(4, 4, 40, 32, 6, (255, 255, 255, 200))
    for i in range(3):
        c.rounded(48, 8 + i * 8, 112 - i * 14, 12 + i * 8, 2, (255, 255, 255, 210))
    c.save(name)


def brand_logo(name, colour):
    c = Canvas(90, 90)
    c.circle(45, 45, 43, colour)
    c.circle(45, 45, 30, (255, 255, 255, 235), ring=6)
    c.rounded(38, 24, 52, 66, 4, (255, 255, 255, 235))
    c.save(name)


def divider(name, w, h, colour):
    c = Canvas(w, h)
    c.line(4, h / 2, w - 4, h / 2, 1.5, colour)
    c.circle(w / 2, h / 2, 4, colour)
    c.save(name)


def main():
    paper("recipe.png", 485, 41, PAPER, GREY_LINE)
    wide_button("LoginView_LoginBtn.png", (46, 140, 225, 255), BLUE_DARK)
    wide_button("LoginView_LoginBtnPressed.png", (20, 95, 175, 255), (5, 50, 115, 255))
    c = Canvas(8, 8, (244, 246, 249, 255))
    c.save("alt_line_bg.png")
    arrow("arrow_down_zd.png", True)
    arrow("grid_upArrow_bill.png", False)
    exclamation("ico_exclamationPoint.png")
    c = Canvas(44, 44)
    c.circle(22, 22, 20, (18, 110, 200, 14))
    c.circle(22, 22, 20, BLUE, ring=2.5)
    c.save("bill_month_circle.png")
    paper("VIP_bg_view.png", 474, 41, (253, 246, 232, 255), (222, 200, 160, 255))
    card("vip_goldCard_bg.png", (246, 214, 130, 255), (205, 158, 60, 255), (255, 240, 200, 120))
    card("vip_silverCard_bg.png", (236, 238, 242, 255), (170, 176, 186, 255), (255, 255, 255, 120))
    card("vip_diamondCard_bg.png", (120, 150, 210, 255), (40, 60, 120, 255), (200, 220, 255, 110))
    card_logo("vip_goldCard_logo.png", (150, 105, 30, 255))
    card_logo("vip_silverCard_logo.png", (110, 116, 128, 255))
    card_logo("vip_diamondCard_logo.png", (30, 45, 100, 255))
    divider("vip_divider_bg.png", 290, 25, (190, 150, 90, 255))
    paper("regular_bgImgView.png", 474, 41, PAPER, GREY_LINE)
    c = Canvas(122, 109)
    c.rounded(0, 0, 122, 109, 10, GREY_LINE)
    c.rounded(2, 2, 120, 107, 9, (248, 249, 251, 255))
    c.save("regular_head_bgImgView.png")
    brand_logo("acc_hexton.png", (25, 90, 170, 255))
    brand_logo("acc_quadroadpass.png", (40, 150, 90, 255))
    brand_logo("acc_pulsa.png", (220, 90, 40, 255))
    brand_logo("acc_other_logo_large.png", (120, 120, 130, 255))
    divider("regular_divider_bg.png", 330, 29, (200, 200, 205, 255))


if __name__ == "__main__":
    main()
