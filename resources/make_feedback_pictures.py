#!/usr/bin/env python3
"""Draws the pictures of the feedback form and the feedback history into this folder: the
two speech bubbles, the two portraits, the rating stars, the type drop-down button, the input
box and the placeholder of a message's picture (PNG files kept in the repository; run again
after changing a picture here). The chooser's title bar "areaTitleBar.png" is drawn by
make_more_pictures.py."""
import math

from make_pictures import Canvas

WHITE = (255, 255, 255, 255)
GREY_LINE = (196, 202, 210, 255)
GREY_TEXT = (120, 126, 134, 255)
BLUE = (20, 112, 200, 255)
QUESTION = (214, 234, 252, 255)
QUESTION_LINE = (140, 186, 228, 255)
ANSWER = (250, 250, 250, 255)
ANSWER_LINE = (200, 204, 210, 255)


def polygon(c, points, colour):
    """Fills a polygon with four samples per pixel for soft edges."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for y in range(int(min(ys)), int(max(ys)) + 1):
        for x in range(int(min(xs)), int(max(xs)) + 1):
            inside = 0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                px, py = x + sx, y + sy
                odd = False
                j = len(points) - 1
                for i in range(len(points)):
                    xi, yi = points[i]
                    xj, yj = points[j]
                    if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                        odd = not odd
                    j = i
                inside += odd
            c.blend(x, y, colour, inside / 4)


def bubble(name, fill, line, tail_right):
    """A speech bubble 46 x 60 whose tail sits in its top cap (stretched with caps 15 and
    30: the left 15 and top 30 pixels stay, one column and row stretch)."""
    w, h = 46, 60
    c = Canvas(w, h)
    body_x0, body_x1 = (0, w - 8) if tail_right else (8, w)
    c.rounded(body_x0, 0, body_x1, h, 10, line)
    c.rounded(body_x0 + 1, 1, body_x1 - 1, h - 1, 9, fill)
    if tail_right:
        polygon(c, [(w - 9, 12), (w, 18), (w - 9, 24)], line)
        polygon(c, [(w - 10, 13), (w - 2, 18), (w - 10, 23)], fill)
    else:
        polygon(c, [(9, 12), (0, 18), (9, 24)], line)
        polygon(c, [(10, 13), (2, 18), (10, 23)], fill)
    c.save(name)


def portrait(name, background, figure):
    s = 80
    c = Canvas(s, s)
    c.rounded(0, 0, s, s, 10, background)
    c.circle(s / 2, s * 0.38, s * 0.18, figure)
    c.rounded(int(s * 0.2), int(s * 0.6), int(s * 0.8), int(s * 0.98), int(s * 0.18), figure)
    c.save(name)


def star(name, fill, line):
    s = 30
    c = Canvas(s, s)
    points = []
    for k in range(10):
        r = s * 0.48 if k % 2 == 0 else s * 0.2
        a = -math.pi / 2 + k * math.pi / 5
        points.append((s / 2 + r * math.cos(a), s / 2 + 1 + r * math.sin(a)))
    polygon(c, points, line)
    inner = [(s / 2 + (x - s / 2) * 0.82, s / 2 + 1 + (y - s / 2 - 1) * 0.82) for x, y in points]
    polygon(c, inner, fill)
    c.save(name)


def drop_down(name, top, bottom):
    """The type chooser's button: left cap 100 stays, the arrow sits in the right cap."""
    w, h = 140, 34
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 5, GREY_LINE)
    c.vgradient(1, 1, w - 1, h - 1, top, bottom)
    c.rect(w - 34, 5, w - 33, h - 5, GREY_LINE)
    polygon(c, [(w - 24, 13), (w - 10, 13), (w - 17, 22)], GREY_TEXT)
    c.save(name)


def input_box(name):
    w, h = 21, 21
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 4, GREY_LINE)
    c.rounded(1, 1, w - 1, h - 1, 3, WHITE)
    c.save(name)


def default_picture(name):
    w, h = 95, 70
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (236, 239, 243, 255))
    c.rect(0, 0, w, 1, GREY_LINE)
    c.rect(0, h - 1, w, h, GREY_LINE)
    c.rect(0, 0, 1, h, GREY_LINE)
    c.rect(w - 1, 0, w, h, GREY_LINE)
    polygon(c, [(14, 56), (36, 28), (52, 46), (62, 36), (82, 56)], (170, 180, 192, 255))
    c.circle(66, 20, 6, (250, 200, 80, 255))
    c.save(name)


def main():
    bubble("feedbackQuestion.png", QUESTION, QUESTION_LINE, True)
    bubble("feedbackAnswer.png", ANSWER, ANSWER_LINE, False)
    portrait("userPortrait.png", (90, 160, 226, 255), WHITE)
    portrait("lanchuanPortrait.png", (60, 170, 110, 255), WHITE)
    star("star_dark.png", (220, 224, 230, 255), (170, 176, 186, 255))
    star("star_light.png", (255, 196, 40, 255), (226, 150, 20, 255))
    drop_down("Drop_down button.png", (255, 255, 255, 255), (236, 239, 243, 255))
    drop_down("Drop_down button_pressed.png", (226, 232, 240, 255), (206, 214, 224, 255))
    input_box("Pay_inputTextField.png")
    default_picture("feedback_defaultPic.png")


if __name__ == "__main__":
    main()
