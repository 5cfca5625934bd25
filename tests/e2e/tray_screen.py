"""The notification area on the test run's X display, as a user sees and uses it: the window
that shows the icons (found on the Windows side by the tray driver, whatever Wine calls it on
the X side), the icons on it, and real mouse clicks on them through xdotool.

Wine lays the icons out in one row of square slots, left to right in the order they were
added, and may keep the icon of a program that ended without removing it. The icon of the
program started last is therefore the last one in the row. What the screen shows of a slot
can lag behind, or be left over from an earlier window there; only a click that opens the
program's menu proves that an icon is the program's.
"""

import functools
import os
import pathlib
import struct
import subprocess
import time

from harness import DISPLAY, drive_report

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"
IMAGES = ("e.ico", "b.ico", "s.ico", "q.ico")
# A channel this far from the tray's background counts as part of an icon.
INK = 60
_ENVIRONMENT = dict(os.environ, DISPLAY=DISPLAY)


def _x(*args):
    completed = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                               env=_ENVIRONMENT)
    return completed.returncode, completed.stdout


def tray_window():
    """Where the icons are shown, as (left, top, width, height) on the screen, or None while
    the notification area is not shown."""
    report = drive_report("tray-area")
    if report is None:
        return None
    return tuple(int(field) for field in report.split())


def _screen_area(left, top, width, height):
    """That rectangle of the screen as rows of (red, green, blue), from an X window dump."""
    for _ in range(5):
        # A window that goes away during the dump can make it fail.
        status, dump = _x("xwd", "-root", "-silent")
        if status == 0:
            break
        time.sleep(0.1)
    else:
        raise AssertionError("xwd could not read the screen")
    (header_size, _, _, _, _, _, _, byte_order, _, _, _, bits_per_pixel, line_bytes,
     *rest) = struct.unpack(">25I", dump[:100])
    colours = rest[6]
    # Xvfb hands out 32-bit pixels, or packed 24-bit ones once a Wine window is on show.
    step = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32):
        raise AssertionError(f"a screen of {bits_per_pixel} bits per pixel is not understood")
    pixels = dump[header_size + colours * 12:]
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(top, top + height):
        start = y * line_bytes + left * step
        line = pixels[start:start + width * step]
        rows.append([((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in
                     (int.from_bytes(line[x:x + step], order) for x in range(0, width * step, step))])
    return rows


def _far_from(colour, background):
    return max(abs(a - b) for a, b in zip(colour, background)) > INK


def _mean(colours):
    return tuple(sum(channel) / len(colours) for channel in zip(*colours))


@functools.lru_cache
def _image_colour(name, background):
    """The mean colour of an icon file's opaque pixels that stand out from the background."""
    data = (RESOURCES / name).read_bytes()
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    header_size, width, _ = struct.unpack_from("<IiI", data, offset)
    pixels = data[offset + header_size:offset + header_size + width * width * 4]
    opaque = [(pixels[i + 2], pixels[i + 1], pixels[i]) for i in range(0, len(pixels), 4)
              if pixels[i + 3] > 200]
    return _mean([c for c in opaque if _far_from(c, background)])


def tray_icons():
    """The images of the icons in the tray, in their order: for each, the name of the icon
    file it looks most like and the centre of its slot on the screen."""
    window = tray_window()
    if window is None:
        return []
    left, top, width, height = window
    area = _screen_area(left, top, width, height)
    # The slot's corner is background in every slot.
    background = area[0][0]
    references = {name: _image_colour(name, background) for name in IMAGES}
    icons = []
    for slot in range(width // height):
        ink = [c for row in area for c in row[slot * height:(slot + 1) * height]
               if _far_from(c, background)]
        if len(ink) < height:
            continue
        colour = _mean(ink)
        nearest = min(references, key=lambda name: sum(
            (a - b) ** 2 for a, b in zip(colour, references[name])))
        icons.append((nearest, (left + slot * height + height // 2, top + height // 2)))
    return icons


def wait_for_last_icon(image, timeout=15.0):
    """Where the last icon of the tray is, once it shows the image of that file; fails with
    what the tray shows when it does not within the time-out."""
    deadline = time.monotonic() + timeout
    while True:
        icons = tray_icons()
        if icons and icons[-1][0] == image:
            return icons[-1][1]
        if time.monotonic() >= deadline:
            raise AssertionError(f"the notification area does not end with {image}: it shows "
                                 f"{[name for name, _ in icons] or 'no icon'}")
        time.sleep(0.2)


def click(point, button="left"):
    """A real click of the mouse at that point of the screen."""
    x, y = point
    status, _ = _x("xdotool", "mousemove", str(x), str(y), "click",
                   "1" if button == "left" else "3")
    if status != 0:
        raise AssertionError(f"xdotool could not click at {point}")


def move_pointer_away():
    """The pointer off the tray, so that no tooltip covers it."""
    _x("xdotool", "mousemove", "1000", "700")
