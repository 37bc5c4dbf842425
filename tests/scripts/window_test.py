#!/usr/bin/env python3
"""The desktop window as a person uses it, under a virtual X server (run by
xvfb-run), driven with xdotool: keyboard focus (Tab, Shift+Tab, Enter), the
notice when the opener cannot open a stored add-on, the rewarded video's
countdown redrawn every second by the on-demand frame loop, a click that
redraws part of the window showing on the screen as a whole redraw shows it,
a resized window drawn whole at its new size, the screen showing what was
drawn, and one made too small sized back up to the smallest. With
`no-opener`, the window where nothing can be started to open a file, a
folder or an address at all (an empty PATH): each still gets its notice.

    window_test.py CATALOGUE FIXTURE_SCENE WORK_DIR [no-opener]
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

WIDTH, HEIGHT = 450, 800
SCALE = WIDTH / 1080.0


def pixel_of(x, y):
    """Window pixel of layout point (x, y): origin at the centre, y up."""
    return int(WIDTH / 2 + x * SCALE), int(HEIGHT / 2 - y * SCALE)


def read_png(path):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def screen_rows(window, width, height):
    """The X server's pixels of `window` (an id) as rows of RGB bytes, as a
    person sees them: what the window last sent to the screen."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    assert display, "cannot open the X display"
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    image = x11.XGetImage(display, int(window), 0, 0, width, height, all_planes, z_pixmap)
    assert image, "cannot read the window's pixels"
    im = image.contents
    assert im.bits_per_pixel == 32 and im.byte_order == 0, (im.bits_per_pixel, im.byte_order)
    data = ctypes.string_at(im.data, im.bytes_per_line * height)
    x11.XCloseDisplay(display)
    rows = []
    for y in range(height):
        line = data[y * im.bytes_per_line:y * im.bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)  # B, G, R, unused in memory
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    return rows


