#!/usr/bin/env python3
"""Draws the pictures of the "more" section, the settings and password pages, the message
centre and the client's alert and list skin into this folder (PNG files kept in the
repository; run again after changing a picture here)."""
from make_pictures import Canvas

WHITE = (255, 255, 255, 255)
BLUE = (20, 112, 200, 255)
BLUE_DARK = (10, 80, 160, 255)
GREY_LINE = (200, 206, 214, 255)
CELL = (250, 251, 253, 255)
CELL_SEL = (206, 224, 246, 255)


def framed(name, w, h, fill, border, r):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, r, border)
    c.rounded(1, 1, w - 1, h - 1, max(r - 1, 0), fill)
    c.save(name)


def cell(name, w, h, fill, top_round, bottom_round):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, GREY_LINE)
    c.rect(1, 1 if top_round else 0, w - 1, h - 1, fill)
    if top_round or bottom_round:
        # Rounded corners are cut by blending the outer pixels away.
        for (x0, y0) in ([(0, 0), (w - 7, 0)] if top_round else []) + \
                        ([(0, h - 7), (w - 7, h - 7)] if bottom_round else []):
            for y in range(y0, y0 + 7):
                for x in range(x0, x0 + 7):
                    cx = 7 if x0 == 0 else w - 7
                    cy = 7 if y0 == 0 else h - 7
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > 49:
                        c.px[y * w + x] = [0, 0, 0, 0]
    c.save(name)


def button(name, w, h, top, bottom):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 6, bottom)
    c.vgradient(1, 1, w - 1, h - 1, top, bottom)
    c.save(name)


def icon(name, colour, glyph, size=25):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, 5, colour)
    s = size
    if glyph == "key":
        c.circle(s * 0.35, s * 0.4, s * 0.18, WHITE, ring=s * 0.07)
        c.line(s * 0.48, s * 0.52, s * 0.78, s * 0.82, 2.5, WHITE)
    elif glyph == "gear":
        c.circle(s / 2, s / 2, s * 0.3, WHITE, ring=s * 0.1)
    elif glyph == "star":
        c.line(s * 0.5, s * 0.2, s * 0.3, s * 0.8, 2.5, WHITE)
        c.line(s * 0.5, s * 0.2, s * 0.7, s * 0.8, 2.5, WHITE)
        c.line(s * 0.22, s * 0.42, s * 0.78, s * 0.42, 2.5, WHITE)
    elif glyph == "bubble":
        c.rounded(int(s * 0.2), int(s * 0.25), int(s * 0.8), int(s * 0.65), 4, WHITE)
        c.line(s * 0.35, s * 0.6, s * 0.3, s * 0.8, 2.5, WHITE)
    elif glyph == "share":
        for (x, y) in ((0.3, 0.5), (0.7, 0.28), (0.7, 0.72)):
            c.circle(s * x, s * y, s * 0.1, WHITE)
        c.line(s * 0.3, s * 0.5, s * 0.7, s * 0.28, 2, WHITE)
        c.line(s * 0.3, s * 0.5, s * 0.7, s * 0.72, 2, WHITE)
    elif glyph == "info":
        c.circle(s * 0.5, s * 0.28, s * 0.08, WHITE)
        c.line(s * 0.5, s * 0.45, s * 0.5, s * 0.78, 3, WHITE)
    elif glyph == "question":
        c.circle(s * 0.5, s * 0.4, s * 0.18, WHITE, ring=s * 0.08)
        c.circle(s * 0.5, s * 0.8, s * 0.06, WHITE)
    elif glyph == "new":
        c.rect(int(s * 0.25), int(s * 0.25), int(s * 0.75), int(s * 0.75), WHITE)
        c.rect(int(s * 0.33), int(s * 0.33), int(s * 0.67), int(s * 0.67), colour)
    elif glyph == "down":
        c.line(s * 0.5, s * 0.2, s * 0.5, s * 0.75, 3, WHITE)
        c.line(s * 0.3, s * 0.55, s * 0.5, s * 0.78, 3, WHITE)
        c.line(s * 0.7, s * 0.55, s * 0.5, s * 0.78, 3, WHITE)
    elif glyph == "phone":
        c.rounded(int(s * 0.34), int(s * 0.18), int(s * 0.66), int(s * 0.82), 3, WHITE)
        c.rect(int(s * 0.4), int(s * 0.28), int(s * 0.6), int(s * 0.62), colour)
    elif glyph == "mail":
        c.rect(int(s * 0.2), int(s * 0.3), int(s * 0.8), int(s * 0.7), WHITE)
        c.line(s * 0.2, s * 0.3, s * 0.5, s * 0.52, 2, colour)
        c.line(s * 0.8, s * 0.3, s * 0.5, s * 0.52, 2, colour)
    elif glyph == "map":
        c.circle(s * 0.5, s * 0.4, s * 0.2, WHITE, ring=s * 0.08)
        c.line(s * 0.5, s * 0.6, s * 0.5, s * 0.85, 3, WHITE)
    c.save(name)


