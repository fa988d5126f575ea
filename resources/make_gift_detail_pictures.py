#!/usr/bin/env python3
"""Draws the gift detail page's pictures into this folder (the picture placeholder, the
hold-to-load button of the main picture, the bar's share and favourite buttons), writes the two
region files of the mall ("ROZavuShortAreaList.plist" with the county lists under "countyList",
"ROZavuAreaList.plist" with them under "countryList"), and the demo gifts' pictures in the three
sizes the mall web host serves ("_110.jpg", "_240.jpg", "_480.jpg") into the stand-in's data.
Run it again after changing a picture or a region here; the output is kept in the repository."""
import os
import subprocess
from xml.sax.saxutils import escape

from make_pictures import Canvas, WHITE

HERE = os.path.dirname(os.path.abspath(__file__))
WARE = os.path.join(HERE, "..", "standin", "data", "mall", "pic", "ware")

GREY = (203, 203, 203, 255)
LIGHT = (244, 244, 244, 255)
MID = (170, 170, 170, 255)
RED = (214, 60, 50, 255)

# Regions with the stand-in's codes: provinces "11" and "44" are those of the demo subscribers.
REGIONS = [
    ("11", "北京", [("1101", "北京市", [("110101", "东城区"), ("110102", "西城区"),
                                        ("110105", "朝阳区"), ("110108", "海淀区")])]),
    ("31", "上海", [("3101", "上海市", [("310101", "黄浦区"), ("310104", "徐汇区"),
                                        ("310115", "浦东新区")])]),
    ("44", "广东", [("4401", "广州市", [("440103", "荔湾区"), ("440104", "越秀区"),
                                        ("440106", "天河区")]),
                    ("4403", "深圳市", [("440303", "罗湖区"), ("440304", "福田区"),
                                        ("440305", "南山区")]),
                    ("4406", "佛山市", [("440604", "禅城区"), ("440606", "顺德区")])]),
    ("32", "江苏", [("3201", "南京市", [("320102", "玄武区"), ("320106", "鼓楼区")]),
                    ("3205", "苏州市", [("320506", "吴中区"), ("320508", "姑苏区")])]),
    ("51", "四川", [("5101", "成都市", [("510104", "锦江区"), ("510107", "武侯区")])]),
]


def hold_to_load(name, w, h):
    """The main picture's stand-in when pictures are not downloaded: a sign and a down arrow."""
    c = Canvas(w, h, LIGHT)
    c.rect(0, 0, w, 1, GREY)
    c.rect(0, h - 1, w, h, GREY)
    c.rect(0, 0, 1, h, GREY)
    c.rect(w - 1, 0, w, h, GREY)
    cx, cy = w // 2, h // 2
    c.circle(cx, cy, 40, MID, ring=4)
    c.rect(cx - 4, cy - 22, cx + 4, cy + 8, MID)
    c.line(cx - 16, cy + 2, cx, cy + 20, 6, MID)
    c.line(cx + 16, cy + 2, cx, cy + 20, 6, MID)
    c.save(name)


def share(name):
    c = Canvas(40, 40)
    c.circle(28, 10, 5, RED)
    c.circle(12, 20, 5, RED)
    c.circle(28, 30, 5, RED)
    c.line(12, 20, 28, 10, 2.5, RED)
    c.line(12, 20, 28, 30, 2.5, RED)
    c.save(name)


def collect(name):
    c = Canvas(40, 40)
    c.circle(14, 15, 7, RED)
    c.circle(26, 15, 7, RED)
    for y in range(15, 33):
        half = max(0, 13 - (y - 15) * 13 // 17)
        c.rect(20 - half, y, 20 + half, y + 1, RED)
    c.save(name)


def plist(name, county_key):
    def s(key, value, indent):
        return "%s<key>%s</key>\n%s<string>%s</string>\n" % (indent, key, indent, escape(value))

    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n',
           '<plist version="1.0">\n<array>\n']
    for pcode, pname, cities in REGIONS:
        out.append("\t<dict>\n\t\t<key>cityList</key>\n\t\t<array>\n")
        for ccode, cname, counties in cities:
            out.append("\t\t\t<dict>\n")
            out.append(s("cityCode", ccode, "\t\t\t\t"))
            out.append(s("cityName", cname, "\t\t\t\t"))
            out.append("\t\t\t\t<key>%s</key>\n\t\t\t\t<array>\n" % county_key)
            for kcode, kname in counties:
                out.append("\t\t\t\t\t<dict>\n")
                out.append(s("countryCode", kcode, "\t\t\t\t\t\t"))
                out.append(s("countryName", kname, "\t\t\t\t\t\t"))
                out.append("\t\t\t\t\t</dict>\n")
            out.append("\t\t\t\t</array>\n\t\t\t</dict>\n")
        out.append("\t\t</array>\n")
        out.append(s("provinceCode", pcode, "\t\t"))
        out.append(s("provinceName", pname, "\t\t"))
        out.append("\t</dict>\n")
    out.append("</array>\n</plist>\n")
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write("".join(out))


COLOURS = [(230, 90, 60), (60, 140, 220), (90, 180, 90), (240, 180, 40),
           (150, 90, 200), (40, 170, 170), (220, 80, 140), (120, 120, 120)]


def jpeg(canvas, path):
    ppm = b"P6\n%d %d\n255\n" % (canvas.w, canvas.h)
    ppm += bytes(v for p in canvas.px for v in p[:3])
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "70"], input=ppm, stdout=out, check=True)


def ware_sizes():
    """Each demo picture "wareNN.jpg" in the three served sizes, with its number in dots so
    that the pictures of one gift tell apart."""
    for i, colour in enumerate(COLOURS):
        for size in (110, 240, 480):
            c = Canvas(size, size, colour + (255,))
            m = size // 5
            c.rounded(m, m, size - m, size - m, size // 10, (255, 255, 255, 210))
            c.circle(size // 2, size // 2, size // 6, colour + (255,))
            r = max(2, size // 40)
            for k in range(i + 1):
                c.circle(m + r * 2 + k * r * 3, size - m // 2, r, WHITE)
            jpeg(c, os.path.join(WARE, "ware%02d_%d.jpg" % (i + 1, size)))


def main():
    os.chdir(HERE)
    hold_to_load("rozavu_no_image_button_detail.png", 240, 220)
    share("rozavuHD_giftDetail_share.png")
    collect("rozavuHD_giftDetail_collect.png")
    plist("ROZavuShortAreaList.plist", "countyList")
    plist("ROZavuAreaList.plist", "countryList")
    ware_sizes()


if __name__ == "__main__":
    main()
