#!/usr/bin/env python3
"""Draws the start picture the stand-in's client-start answer offers (pictures/start-1.jpg,
1024 x 768, a JPEG as the operator's server sends it) with the drawing helpers of the client's
own picture script, and encodes it with cjpeg (libjpeg-turbo's tools)."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "resources"))
from make_pictures import Canvas, mark  # noqa: E402

W, H = 1024, 768


def main():
    c = Canvas(W, H)
    # A warm winter campaign, unlike the client's own blue start picture.
    c.vgradient(0, 0, W, H, (240, 120, 50, 255), (170, 40, 60, 255))
    for i in range(6):
        c.circle(140 + i * 150, 120 + (i % 2) * 110, 36 + i * 8, (255, 255, 255, 45))
    mark(c, W / 2, H * 0.45, 110)
    c.rounded(312, 560, 712, 584, 12, (255, 255, 255, 235))
    c.rounded(372, 610, 652, 624, 7, (255, 255, 255, 150))
    header = b"P6\n%d %d\n255\n" % (W, H)
    raw = bytearray(header)
    for p in c.px:
        raw += bytes((int(p[0]), int(p[1]), int(p[2])))
    out = os.path.join(HERE, "pictures", "start-1.jpg")
    with open(out, "wb") as f:
        subprocess.run(["cjpeg", "-quality", "85"], input=bytes(raw), stdout=f, check=True)


if __name__ == "__main__":
    main()
