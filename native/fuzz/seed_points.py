#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_recognizer and fuzz_custom_gesture.

Both targets read their input with FuzzedDataProvider, which takes numbers from the end of the
input: the bytes are listed here in the order they are taken and written reversed. A coordinate is
the tag 100 (a screen-sized value) and a 16-bit number of quarter pixels; see fuzz_points.h.
"""
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))


class Taken:
    def __init__(self):
        self.taken = []

    def byte(self, v):
        self.taken.append(v & 0xFF)

    def big(self, v, n):
        for shift in range(8 * (n - 1), -1, -8):
            self.byte(v >> shift)

    def coordinate(self, c):
        self.byte(100)
        self.big(round(c * 4) + 32768, 2)

    def special(self, tag):
        self.byte(tag)

    def points(self, pts, pattern_max, repeat=None):
        """fuzz::points(in, pattern_max): the pattern size takes one byte below 256, else two."""
        if repeat is None:
            self.byte(0)
        else:
            self.byte(240)
            self.big(repeat, 3)
        self.big(len(pts), 1 if pattern_max < 256 else 2)
        for x, y in pts:
            if isinstance(x, str):
                self.special(int(x))
            else:
                self.coordinate(x)
            if isinstance(y, str):
                self.special(int(y))
            else:
                self.coordinate(y)

    def data(self):
        return bytes(reversed(self.taken))


def circle(n=64, r=80, jitter=0.0):
    return [(r * math.cos(2 * math.pi * i / (n - 1)) + jitter * (i % 3),
             r * math.sin(2 * math.pi * i / (n - 1))) for i in range(n)]


def square(side=120):
    pts = []
    for k in range(4):
        for i in range(16):
            t = side * i / 16
            pts.append([(t, 0), (side, t), (side - t, side), (0, side - t)][k])
    pts.append((0, 0))
    return pts


def star(r=100, jitter=0.0):
    corners = [(r * math.sin(4 * math.pi * k / 5), -r * math.cos(4 * math.pi * k / 5)) for k in range(6)]
    pts = []
    for (ax, ay), (bx, by) in zip(corners, corners[1:]):
        for i in range(12):
            t = i / 12
            pts.append((ax + (bx - ax) * t + jitter, ay + (by - ay) * t - jitter))
    pts.append(corners[-1])
    return pts


def line():
    return [(i * 5.0, i * 2.0) for i in range(40)]


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def recognizer_seeds():
    folder = os.path.join(here, "corpus", "recognizer")
    for name, pts, repeat in [("circle", circle(), None), ("square", square(), None), ("line", line(), None),
                              ("zigzag_100000", [(0, 0), (30, 40), (60, 0)], 100000),
                              ("nan_and_inf", [(0, 0), ("3", 5), (40, "4"), (80, 0)], None),
                              ("huge", [("6", 0), ("7", 10), (0, "6")], None), ("empty", [], None)]:
        t = Taken()
        t.points(pts, 512, repeat)
        t.byte(1)  # one custom shape
        t.byte(1)  # with two samples
        t.points(star(), 64)
        t.points(star(jitter=2), 64)
        write(folder, name, t.data())


def custom_gesture_seeds():
    folder = os.path.join(here, "corpus", "custom_gesture")
    for name, recorded, replacing, samples in [
        ("new_star", [], None, [star(), star(jitter=2), star(jitter=-3)]),
        ("replace_star", [[circle(), circle(jitter=1), circle(jitter=2)]], 1, [star(), star(jitter=1), star(jitter=2)]),
        ("too_few", [], None, [star()]),
        ("straight", [], None, [line(), line(), line()]),
        ("like_a_circle", [], None, [circle(), circle(jitter=1), circle(jitter=2)]),
        ("inconsistent", [], None, [star(), square(), star(jitter=1)]),
        ("full", [[square()[:64]] * 3] * 10, None, [star(), star(jitter=1), star(jitter=2)]),
    ]:
        t = Taken()
        t.byte(len(recorded))
        for gesture in recorded:
            for sample in gesture:
                t.points(sample, 64)
        if replacing is None:
            t.byte(0)
        else:
            t.byte(1)
            t.byte(replacing - 1)
        t.byte(len(samples))
        for sample in samples:
            t.points(sample, 256)
        write(folder, name, t.data())


if __name__ == "__main__":
    recognizer_seeds()
    custom_gesture_seeds()
    sys.exit(0)
