#!/usr/bin/env python3
"""Writes the stand-in mall server's demo data: the gifts of every list (gifts.json), the
category tree, brands, adverts, and one answer file per interface name, with the pictures the
gifts, brands and adverts name (JPEG through cjpeg, the logo as GIF). Run it again after
changing the demo data here; its output is kept in the repository."""
import json
import os
import plistlib
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "resources"))
from make_pictures import Canvas  # noqa: E402

BIG_KINDS = [
    ("1001", "数码电子", [("100101", "手机配件", [("10010101", "充电宝"), ("10010102", "耳机")]),
                      ("100102", "影音娱乐", [("10010201", "音箱"), ("10010202", "相框")])]),
    ("1002", "生活家居", [("100201", "厨房用品", [("10020101", "锅具"), ("10020102", "餐具")]),
                      ("100202", "家纺", [("10020201", "毛巾"), ("10020202", "床品")]),
                      ("100203", "收纳", [])]),
    ("1003", "充值卡券", [("100301", "话费充值", [("10030101", "话费券"), ("10030102", "流量包")]),
                      ("100302", "电子券", [("10030201", "电影票"), ("10030202", "咖啡券"),
                                                  ("10030203", "游戏点卡")])]),
    ("1004", "限时特惠", []),  # a big kind without middle kinds
]
BRANDS = [("B01", "星光数码"), ("B02", "悦享家居"), ("B03", "云端通信"),
          ("B04", "优品生活"), ("B05", "乐影娱乐"), ("B06", "绿野户外"),
          ("B07", "晨光文具")]
PROVINCES = ["", "", "11", "44", ""]
COLOURS = [(230, 90, 60), (60, 140, 220), (90, 180, 90), (240, 180, 40),
           (150, 90, 200), (40, 170, 170), (220, 80, 140), (120, 120, 120)]


def jpeg(canvas, path):
    """Saves a canvas as JPEG: a PPM on cjpeg's input."""
    ppm = b"P6\n%d %d\n255\n" % (canvas.w, canvas.h)
    ppm += bytes(v for p in canvas.px for v in p[:3])
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "70"], input=ppm, stdout=out, check=True)


def gif(width, height, pixels, palette, path):
    """An uncompressed GIF: every pixel a literal code, a clear code after each few, so the
    code width stays 3 bits (4-colour palette, minimum code size 2)."""
    bits, nbits, data = 0, 0, bytearray()

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    put(4)
    for i, p in enumerate(pixels):
        if i and i % 2 == 0:
            put(4)
        put(p)
    put(5)
    if nbits:
        data.append(bits & 0xFF)
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
    out += b"".join(bytes(c) for c in palette)
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02"
    for at in range(0, len(data), 255):
        block = data[at:at + 255]
        out += bytes([len(block)]) + block
    out += b"\x00;"
    with open(path, "wb") as f:
        f.write(out)


