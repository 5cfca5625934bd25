#!/usr/bin/env python3
"""Draws the four notification-area icons and writes them as ICO files beside this script.

Each picture is a disc in a colour of its own with a bold white sign, so that it reads at a
glance at 32 and at 16 pixels: a lightning bolt on orange-red for Extreme Performance, an
equal sign on blue for Balanced, a leaf on green for ECO / Silent and a question mark on grey
when no scenario is known. Edges are smoothed through the alpha channel.

The drawing is plain arithmetic, so the same script writes the same bytes every time.
  make_icons.py           write e.ico, b.ico, s.ico and q.ico
  make_icons.py --check   write nothing; fail if a file differs from what the script draws
"""

import math
import pathlib
import struct
import sys

SIZE = 32
SAMPLES = 8  # per pixel and axis; the share of samples a shape covers becomes its alpha
CENTRE = SIZE / 2
DISC_RADIUS = 15.5
RIM_WIDTH = 1.25
WHITE = (255, 255, 255)


def inside_polygon(x, y, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def near_segment(x, y, start, end, half_width):
    """Whether (x, y) lies within half_width of the segment: a stroke with round ends."""
    (x1, y1), (x2, y2) = start, end
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    ex, ey = x - (x1 + t * dx), y - (y1 + t * dy)
    return ex * ex + ey * ey <= half_width * half_width


def within(x, y, cx, cy, radius):
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


BOLT = [(17.5, 4.0), (8.5, 18.0), (14.5, 18.0), (11.5, 28.5), (23.5, 13.0), (17.5, 13.0),
        (22.0, 4.0)]


def bolt(x, y):
    return inside_polygon(x, y, BOLT)


def equal_sign(x, y):
    return near_segment(x, y, (10.5, 12.0), (21.5, 12.0), 2.1) or \
        near_segment(x, y, (10.5, 20.0), (21.5, 20.0), 2.1)


def leaf(x, y):
    # A lens between two discs, lying from the lower left to the upper right, with a stem
    # and a vein left in the background colour.
    tip, base = (23.5, 8.5), (9.5, 22.5)
    mid_x, mid_y = (tip[0] + base[0]) / 2, (tip[1] + base[1]) / 2
    offset = 5.2  # how far each disc's centre lies beyond the leaf's axis
    radius = math.hypot(tip[0] - mid_x, tip[1] - mid_y) ** 2 / (2 * offset) + offset / 2
    along = (radius - offset) / math.sqrt(2)
    body = within(x, y, mid_x + along, mid_y + along, radius) and \
        within(x, y, mid_x - along, mid_y - along, radius)
    vein = near_segment(x, y, (11.5, 20.5), (20.5, 11.5), 0.6)
    stem = near_segment(x, y, (7.5, 24.5), (11.0, 21.0), 1.3)
    return (body and not vein) or stem


QUESTION_CENTRE = (16.0, 11.5)
QUESTION_RADIUS = 5.0
QUESTION_HALF_WIDTH = 1.9
QUESTION_END = (QUESTION_CENTRE[0] + QUESTION_RADIUS * math.cos(math.radians(50)),
                QUESTION_CENTRE[1] + QUESTION_RADIUS * math.sin(math.radians(50)))


def question_mark(x, y):
    dx, dy = x - QUESTION_CENTRE[0], y - QUESTION_CENTRE[1]
    # The hook: the ring's upper half and its right side down to 50 degrees below the middle.
    on_ring = abs(math.hypot(dx, dy) - QUESTION_RADIUS) <= QUESTION_HALF_WIDTH
    hook = on_ring and (dy <= 0 or (dx > 0 and dy <= dx * math.tan(math.radians(50))))
    stem = near_segment(x, y, QUESTION_END, (16.0, 18.5), QUESTION_HALF_WIDTH) or \
        near_segment(x, y, (16.0, 18.5), (16.0, 19.5), QUESTION_HALF_WIDTH)
    dot = within(x, y, 16.0, 24.6, 2.2)
    return hook or stem or dot


# name: (disc colour at the top, at the bottom, the sign)
ICONS = {
    "e.ico": ((255, 122, 48), (214, 42, 28), bolt),
    "b.ico": ((72, 146, 240), (28, 84, 196), equal_sign),
    "s.ico": ((104, 200, 84), (34, 138, 52), leaf),
    "q.ico": ((158, 158, 162), (100, 100, 106), question_mark),
}


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def sample(x, y, top, bottom, sign):
    """The colour at one point, or None outside the disc."""
    distance = math.hypot(x - CENTRE, y - CENTRE)
    if distance > DISC_RADIUS:
        return None
    fill = mix(top, bottom, y / SIZE)
    if distance > DISC_RADIUS - RIM_WIDTH:
        return mix(fill, (0, 0, 0), 0.35)
    return WHITE if sign(x, y) else fill


def draw(top, bottom, sign):
    """32 rows of 32 (blue, green, red, alpha) pixels, top row first, colour not premultiplied."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            covered, total = 0, [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, top,
                                    bottom, sign)
                    if colour is not None:
                        covered += 1
                        total = [t + c for t, c in zip(total, colour)]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                red, green, blue = (round(t / covered) for t in total)
                row.append((blue, green, red, round(255 * covered / SAMPLES ** 2)))
        rows.append(row)
    return rows


def ico_file(rows):
    """One ICO file: its directory of one 32 x 32 entry and the image right after it."""
    pixels = b"".join(bytes(pixel) for row in reversed(rows) for pixel in row)  # bottom row first
    and_mask = bytes(SIZE * SIZE // 8)  # all zero: the alpha bytes carry the transparency
    # Height 64: the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + pixels + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + \
        struct.pack("<BBBBHHiI", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + image


def main(arguments):
    check = arguments == ["--check"]
    if arguments and not check:
        print(__doc__, file=sys.stderr)
        return 2
    folder = pathlib.Path(__file__).resolve().parent
    status = 0
    for name, (top, bottom, sign) in ICONS.items():
        data = ico_file(draw(top, bottom, sign))
        assert len(data) == 4286
        path = folder / name
        if not check:
            path.write_bytes(data)
        elif not path.is_file() or path.read_bytes() != data:
            print(f"{path} differs from what {pathlib.Path(__file__).name} draws", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
