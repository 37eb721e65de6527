#!/usr/bin/env python3
"""Writes the SVG icons of resources/: simple original glyphs, filled in pure black.

The interface recolours the icons by replacing black (#000000), so every shape is filled with
exactly that colour; holes are cut with the even-odd rule. Standard library only:

    python3 tools/make_icons.py [output-folder]
"""

import math
import os
import sys


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def svg(view_box, body, size=None):
    dims = ' width="%d" height="%d"' % size if size else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s"%s>\n%s\n</svg>\n'
            % (view_box, dims, body))


def path(d, evenodd=False):
    rule = ' fill-rule="evenodd"' if evenodd else ""
    return '<path fill="#000000"%s d="%s"/>' % (rule, d)


def circle(cx, cy, r):
    """A circle as two arcs, so it can be combined with other sub-paths under the even-odd rule."""
    return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (
        fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(2 * r), fmt(r), fmt(r), fmt(-2 * r))


def rounded_rect(x, y, w, h, r):
    return ("M%s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sZ"
            % (fmt(x + r), fmt(y), fmt(w - 2 * r), fmt(r), fmt(r), fmt(r), fmt(r), fmt(h - 2 * r),
               fmt(r), fmt(r), fmt(-r), fmt(r), fmt(-(w - 2 * r)), fmt(r), fmt(r), fmt(-r), fmt(-r),
               fmt(-(h - 2 * r)), fmt(r), fmt(r), fmt(r), fmt(-r)))


def polygon(points):
    return "M" + "L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points) + "Z"


def gear(cx, cy, outer, inner, teeth, hole):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i + 0.5) / (teeth * 4)
        r = outer if (i % 4) in (1, 2) else inner
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return polygon(pts) + circle(cx, cy, hole)


def padlock(shackle_open):
    body = rounded_rect(16, 224, 416, 272, 48)
    keyhole = circle(224, 330, 34) + polygon([(208, 350), (240, 350), (248, 420), (200, 420)])
    if shackle_open:
        # The left leg is lifted clear of the body; the right leg stays seated.
        shackle = "M80 224V144a112 112 0 0 1 224 0v24h-64v-24a48 48 0 0 0-96 0v80Z"
    else:
        shackle = "M96 224V160a128 128 0 0 1 256 0v64h-64v-64a64 64 0 0 0-128 0v64Z"
    return svg("0 0 448 512", path(body + keyhole, True) + "\n" + path(shackle))


ICONS = {
    "corner.svg": svg("0 0 512 512", path(
        polygon([(512, 96), (512, 160), (160, 512), (96, 512)])
        + polygon([(512, 256), (512, 320), (320, 512), (256, 512)])
        + polygon([(512, 416), (512, 480), (480, 512), (416, 512)])), size=(512, 512)),
    "lock-solid.svg": padlock(False),
    "unlock-solid.svg": padlock(True),
    "newspaper.svg": svg("0 0 576 512", path(
        rounded_rect(96, 48, 464, 416, 40) + rounded_rect(144, 96, 368, 320, 8)
        + rounded_rect(176, 128, 144, 112, 8)
        + rounded_rect(352, 136, 128, 24, 12) + rounded_rect(352, 200, 128, 24, 12)
        + rounded_rect(176, 272, 304, 24, 12) + rounded_rect(176, 336, 304, 24, 12), True)
        + "\n" + path(rounded_rect(16, 144, 64, 320, 32))),
    "meh-blank.svg": svg("0 0 496 512", path(
        circle(248, 256, 232) + circle(168, 208, 36) + circle(328, 208, 36), True)),
    "download.svg": svg("0 0 512 512", path(
        polygon([(216, 32), (296, 32), (296, 232), (376, 232), (256, 368), (136, 232), (216, 232)]))
        + "\n" + path(rounded_rect(16, 352, 480, 128, 32) + circle(416, 416, 24), True)),
    "morvantile-logo.svg": svg("0 0 1500 1500", path(
        circle(750, 750, 700) + circle(750, 750, 610), True)
        + "\n" + path(polygon([(330, 1080), (330, 460), (470, 460), (750, 820), (1030, 460),
                               (1170, 460), (1170, 1080), (1040, 1080), (1040, 690), (750, 1040),
                               (460, 690), (460, 1080)]))
        + "\n" + path(circle(750, 400, 70))),
    "discord.svg": svg("0 0 640 512", path(
        "M120 112Q128 64 208 48L232 88Q320 72 408 88L432 48Q512 64 520 112Q600 240 584 400"
        "Q528 448 448 464L416 416Q320 440 224 416L192 464Q112 448 56 400Q40 240 120 112Z"
        + circle(232, 288, 48) + circle(408, 288, 48), True)),
    "facebook.svg": svg("0 0 512 512", path(
        circle(256, 256, 240)
        + "M232 496V296H176V232H232V176Q232 104 312 104H352V168H320Q296 168 296 192V232H352L344 296H296V496Z",
        True)),
    "instagram.svg": svg("0 0 448 512", path(
        rounded_rect(16, 48, 416, 416, 112) + rounded_rect(64, 96, 320, 320, 72)
        + circle(224, 256, 104) + circle(224, 256, 60) + circle(336, 152, 24), True)),
    "twitter.svg": svg("0 0 512 512", path(
        "M480 112Q456 124 432 128Q456 112 464 88Q440 102 412 108Q384 80 344 80Q264 80 256 168"
        "Q160 164 72 96Q56 152 104 200Q84 200 68 192Q72 248 136 272Q112 280 96 276Q120 328 184 336"
        "Q128 384 32 384Q120 432 192 432Q440 432 448 176Q468 148 480 112Z")),
    "youtube.svg": svg("0 0 576 512", path(
        rounded_rect(16, 96, 544, 320, 96) + polygon([(232, 176), (232, 336), (376, 256)]), True)),
    "settings.svg": svg("0 0 640 512", path(gear(240, 272, 208, 160, 8, 72), True)
        + "\n" + path(gear(508, 136, 108, 80, 6, 34), True)),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    for name, text in ICONS.items():
        with open(os.path.join(out_dir, name), "w", encoding="ascii") as f:
            f.write(text)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