def pictures():
    for i, colour in enumerate(COLOURS):
        c = Canvas(160, 160, colour + (255,))
        c.rounded(30, 30, 130, 130, 18, (255, 255, 255, 200))
        c.circle(80, 80, 30, colour + (255,))
        jpeg(c, os.path.join(HERE, "pic", "ware", "ware%02d.jpg" % (i + 1)))
        # Its served sizes ("_110", "_240", "_480") are drawn by
        # resources/make_gift_detail_pictures.py.
    for i, (brand_id, _) in enumerate(BRANDS):
        colour = COLOURS[i]
        c = Canvas(120, 60, (255, 255, 255, 255))
        c.rounded(6, 6, 114, 54, 10, colour + (255,))
        c.circle(30, 30, 14, (255, 255, 255, 255))
        jpeg(c, os.path.join(HERE, "pic", "brand", "%s.jpg" % brand_id.lower()))
    for i in range(3):
        top, bottom = COLOURS[i], COLOURS[i + 3]
        c = Canvas(742, 240)
        c.vgradient(0, 0, 742, 240, top + (255,), bottom + (255,))
        c.rounded(60, 150, 420, 180, 12, (255, 255, 255, 230))
        c.circle(600, 120, 70, (255, 255, 255, 200), ring=12)
        jpeg(c, os.path.join(HERE, "pic", "market", "ad%d.jpg" % (i + 1)))
    w, h = 96, 32
    pixels = [1 if 4 <= x < w - 4 and 4 <= y < h - 4 else 0 for y in range(h) for x in range(w)]
    pixels = [2 if p and (x // 8 + y // 8) % 2 else p
              for p, (y, x) in zip(pixels, ((y, x) for y in range(h) for x in range(w)))]
    gif(w, h, pixels, [(255, 255, 255), (220, 40, 40), (250, 200, 40), (0, 0, 0)],
        os.path.join(HERE, "pic", "jflogo.gif"))


def ware_id(i):
    """The demo gift's id: text for the first twenty gifts, a JSON number from the 21st on, as
    the mall server may send either."""
    return "W%04d" % (i + 1) if i < 20 else i + 1


def gifts():
    # Each name with the small kind it belongs to; the last small kind ("游戏点卡") stays empty.
    names = [("充电宝", "10010101"), ("蓝牙耳机", "10010102"), ("便携音箱", "10010201"),
             ("数码相框", "10010202"), ("不粘锅", "10020101"), ("陶瓷餐具", "10020102"),
             ("纯棉毛巾", "10020201"), ("四件套", "10020202"), ("话费券", "10030101"),
             ("流量包", "10030102"), ("电影票", "10030201"), ("咖啡券", "10030202"),
             ("保温杯", "10020102"), ("毛毯", "10020202"), ("移动电源", "10010101")]
    out = []
    for i in range(45):
        value = 200 + (i * 137) % 4800
        title, kind = names[i % len(names)]
        brand = BRANDS[i % 6]  # brand B07 stays empty
        supported = ["HQR", "H", "HQ", "QR", "R"][i % 5]
        name = "%s %d号" % (title, i + 1)
        out.append({
            "wareId": ware_id(i),
            "wareName": name,
            "funcDesc": "%s，积分兑换，全国包邮" % name,
            "mainPicFile": "ware%02d.jpg" % (i % len(COLOURS) + 1),
            "wareIntegralValue": str(value),
            "hCurValue": str(value),
            "qCurValue": str(value - 50),
            "rCurValue": str(max(100, value - 100)),
            "wareSupportBrand": supported,
            "integralValue": str(value),
            "provinceName": "北京" if PROVINCES[i % 5] == "11" else
                            "广东" if PROVINCES[i % 5] == "44" else "全国",
            "provinceCode": PROVINCES[i % 5],
            "smallKindId": kind,
            "wareBrandId": brand[0],
            "saleAmount": str((i * 53) % 997),
            "openDate": "2026%02d%02d" % (i % 12 + 1, i % 28 + 1),
        })
    # Twenty more chargers of brand B01, cheap and local to Beijing, so that a small kind, a
    # brand, the local gifts and the affordable gifts each fill more than one page of 20.
    # Small kind "10030203" and brand B07 have no gifts at all.
    for j in range(20):
        i = 45 + j
        value = 100 + j * 10
        name = "充电宝 %d号" % (i + 1)
        out.append({
            "wareId": ware_id(i),
            "wareName": name,
            "funcDesc": "%s，积分兑换，北京配送" % name,
            "mainPicFile": "ware%02d.jpg" % (i % len(COLOURS) + 1),
            "wareIntegralValue": str(value),
            "hCurValue": str(value),
            "qCurValue": str(value) if j % 3 == 0 else "0",
            "rCurValue": str(value) if j % 3 == 0 else str(value - 50),
            "wareSupportBrand": "HQR",
            "integralValue": "0" if j % 2 else "10",
            "provinceName": "北京",
            "provinceCode": "11",
            "smallKindId": "10010101",
            "wareBrandId": "B01",
            "saleAmount": str(j),
            "openDate": "2025%02d%02d" % (j % 12 + 1, j % 28 + 1),
        })
    return out


def regions():
    """The display names of every province, city and county code of the client's region file,
    so that the addresses the stand-in answers name their regions."""
    path = os.path.join(HERE, "..", "..", "..", "resources", "ROZavuAreaList.plist")
    with open(path, "rb") as f:
        provinces = plistlib.load(f)
    names = {}
    for p in provinces:
        names[p["provinceCode"]] = p["provinceName"]
        for c in p.get("cityList", []):
            names[c["cityCode"]] = c["cityName"]
            for k in c.get("countryList", []):
                names[k["countryCode"]] = k["countryName"]
    return names


def write(name, value):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    pictures()
    write("regions.json", {"comment": "Region names by code, from the client's "
                           "ROZavuAreaList.plist (made by make_mall_data.py).",
                           "names": regions()})
    all_gifts = gifts()
    write("gifts.json", {"comment": "The demo gifts of every gift list, ranking and "
                         "recommendation (made by make_mall_data.py).", "gifts": all_gifts})
    tree = [{"bigKindId": b, "bigKindName": bn, "middleKindDTOs": [
        {"middleKindId": m, "middleKindCode": m, "middleKindName": mn, "smallKindDTOs": [
            {"smallKindId": s, "smallKindCode": s, "smallKindName": sn} for s, sn in ss]}
        for m, mn, ss in ms]} for b, bn, ms in BIG_KINDS]
    brands = [{"wareBrandId": b, "wareBrandName": n, "wareBrandLogFile": b.lower() + ".jpg"}
              for b, n in BRANDS]
    adverts = [{"adFileNames": "ad%d.jpg" % (i + 1), "adUrls": "http://localhost:8080/ware/W%04d.html"
                % (i * 7 + 1)} for i in range(3)]
    # The brand list holds its gifts under "wareInfoDTOList"; the other lists answer the array.
    gift_list = {"list": "gifts", "paging": "pageNo"}
    files = {
        "hqyhxx": {"comment": "The user record is made from the subscriber of the confirmed "
                   "session; brand codes map to the mall's brand numbers.",
                   "brands": {"01": "0", "02": "1", "03": "2"},
                   "userLevel": "1", "userStatus": "0"},
        "sygg": {"retInfo": adverts},
        "lptj": {"retInfo": all_gifts[:8]},
        "lpdzxlcqjk": {"retInfo": tree},
        "lppptj": {"retInfo": brands},
        "lpph": {"list": "gifts", "paging": "ioffset"},
        "lpssjk": dict(gift_list, filter="search"),
        "lpxlcxlpjk": dict(gift_list, filter="smallKind"),
        "lppplb": dict(gift_list, filter="brand", wrap="wareInfoDTOList"),
        "wndhlp": dict(gift_list, filter="affordable"),
        "bdlp": dict(gift_list, filter="local"),
        "lpxqym": {"retInfo": dict(all_gifts[0], htmlDesc="<p>%s</p>" % all_gifts[0]["funcDesc"],
                                   picFiles=[all_gifts[0]["mainPicFile"]], stock="100")},
        "yfcx": {"retInfo": {"deliveryFee": "0", "stock": "100"}},
        "zjdh": {"retInfo": {"sessionKey": "SK0001", "wareId": "W0001", "amount": "1"}},
        "tjsc": {"retInfo": ""},
        "sclb": {"retInfo": [dict(g, collectDate="2026-12-01") for g in all_gifts[:3]],
                 "paging": "pageNo"},
        "scsclp": {"retInfo": ""},
        "fsdxqrm": {"retInfo": ""},
        "ddqr": {"retInfo": {"ordSeq": "O0001", "successRemind": "兑换成功", "hasSuccessRemind": "1",
                             "ishasremindSecond": "0", "userScore": "3080"}},
        "ddcx": {"retInfo": []},
        "ddxq": {"retInfo": {"ordSeq": "O0001"}},
        "fskmjk": {"retInfo": ""},
        "cxshdz": {"retInfo": []},
        "tjshdz": {"retInfo": {"addressId": "A0001"}},
        "xgshdz": {"retInfo": ""},
        "scshdz": {"retInfo": ""},
        "lpdllb": {"retInfo": []},
        "lpzllb": {"retInfo": []},
        "lpxllb": {"retInfo": []},
        "lpzxlcxjk": {"retInfo": []},
    }
    for name, value in files.items():
        write(name + ".json", value)


if __name__ == "__main__":
    main()
