#!/usr/bin/env python3
"""Holds a key combination on the X display the way another application's global shortcut does.

    hold_key.py KEYSYM MODIFIER...      (MODIFIER: shift control alt super)

Grabs KEYSYM with the modifiers on the root window (also with Caps Lock and Num Lock), prints
"holding" once the server has the grab, and keeps it until the process ends.
"""
import ctypes
import signal
import sys

MASKS = {"shift": 1, "control": 4, "alt": 8, "super": 64}  # Mod1 = Alt, Mod4 = Super
LOCKS = (0, 2, 16, 18)  # none, Lock, Mod2 (Num Lock), both
GRAB_MODE_ASYNC = 1


def main(argv):
    if len(argv) < 2 or any(m not in MASKS for m in argv[2:]):
        print(__doc__, file=sys.stderr)
        return 2
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                           ctypes.c_int, ctypes.c_int, ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        print("hold_key: no display", file=sys.stderr)
        return 1
    keycode = x.XKeysymToKeycode(display, x.XStringToKeysym(argv[1].encode()))
    if keycode == 0:
        print(f"hold_key: no key for {argv[1]}", file=sys.stderr)
        return 1
    modifiers = 0
    for name in argv[2:]:
        modifiers |= MASKS[name]
    root = x.XDefaultRootWindow(display)
    for lock in LOCKS:
        x.XGrabKey(display, keycode, modifiers | lock, root, 1, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC)
    x.XSync(display, 0)
    stops = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, stops)
    print("holding", flush=True)
    signal.sigwait(stops)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
