#!/usr/bin/env python3
"""Draws the pictures of the real-name registration pages into this folder: the buttons of
the status page and the photo screen, the empty photo slot, and the camera page's buttons
and hint background. Run it again after changing a picture here; the PNG files are kept in
the repository."""
from make_pictures import Canvas


def button(name, w, h, top, bottom, border):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 6, border)
    c.rounded(1, 1, w - 1, h - 1, 5, top)
    c.vgradient(2, h // 2, w - 2, h - 2, top, bottom)
    c.save(name)


def main():
    # Plain and pressed (or disabled) buttons of both pages, stretched at half their size
    # (the small refresh button's pictures are the client's shared ones).
    button("cancelBt.png", 41, 41, (250, 250, 250, 255), (226, 230, 236, 255), (170, 176, 186, 255))
    button("cancelBt_pressed.png", 41, 41, (214, 218, 224, 255), (196, 200, 208, 255),
           (160, 166, 176, 255))
    # The submit button once both pictures are there, and pressed.
    button("bt_login_p9.png", 11, 11, (40, 140, 214, 255), (20, 104, 180, 255), (14, 84, 150, 255))
    button("bt_login_pressed_p9.png", 11, 11, (20, 104, 180, 255), (14, 84, 150, 255),
           (10, 70, 130, 255))

    # An empty photo slot: a dashed frame with a plus in the middle.
    slot = Canvas(290, 182, (244, 246, 249, 255))
    for x in range(0, 290, 12):
        slot.rect(x, 0, min(x + 7, 290), 2, (170, 180, 196, 255))
        slot.rect(x, 180, min(x + 7, 290), 182, (170, 180, 196, 255))
    for y in range(0, 182, 12):
        slot.rect(0, y, 2, min(y + 7, 182), (170, 180, 196, 255))
        slot.rect(288, y, 290, min(y + 7, 182), (170, 180, 196, 255))
    slot.rect(130, 88, 160, 94, (170, 180, 196, 255))
    slot.rect(142, 76, 148, 106, (170, 180, 196, 255))
    slot.save("real_addphoto.png")

    # The camera page: the take and retake buttons (normal and pressed), accept, cancel and
    # the hint's background.
    button("real_paizhao.png", 112, 56, (46, 150, 224, 255), (22, 108, 186, 255), (255, 255, 255, 200))
    button("real_paizhaodianji.png", 112, 56, (22, 108, 186, 255), (14, 84, 150, 255),
           (255, 255, 255, 200))
    button("real_chongpai.png", 112, 56, (240, 150, 50, 255), (210, 110, 20, 255), (255, 255, 255, 200))
    button("real_chongpaidianjizhuangtai.png", 112, 56, (210, 110, 20, 255), (170, 90, 10, 255),
           (255, 255, 255, 200))
    button("real_wancheng.png", 41, 41, (70, 180, 90, 255), (40, 140, 60, 255), (255, 255, 255, 200))
    button("real_quxiao.png", 41, 41, (110, 110, 110, 230), (80, 80, 80, 230), (255, 255, 255, 160))
    hint = Canvas(41, 41)
    hint.rounded(0, 0, 41, 41, 8, (0, 0, 0, 150))
    hint.save("real_wenzitishibeijingkuang.png")


if __name__ == "__main__":
    main()