class XImage(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + \
        [("data", ctypes.c_void_p)] + \
        [(name, ctypes.c_int) for name in ("byte_order", "bitmap_unit", "bitmap_bit_order",
                                           "bitmap_pad", "depth", "bytes_per_line",
                                           "bits_per_pixel")]


def rgb_rows(png):
    width, height, channels, rows = png
    if channels == 3:
        return rows
    return [bytes(b for x in range(width) for b in row[x * 4:x * 4 + 3]) for row in rows]


def colour_at(png, x, y):
    width, height, channels, rows = png
    px, py = pixel_of(x, y)
    row = rows[py]
    return tuple(row[px * channels:px * channels + 3])


def until(value, ok, timeout=20):
    """The first of `value()`'s results for which `ok` holds, or the last one
    after `timeout` seconds: the app answers in its own time under load."""
    deadline = time.monotonic() + timeout
    while True:
        got = value()
        if ok(got) or time.monotonic() > deadline:
            return got
        time.sleep(0.05)


def near(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Window:
    def __init__(self, catalogue, work, path=None, zone="none"):
        self.work = work
        self.shots = os.path.join(work, "shots")
        self.log = os.path.join(work, "debug.log")
        self.err = open(os.path.join(work, "stderr.txt"), "w")
        if path is None:
            path = os.path.join(work, "bin") + ":" + os.environ["PATH"]
        self.proc = subprocess.Popen(
            [catalogue, "--window", "%dx%d" % (WIDTH, HEIGHT), "--content", os.path.join(work, "content"),
             "--packaged", os.path.join(work, "packaged"), "--storage", os.path.join(work, "storage"),
             "--screenshots", self.shots, "--log", self.log, "--lang", "English",
             "--consent-zone", zone, "--load-seconds", "0.2", "--video-seconds", "4", "--stats"],
            stdout=subprocess.DEVNULL, stderr=self.err, env=dict(os.environ, PATH=path), cwd=work)
        self.first_frame()

    def read_log(self):
        return open(self.log).read() if os.path.exists(self.log) else ""

    def gone(self, what):
        """Fails with what the app said, if it has ended."""
        if self.proc.poll() is not None:
            raise AssertionError("%s: the app ended with status %d:\n%s"
                                 % (what, self.proc.returncode, self.stderr()))

    def first_frame(self, timeout=60):
        """Waits for the app to tell its first frame (--stats): its window is
        shown by then, however long a loaded machine took to get there."""
        deadline = time.monotonic() + timeout
        while "frame drawn at" not in self.stderr():
            self.gone("no window")
            if time.monotonic() > deadline:
                raise AssertionError("no window: no frame drawn in %d s:\n%s" % (timeout, self.stderr()))
            time.sleep(0.05)

    def window(self, timeout=30):
        # Looked up afresh each time: the renderer may recreate the window after
        # it first shows, so an id found early can be gone by the next key.
        deadline = time.monotonic() + timeout
        while True:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 capture_output=True, text=True).stdout.split()
            if out:
                return out[-1]
            self.gone("no window")
            if time.monotonic() > deadline:
                raise AssertionError("no window of the app's found in %d s" % timeout)
            time.sleep(0.05)

    def keys(self, *names):
        for n in names:
            subprocess.run(["xdotool", "key", "--window", self.window(), n], check=True)
            time.sleep(0.15)

    def shot(self):
        before = set(os.listdir(self.shots)) if os.path.isdir(self.shots) else set()
        self.keys("F12")
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            now = set(os.listdir(self.shots)) if os.path.isdir(self.shots) else set()
            # The file shows when it is opened; it is whole once the window says so.
            new = [os.path.join(self.shots, n) for n in sorted(now - before)]
            if new and "wrote %s\n" % new[0] in self.stderr():
                return read_png(new[0])
            time.sleep(0.1)
        raise AssertionError("no screenshot")

    def click(self, x, y):
        """A left click at layout point (x, y)."""
        px, py = pixel_of(x, y)
        subprocess.run(["xdotool", "mousemove", "--window", self.window(), str(px), str(py),
                        "click", "1"], check=True)

    def frames(self):
        """The boxes shown by the frames drawn so far, as (x, y, width, height)."""
        return [tuple(int(v) for v in m) for m in
                re.findall(r"frame drawn at [\d.]+ ms, (-?\d+) (-?\d+) (-?\d+) (-?\d+) shown",
                           self.stderr())]

    def next_frame(self, since, timeout=20):
        """The box of the first frame drawn after the first `since` frames."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            frames = self.frames()
            if len(frames) > since:
                return frames[since]
            time.sleep(0.02)
        raise AssertionError("no frame drawn in %d s" % timeout)

    def still_screen(self):
        """What X shows, read while no frame is drawn: (frames drawn, rows)."""
        for _ in range(100):
            count = len(self.frames())
            rows = screen_rows(self.window(), WIDTH, HEIGHT)
            if len(self.frames()) == count:
                return count, rows
        raise AssertionError("frames drawn all the time: no still screen to read")

    def stderr(self):
        self.err.flush()
        return open(self.err.name).read()

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


CARD = (0xF7, 0xF7, 0xF5)  # the overlays' light card
RING_DARK = (0x14, 0x17, 0x1C)  # the focus ring's inner band


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        if not ok:
            self.failures.append(what)
        print(("ok   " if ok else "FAIL ") + what)


def without_an_opener(catalogue, work, check):
    """Nothing on the PATH (and none in the working folder): no opener can be
    started for an address, a file or a folder, and each says so."""
    w = Window(catalogue, work, path="", zone="gdpr")
    try:
        # The consent form comes first; its privacy policy link is an address.
        png = until(w.shot, lambda png: near(colour_at(png, -450, -500), CARD))
        check(near(colour_at(png, -450, -500), CARD), "the consent form shows")
        w.click(0, -620)
        log = until(w.read_log, lambda log: "OpenURL: cannot start xdg-open" in log)
        check("OpenURL: cannot start xdg-open" in log, "the address that cannot open is in the log")
        # The notice's card ends above this point; the form under it is shaded.
        png = until(w.shot, lambda png: not near(colour_at(png, -450, -500), CARD))
        check(not near(colour_at(png, -450, -500), CARD) and near(colour_at(png, -450, 620), CARD),
              "a notice says the address could not be opened")
        w.keys("Escape")
        png = until(w.shot, lambda png: near(colour_at(png, -450, -500), CARD))
        check(near(colour_at(png, -450, -500), CARD), "the back key closes the notice, the form stays")
        w.click(0, -260)  # Accept

        until(w.read_log, lambda log: "onBannerShown" in log, timeout=60)
        scene_colour = colour_at(w.shot(), -500, -900)
        w.click(0, 0)  # Install
        log = until(w.read_log, lambda log: "Exception in down.BeginDownloadingContent" in log)
        check("Exception in down.BeginDownloadingContent: ActivityNotFoundException: Cannot start xdg-open"
              in log, "the hand-off fails back through the bridge, as the log says")
        check(os.path.exists(os.path.join(work, "storage/1DetailedPlayerAnimations.mcpack")),
              "the file is stored")
        png = until(w.shot, lambda png: near(colour_at(png, -450, 620), CARD))
        check(near(colour_at(png, -450, 620), CARD), "a notice says where the file was saved")
        # Show in folder, the default: where no program opens folders, the
        # next notice says so, again with where the file is.
        w.keys("Return")
        log = until(w.read_log, lambda log: "ShowInFolder: cannot start xdg-open" in log)
        check("ShowInFolder: cannot start xdg-open" in log, "the folder that cannot open is in the log")
        w.still_screen()
        check(near(colour_at(w.shot(), -450, 620), CARD), "a notice says that no program opens folders")
        w.keys("Return")
        png = until(w.shot, lambda png: near(colour_at(png, -500, -900), scene_colour))
        check(near(colour_at(png, -500, -900), scene_colour), "the notice is gone")
    finally:
        w.close()


def main():
    catalogue, fixture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    for d in ("content/scenes", "packaged", "storage", "bin"):
        os.makedirs(os.path.join(work, d))
    shutil.copy(fixture, os.path.join(work, "content/scenes/0-menu.json"))
    # The stand-ins' phrases come with the content: the shipped ones.
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    shutil.copy(os.path.join(repo, "content", "phrases.json"), os.path.join(work, "content"))
    open(os.path.join(work, "packaged/1DetailedPlayerAnimations.mcpack"), "wb").write(b"PK\x05\x06" + bytes(18))
    check = Checks()
    if sys.argv[4:] == ["no-opener"]:
        without_an_opener(catalogue, work, check)
        finish(check)
        return
    opened = os.path.join(work, "opened.txt")
    # The desktop's opener as where no program opens .mcpack or folders: it
    # notes what it got and fails with 3 (addresses open).
    opener = os.path.join(work, "bin/xdg-open")
    open(opener, "w").write('#!/bin/sh\necho "$1" >> "%s"\ncase "$1" in *.mcpack|*/storage) exit 3;; esac\n'
                            % opened)
    os.chmod(opener, 0o755)

    w = Window(catalogue, work)
    try:
        # The controller's start-up: 14 s after the consent answer the first
        # screen shows, and with it the banner.
        until(lambda: open(w.log).read() if os.path.exists(w.log) else "",
              lambda log: "onBannerShown" in log, timeout=60)
        w.still_screen()
        scene_colour = colour_at(w.shot(), -500, -900)

        # A click changes the scene, and only the changed part is redrawn and
        # sent to the screen: what X then shows must be what a whole redraw
        # draws. F12 reads the window's surface back (what was drawn, not
        # what was sent); moving the window makes it redraw all of it first.
        # Next screen (0, 600) goes to s3, its Back (0, -600) to s2 again.
        for x, y, where in ((0, 600, "s3"), (0, -600, "s2")):
            count = len(w.frames())
            w.click(x, y)
            box = w.next_frame(count)
            check(box != (0, 0, WIDTH, HEIGHT), "going to %s redraws part of the window %s" % (where, box))
            count, screen = w.still_screen()
            drawn = rgb_rows(w.shot())
            subprocess.run(["xdotool", "windowmove", "--relative", w.window(), "1", "0"], check=True)
            whole = w.next_frame(count)
            check(whole == (0, 0, WIDTH, HEIGHT), "moved, the window is redrawn whole %s" % (whole,))
            redrawn = rgb_rows(w.shot())
            for what, rows in (("what was drawn", drawn), ("what a whole redraw draws", redrawn)):
                wrong = [r for r in range(HEIGHT) if screen[r] != rows[r]]
                check(not wrong, "on %s the screen shows %s (%s)" % (
                    where, what, "rows %d to %d differ" % (wrong[0], wrong[-1]) if wrong else "every pixel"))

        # After the clicks nothing is focused and no ring is shown.
        png = w.shot()
        check(near(colour_at(png, 0, 600 + 70 + 14), scene_colour),
              "a mouse user sees no focus ring (%s)" % (colour_at(png, 0, 600 + 70 + 14),))
        # Tab goes through the controls from the top: the banner (1080 x 150
        # at y 885, its ring inside the window over its rim), then Next
        # screen, Watch, Share, Install.
        w.keys("Tab")
        png = w.shot()
        ring = [colour_at(png, 0, 885 - 75 - d) for d in (6, 8, 10)]
        check(any(near(r, (0xFF, 0xD5, 0x4A), 40) for r in ring),
              "the banner is in the Tab order, ringed (%s)" % (ring,))
        w.keys("Tab")
        png = w.shot()
        # The focus ring sits just outside the focused button (Next screen, 640 x 140 at y 600):
        # a dark band, then the yellow one.
        ring = colour_at(png, 0, 600 + 70 + 14)
        check(near(ring, (0xFF, 0xD5, 0x4A), 40), "a visible focus ring on the first button (%s)" % (ring,))
        w.keys("Tab", "Tab", "Tab", "Return")
        handed = until(lambda: open(opened).read() if os.path.exists(opened) else "",
                       lambda text: "1DetailedPlayerAnimations.mcpack" in text)
        check("1DetailedPlayerAnimations.mcpack" in handed,
              "Enter on the focused Install hands the stored file to the opener")
        png = until(w.shot, lambda png: near(colour_at(png, -450, 620), (0xF7, 0xF7, 0xF5)))
        card = colour_at(png, -450, 620)
        check(near(card, (0xF7, 0xF7, 0xF5)), "the opener's failure shows a notice (%s)" % (card,))

        # The notice opens with its default button focused (Show in folder, 760 x 150 at
        # y -150): the ring's dark band reads on the light card. Enter presses it.
        ring = colour_at(png, -200, -150 + 75 + 6)
        check(near(ring, (0x14, 0x17, 0x1C), 40), "the notice's default button has the focus (%s)" % (ring,))
        w.keys("Return")

        def folder_opened(text):
            return any(l.rstrip("/") == os.path.join(work, "storage").rstrip("/")
                       for l in text.split("\n"))
        check(folder_opened(until(lambda: open(opened).read(), folder_opened)),
              "Show in folder opens the storage folder")
        # No program opens folders here: a notice says so, still with where the file is.
        until(lambda: open(w.log).read(), lambda log: "ShowInFolder: xdg-open could not open " in log)
        w.still_screen()
        png = w.shot()
        check(near(colour_at(png, -450, 620), (0xF7, 0xF7, 0xF5)),
              "a notice says that no program opens folders")
        check("ShowInFolder: xdg-open could not open " in open(w.log).read(),
              "the folder opener's failure is in the log")
        w.keys("Return")
        png = until(w.shot, lambda png: near(colour_at(png, -500, -900), scene_colour))
        check(near(colour_at(png, -500, -900), scene_colour), "the notice is gone")

        # The notice gave the focus back to Install; Shift+Tab goes to Share.
        # On the sheet, Copy link says that it copied.
        count = len(w.frames())
        w.keys("shift+Tab", "Return")
        # The focus moves, then the sheet comes up: a frame each, or one for both.
        until(w.frames, lambda frames: len(frames) > count + 1, timeout=5)
        w.still_screen()

        def copied(strip):
            return near(strip, (26, 27, 32), 6) and not near(strip, scene_colour, 6)
        # Opened from the keyboard, the sheet has its first button focused
        # (Copy link, 900 x 150 at y -560).
        ring = colour_at(w.shot(), -200, -560 + 75 + 6)
        check(near(ring, (0x14, 0x17, 0x1C), 40), "the sheet opens with Copy link focused (%s)" % (ring,))
        w.keys("Return")
        strip = until(lambda: colour_at(w.shot(), -430, -790), copied)
        check(copied(strip),
              "Copy link shows a confirmation (%s)" % (strip,))

        # With the sheet gone the focus is back on Share: Shift+Tab to Watch.
        # The video counts down once a second, and each second is drawn.
        before = len(re.findall(r"frame drawn at", w.stderr()))
        w.keys("shift+Tab", "Return")
        time.sleep(3.6)
        drawn = len(re.findall(r"frame drawn at", w.stderr())) - before
        check(drawn >= 4, "the countdown is drawn every second (%d frames in 3.6 s)" % drawn)
        png = w.shot()
        check(near(colour_at(png, -450, 620), (0xF7, 0xF7, 0xF5)), "the video is showing")
        # Opened from the keyboard, with its button focused (Close early, 520 x 150 at y -560).
        ring = colour_at(png, -100, -560 + 75 + 6)
        check(near(ring, (0x14, 0x17, 0x1C), 40), "the video opens with its button focused (%s)" % (ring,))

        # Resized, the window draws on a new surface with a new renderer, its
        # pictures and texts made again; the screen shows every pixel drawn.
        count = len(w.frames())
        subprocess.run(["xdotool", "windowsize", w.window(), "360", "640"], check=True)
        until(w.frames, lambda frames: (0, 0, 360, 640) in frames[count:])
        # The video redraws once a second: the shot is the screen before or after it.
        before = screen_rows(w.window(), 360, 640)
        png = w.shot()
        after = screen_rows(w.window(), 360, 640)
        check(png[:2] == (360, 640), "the resized window draws at its new size (%s)" % (png[:2],))
        check(rgb_rows(png) in (before, after), "the resized window's screen shows what was drawn")
        # The video's card (layout -450, 620) at a third of the layout's size.
        card = tuple(rgb_rows(png)[int(320 - 620 / 3)][int(180 - 450 / 3) * 3:][:3])
        check(near(card, (0xF7, 0xF7, 0xF5)), "the resized window still shows the video (%s)" % (card,))

        # Made smaller than the smallest (no window manager here holds the
        # least size), the window sizes itself back up to it.
        count = len(w.frames())
        subprocess.run(["xdotool", "windowsize", w.window(), "200", "300"], check=True)
        frames = until(w.frames, lambda frames: (0, 0, 309, 549) in frames[count:])
        check((0, 0, 309, 549) in frames[count:],
              "a window made too small is drawn at the smallest size, 309 x 549 (%s)" % (frames[count:],))
    finally:
        w.close()
    finish(check)


def finish(check):
    if check.failures:
        print("window test: %d failed" % len(check.failures))
        sys.exit(1)
    print("window test: all passed")


if __name__ == "__main__":
    main()
