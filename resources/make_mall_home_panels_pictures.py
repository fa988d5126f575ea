#!/usr/bin/env python3
"""Draws the pictures of the points mall home's panels into this folder: the search box's
background and its button (normal and pressed), the advertisement placeholder, and the help
centre's paper-like pane.
Run it again after changing a picture here; the picture files are kept in the repository."""
import os
import subprocess
import tempfile

from make_pictures import Canvas, WHITE

HERE = os.path.dirname(os.path.abspath(__file__))
EDGE = (205, 208, 214, 255)


def jpeg(canvas, name):
    """Saves the canvas as a JPEG (through a PPM for cjpeg)."""
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as f:
        f.write(b"P6 %d %d 255\n" % (canvas.w, canvas.h))
        f.write(bytes(v for p in canvas.px for v in p[:3]))
        ppm = f.name
    with open(os.path.join(HERE, name), "wb") as out:
        subprocess.run(["cjpeg", "-quality", "90", ppm], stdout=out, check=True)
    os.unlink(ppm)


def papered(name):
    """A light paper tile for the help centre's pane, with faint horizontal fibres."""
    c = Canvas(64, 64, (243, 241, 236, 255))
    for y in range(0, 64, 4):
        c.rect(0, y, 64, y + 1, (236, 233, 226, 255))
    jpeg(c, name)


def search_background(name):
    c = Canvas(460, 60)
    c.rounded(0, 0, 460, 60, 6, EDGE)
    c.rounded(1, 1, 459, 59, 5, (246, 247, 249, 255))
    c.rounded(125, 9, 365, 51, 5, EDGE)
    c.rounded(126, 10, 364, 50, 4, WHITE)
    c.save(name)


def button(name, top, bottom):
    c = Canvas(20, 20)
    c.rounded(0, 0, 20, 20, 5, (30, 80, 140, 255))
    c.rounded(1, 1, 19, 19, 4, top)
    c.vgradient(2, 10, 18, 18, top, bottom)
    c.save(name)


def no_image(name, w, h):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (232, 234, 238, 255))
    cx, cy = w // 2, h // 2
    c.rounded(cx - 40, cy - 28, cx + 40, cy + 28, 6, (200, 204, 212, 255))
    c.circle(cx - 16, cy - 8, 8, (232, 234, 238, 255))
    c.line(cx - 32, cy + 20, cx - 6, cy - 2, 4, (232, 234, 238, 255))
    c.line(cx - 6, cy - 2, cx + 32, cy + 20, 4, (232, 234, 238, 255))
    c.save(name)


def main():
    papered("rozavu_background-papered.jpg")
    search_background("rozavuHD_Home_SearchBg.png")
    # White titles read on both at 5 to 1 and more.
    button("rozavuHD_button_p9.png", (30, 110, 196, 255), (22, 92, 170, 255))
    button("rozavuHD_button_pressed_p9.png", (40, 105, 180, 255), (25, 75, 140, 255))
    no_image("rozavuHD_noImage_460_160.png", 460, 190)


if __name__ == "__main__":
    main()
