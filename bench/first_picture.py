#!/usr/bin/env python3
"""When the first picture shows on the X display: polls the root window.

    bench/first_picture.py T0_NS [TIMEOUT_S]

T0_NS is the start time (date +%s%N) of the program being watched. Every 10 ms
every STEP-th row of the whole screen is read, one row at a time (XGetImage
on the root window through libX11 by ctypes, nothing to install), which is
little enough not to slow the X server the watched program paints through,
and every STEP-th pixel of those rows is sampled; the first time the samples
hold at least MIN_COLOURS colours, the milliseconds since T0_NS are printed. An empty display, the root's own pattern and an empty window
have one or two colours; a drawn title screen or a splash picture has many.
Prints NA after TIMEOUT_S (default 30) seconds. Only the display in $DISPLAY
is touched.
"""
import ctypes
import ctypes.util
import sys
import time

MIN_COLOURS = 16
STEP = 16  # sample every STEP-th pixel across and down
ZPIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def main():
    t0 = int(sys.argv[1])
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    end = time.time() + timeout
    dpy = None
    while not dpy and time.time() < end:
        dpy = x11.XOpenDisplay(None)
        if not dpy:
            time.sleep(0.01)
    if not dpy:
        print("NA")
        return
    root = x11.XDefaultRootWindow(dpy)
    w, h = x11.XDisplayWidth(dpy, 0), x11.XDisplayHeight(dpy, 0)
    while time.time() < end:
        seen = set()
        for y in range(0, h, STEP):
            img = x11.XGetImage(dpy, root, 0, y, w, 1, ctypes.c_ulong(-1).value, ZPIXMAP)
            if not img:
                continue
            im = img.contents
            if im.bits_per_pixel == 32:
                line = ctypes.string_at(im.data, im.width * 4)
                seen.update(line[x:x + 3] for x in range(0, len(line), 4 * STEP))
            x11.XFree(im.data)
            x11.XFree(img)
            if len(seen) >= MIN_COLOURS:
                print((time.time_ns() - t0) // 1000000)
                return
        time.sleep(0.01)
    print("NA")


if __name__ == "__main__":
    main()
