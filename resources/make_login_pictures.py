#!/usr/bin/env python3
"""Draws the pictures of the side panel, the section container and the login page: the
section icons and the highlighted section bar, the login and switch-account marks, the
brand avatars, the points units, the refresh and VIP marks, the login page's switches and
logo, and the content pane's background. Run it again after changing a picture here; the
PNG files are kept in the repository.

The side panel is dark (make_pictures.PANEL): its marks are drawn light, and the highlighted
section's bar is a blue on which the panel's white titles read at 6 to 1."""
import math

from make_pictures import Canvas, mark

BLUE = (18, 131, 233, 255)
WHITE = (255, 255, 255, 255)
GOLD = (230, 170, 40, 255)
# The marks on the side panel, and the login mark while pressed.
INK = (236, 242, 250, 255)
PRESSED = (120, 190, 255, 255)
# The highlighted section's bar and its edge.
CARD = (18, 96, 184, 255)
CARD_EDGE = (110, 180, 250, 255)


def house(c):
    for y in range(3, 13):
        half = (y - 3) * 1.1
        for x in range(int(13 - half), int(13 + half) + 1):
            c.blend(x, y, INK)
    c.rect(6, 12, 20, 23, INK)
    c.erase(11, 16, 15, 23)


def magnifier(c):
    c.circle(11, 11, 8, INK, ring=2.5)
    c.line(16.5, 16.5, 23, 23, 3.2, INK)


def manage(c):
    for i, y in enumerate((6, 13, 20)):
        c.circle(5, y, 2, INK)
        c.line(10, y, 23, y, 2.6, INK)


def charge(c):
    c.rounded(2, 5, 24, 21, 3, INK)
    c.erase(2, 9, 24, 12)
    c.erase(15, 15, 21, 18)


def star(c, cx=13, cy=13, r=11, colour=INK):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    for y in range(c.h):
        for x in range(c.w):
            px, py, inside = x + 0.5, y + 0.5, False
            for i in range(10):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % 10]
                if (y0 > py) != (y1 > py) and px < (x1 - x0) * (py - y0) / (y1 - y0) + x0:
                    inside = not inside
            if inside:
                c.blend(x, y, colour)


def dots(c):
    for x in (5, 13, 21):
        c.circle(x, 13, 2.6, INK)


def person(c, s, colour):
    c.circle(s / 2, s * 0.36, s * 0.2, colour)
    c.rounded(int(s * 0.2), int(s * 0.6), int(s * 0.8), int(s * 0.95), int(s * 0.15), colour)


def main():
    for name, draw in (("ico_firstpage.png", house), ("ico_query.png", magnifier),
                       ("ico_manage.png", manage), ("ico_charge.png", charge),
                       ("ico_jifen.png", star), ("ico_more.png", dots)):
        c = Canvas(26, 26)
        draw(c)
        c.save(name)

    bar = Canvas(250, 46)
    bar.rect(0, 0, 250, 46, CARD)
    bar.rect(0, 0, 5, 46, CARD_EDGE)
    bar.save("cardSelected.png")

    for name, colour in (("ico_login.png", INK), ("ico_loginpressed.png", PRESSED),
                         ("ico_switchlogin.png", INK), ("ico_switchloginpressed.png", PRESSED)):
        c = Canvas(22, 22)
        person(c, 22, colour)
        if "switch" in name:
            c.line(15, 4, 20, 4, 1.6, colour)
            c.line(18, 2, 20, 4, 1.6, colour)
        c.save(name)

    for name, colour in (("avatar_pulsa.png", (240, 120, 40, 255)),
                         ("avatar_fourway.png", (60, 170, 90, 255)),
                         ("avatar_stellar.png", (40, 110, 200, 255)),
                         ("other_logo.png", (130, 140, 155, 255))):
        c = Canvas(56, 56)
        c.circle(28, 28, 27, colour)
        c.circle(28, 22, 10, WHITE)
        c.rounded(13, 35, 43, 52, 8, WHITE)
        c.save(name)

    for name, colour in (("score_fen.png", GOLD), ("score_unit.png", (240, 120, 40, 255))):
        c = Canvas(16, 16)
        c.circle(8, 8, 7, colour)
        c.circle(8, 8, 4, WHITE, ring=1.4)
        c.save(name)

    refresh = Canvas(22, 22)
    refresh.circle(11, 11, 8, INK, ring=2.2)
    refresh.erase(11, 0, 22, 9)
    for y in range(2, 9):  # the arrow head
        for x in range(13 + (y - 2) // 2, 20 - (y - 2) // 2):
            refresh.blend(x, y, INK)
    refresh.save("ico_refresh.png")

    vip = Canvas(30, 20)
    vip.rounded(0, 0, 30, 20, 5, GOLD)
    star(vip, 15, 10, 7, WHITE)
    vip.save("ico_vip.png")

    off = Canvas(24, 24)
    off.rounded(1, 1, 23, 23, 4, (150, 150, 150, 255))
    off.rounded(3, 3, 21, 21, 3, WHITE)
    off.save("LoginView_ MultipleBtn.png")
    on = Canvas(24, 24)
    on.rounded(1, 1, 23, 23, 4, (0, 102, 204, 255))
    on.line(6, 12, 10.5, 17, 2.6, WHITE)
    on.line(10.5, 17, 18, 7, 2.6, WHITE)
    on.save("LoginView_ MultipleBtnPressed.png")

    logo = Canvas(125, 140)
    logo.rounded(12, 20, 113, 121, 22, BLUE)
    mark(logo, 62.5, 70.5, 34)
    logo.save("LoginView_logo.png")
    # "BackgroundImg_Big.jpg" is drawn by make_query_pictures.py.


if __name__ == "__main__":
    main()