def arrow(name, down=False):
    c = Canvas(15, 15)
    grey = (150, 156, 166, 255)
    if down:
        c.line(3, 5, 7.5, 10, 2, grey)
        c.line(12, 5, 7.5, 10, 2, grey)
    else:
        c.line(5, 3, 10, 7.5, 2, grey)
        c.line(5, 12, 10, 7.5, 2, grey)
    c.save(name)


def guide_page(n, top, bottom, title_bars):
    """A page of the new-version guide: a gradient with white text-like bars and a device
    outline. The decoder reads pictures by their signature, so the PNG data keeps the
    ".jpg" name the guide looks for."""
    c = Canvas(1024, 768)
    c.vgradient(0, 0, 1024, 768, top, bottom)
    for i, w in enumerate(title_bars):
        c.rounded(112, 150 + i * 46, 112 + w, 176 + i * 46, 8, (255, 255, 255, 230))
    c.rounded(640, 160, 900, 560, 28, (255, 255, 255, 255))
    c.rect(662, 200, 878, 520, top)
    c.circle(770, 540, 10, bottom)
    for k in range(n):
        c.circle(470 + k * 40, 700, 9, (255, 255, 255, 255))
    c.save("newer%d.jpg" % n)


def main():
    framed("inputPic.png", 21, 21, WHITE, (170, 178, 190, 255), 5)
    button("alert_confirm.png", 21, 43, (40, 140, 225, 255), BLUE_DARK)
    button("alert_confirm_pressed.png", 21, 43, BLUE_DARK, (6, 60, 130, 255))
    button("alert_cancel.png", 21, 43, (250, 250, 252, 255), (214, 218, 224, 255))
    button("alert_cancel_pressed.png", 21, 43, (214, 218, 224, 255), (190, 194, 200, 255))
    for suffix, fill in (("", CELL), ("_select", CELL_SEL)):
        cell("more_cell_whole%s.png" % suffix, 17, 27, fill, True, True)
        cell("more_cell_top%s.png" % suffix, 17, 27, fill, True, False)
        cell("more_cell_middle%s.png" % suffix, 7, 44, fill, False, False)
        cell("more_cell_bottom%s.png" % suffix, 17, 27, fill, False, True)
    seg = Canvas(320, 1, GREY_LINE)
    seg.save("segmentLine.png")
    framed("more_frame.png", 80, 182, (242, 245, 249, 255), (120, 130, 145, 255), 14)
    button("more_closeBtn.png", 62, 35, (252, 252, 253, 255), (218, 222, 228, 255))
    # Pressed, the sheets' grey 0.4 titles ("关闭", the feedback form's buttons) still read at
    # 4.7 to 1 on its darkest row.
    button("more_closeBtn_pressed.png", 62, 35, (240, 242, 245, 255), (230, 233, 238, 255))
    button("LoginView_LoginBtn.png", 11, 45, (40, 140, 225, 255), BLUE_DARK)
    button("LoginView_LoginBtnPressed.png", 11, 45, BLUE_DARK, (6, 60, 130, 255))
    arrow("rightArrow.png")
    arrow("grid_downArrowhead.png", down=True)
    red = Canvas(24, 20)
    red.rounded(0, 0, 24, 20, 10, (222, 40, 40, 255))
    red.save("red_bg_img.png")
    dot = Canvas(16, 16)
    dot.circle(8, 8, 6, (222, 40, 40, 255))
    dot.save("messageUnreadPoint.png")
    excl = Canvas(70, 70)
    excl.circle(35, 35, 33, (170, 178, 190, 255))
    excl.line(35, 16, 35, 42, 7, WHITE)
    excl.circle(35, 54, 4.5, WHITE)
    excl.save("ico_exclamationPoint.png")
    bar = Canvas(532, 50)
    bar.vgradient(0, 0, 532, 50, (236, 240, 246, 255), (206, 214, 226, 255))
    bar.save("areaTitleBar.png")
    logo = Canvas(120, 120)
    logo.rounded(0, 0, 120, 120, 24, BLUE)
    logo.circle(60, 60, 36, WHITE, ring=6)
    logo.rounded(48, 38, 72, 82, 6, WHITE)
    logo.save("AboutUs_logo.png")
    # The search field and its drop-down window (a transparent band with a pointer on top,
    # so that the window hangs below the field).
    framed("search_textField.png", 31, 21, WHITE, (180, 190, 204, 255), 10)
    win = Canvas(161, 91)
    win.rounded(0, 14, 161, 91, 8, (170, 178, 190, 255))
    win.rounded(1, 15, 160, 90, 7, WHITE)
    for y in range(4, 16):
        half = (y - 4) * 0.8
        for x in range(int(60 - half), int(60 + half) + 1):
            win.blend(x, y, WHITE)
    win.save("search_resultWindow.png")
    tri = Canvas(13, 8)
    for y in range(8):
        for x in range(y // 1, 13 - y):
            tri.blend(x, y, (110, 118, 130, 255))
    tri.save("search_ triangle.png")
    # A code-like picture for the download page (modules from a fixed pattern).
    qr = Canvas(234, 234, WHITE)
    seed = 12345
    for my in range(26):
        for mx in range(26):
            seed = (seed * 1103515245 + 12345) & 0x7fffffff
            finder = any(fx <= mx < fx + 7 and fy <= my < fy + 7
                         for fx, fy in ((0, 0), (19, 0), (0, 19)))
            on = (seed >> 16) & 1
            if finder:
                fx = 0 if mx < 7 else 19
                fy = 0 if my < 7 else 19
                d = max(abs(mx - fx - 3), abs(my - fy - 3))
                on = d != 2
            if on:
                qr.rect(13 + mx * 8, 13 + my * 8, 21 + mx * 8, 21 + my * 8, (20, 20, 20, 255))
    qr.save("dimension_code.png")
    guide_page(1, (28, 120, 210, 255), (10, 70, 150, 255), (380, 300, 260))
    guide_page(2, (40, 160, 120, 255), (12, 100, 80, 255), (340, 280, 300))
    guide_page(3, (230, 120, 40, 255), (170, 70, 20, 255), (400, 260, 220))
    button("try.png", 200, 56, (255, 255, 255, 255), (226, 232, 240, 255))
    button("try_pressed.png", 200, 56, (226, 232, 240, 255), (200, 208, 218, 255))
    for name, colour, glyph in (
            ("grid_ico_changePwd.png", (232, 120, 40, 255), "key"),
            ("grid_ico_setting.png", (100, 110, 130, 255), "gear"),
            ("grid_ico_pengfen.png", (240, 170, 20, 255), "star"),
            ("grid_ico_opinion.png", (60, 170, 90, 255), "bubble"),
            ("grid_ico_shareApp.png", (40, 150, 210, 255), "share"),
            ("grid_ico_aboutUs.png", BLUE, "info"),
            ("grid_ico_question.png", (150, 90, 200, 255), "question"),
            ("grid_ico_introNewVersion.png", (220, 70, 90, 255), "new"),
            ("grid_ico_findNewVersion.png", (30, 160, 160, 255), "down"),
            ("grid_icon_call40517.png", (60, 170, 90, 255), "phone"),
            ("messagecenterIcon.png", (232, 120, 40, 255), "mail"),
            ("servicechannelguide.png", BLUE, "map")):
        icon(name, colour, glyph)


if __name__ == "__main__":
    main()
