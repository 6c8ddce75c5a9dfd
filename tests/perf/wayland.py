"""GyroLune in a Wayland session (sway, headless) beside a bare layer-shell WebKitGTK program:
summon to the first frame on the screen, and memory at rest. Run through tests/perf/run --wayland,
which builds the programs and gives this a headless sway of its own (tools/with-sway).

The summon is the toggle command a key bound in the desktop starts (`gyrolune --toggle-dial`, and
`perf_bare_webkit --toggle` for the bare program), run by the probe itself (tools/perf_wl_probe),
which stamps the moment it starts it. The probe then watches one pixel of the screen, frame by
frame, through the compositor's screencopy manager: each capture is taken from the next frame sway
renders and carries that frame's own time, so the figures are to one refresh of the output (16.7
ms at its 60 Hz), never to a poll of ours. Polling grim instead costs a process, a whole-output
capture and a PNG per look, some tens of ms between looks, and was not taken. The dial opens at
the pointer (the seat's virtual pointer, tools/virtual_pointer), the summons alternating between
two places so that no earlier dial lies under the watched pixel; the bare program's disc is at the
output's centre. The second toggle closes what the first opened, and the time until the pixel is
the empty screen's again is shown too."""

import argparse
import os
import subprocess
import time

from figures import (AT_REST_S, Homes, dump_timeline, growth_line, median_or_none, memory_line, print_closing,
                     ratio, summary)
from procs import App, Probe, home_env, wall_minus_monotonic_ns

BOOT_LINE = "[ui] boot main"
DIAL_LINE = "[ui] dial rendered"
PERF_ENV = {"GYROLUNE_DEBUG_PERF": "1"}
PERF_DIAL_LINE = "[ui] perf: dial rendered at "
# The core's own answers to the toggle, whichever this build gives.
SUMMON_CORE_LINES = ("dial summoned over", "surface shown: dial")
BARE_SUMMONED = "[bare] summoned"
LAUNCH_LINE = "[ui] launch hud: playing"
BARE_READY = "[bare] ready"
BARE_SHOWN_ONCE = "[bare] shown once"
# How the bare program keeps its layer surface (perf_bare_webkit --way): mapped at each toggle, the
# app's way; and kept mapped with no input and no keyboard, its disc drawn by the page at the toggle.
APP_WAY = "map"
KEPT_WAY = "kept"


class Pointer:
    """tools/virtual_pointer: the seat's pointer, moved to a place of the output."""

    def __init__(self, program, size):
        self.proc = subprocess.Popen([program, *size.split("x")], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        if self.proc.stdout.readline().strip() != "ready":
            raise RuntimeError("the virtual pointer did not start")

    def move(self, place):
        self.proc.stdin.write(f"move {place}\n")
        answer = self.proc.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError("the virtual pointer said: " + answer)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(5)


def seen_ms(probe, start, verb, sent):
    at = probe.stamp(start, verb)
    return (at - sent) / 1e6 if at else None


def watched(place):
    """The pixel looked at for a pointer at `place`: up and left of it, inside the dial's hub (and
    the bare program's disc), since sway draws the pointer's image into the frames, below and
    right of the point."""
    x, y = (int(n) for n in place.split())
    return f"{x - 20} {y - 20}"


def summon_once(args, probe, toggle, place, empty, log, app, offset_ns=0):
    """One toggle with nothing shown and the toggle that closes it again: the figures in ms."""
    mark = log.mark()
    start = probe.command(f"summon {watched(place)} {int(args.timeout * 1000)} {toggle}")
    sent = probe.stamp(start, "sent")
    if sent is None:
        return {"error": " | ".join(t for _, t in probe.out.since(start) if t.startswith("error"))}
    result = {"first": seen_ms(probe, start, "changed", sent), "visible": seen_ms(probe, start, "bright", sent)}
    answered = log.wait_for(lambda t: t.startswith(SUMMON_CORE_LINES if app else BARE_SUMMONED), start=mark,
                            timeout=args.timeout)
    result["answered"] = (answered[0] - sent) / 1e6 if answered else None
    if result["answered"] is not None and result["first"] is not None:
        result["arrival_first"] = result["first"] - result["answered"]
    if app:
        rendered = log.wait_for(lambda t: t.startswith(DIAL_LINE), start=mark, timeout=args.timeout)
        drawn = log.wait_for(lambda t: t.startswith(PERF_DIAL_LINE), start=mark,
                             timeout=args.timeout if rendered else 0)
        result["rendered"] = (rendered[0] - sent) / 1e6 if rendered else None
        if drawn:
            wall_ms = float(drawn[1][len(PERF_DIAL_LINE):])
            result["drawn"] = (int(wall_ms * 1e6) - offset_ns - sent) / 1e6
    start = probe.command(f"clear {watched(place)} {empty} {int(args.timeout * 4000)} {toggle}")
    sent = probe.stamp(start, "sent")
    result["cleared"] = seen_ms(probe, start, "clear", sent) if sent else None
    time.sleep(args.pause)
    return result


def print_summons(what, results, keys):
    print(f"{what}: {len(results)} toggles, each with nothing shown:")
    series = {}
    for key, label in keys:
        series[key] = [r[key] for r in results if r.get(key) is not None]
        print(f"  {label}: {summary(series[key])}")
    return {key: median_or_none(values) for key, values in series.items()}


def rest_figures(label, program, mine):
    """Memory 5 s after the first showing and at rest; the caller has waited for that showing."""
    time.sleep(5.0)
    mine["idle"] = memory_line(f"{label} 5 s after its first showing, idle", program)
    time.sleep(AT_REST_S - 5.0)
    mine["rest"] = memory_line(f"{label} {AT_REST_S:.0f} s after its first showing, at rest", program)


def after_figures(label, program, mine, summons):
    time.sleep(AT_REST_S)
    rested = memory_line(f"{label} {AT_REST_S:.0f} s after {summons} summons, at rest", program)
    mine["rest_growth"] = growth_line(f" {label}, at rest", mine["rest"], rested)


def session(args, homes, report, mine, bare_way=None):
    """One program's session (the bare program's when `bare_way` says how it keeps its surface): start,
    its first showing over, memory at rest, the summons, memory."""
    home = homes.fresh()
    bare = bare_way is not None
    program = App([args.bare, "--wayland", "--way", bare_way] if bare else args.app, home,
                  args.app_env if bare else {**args.app_env, **PERF_ENV})
    # The toggle runs quietly, with the program's HOME.
    probe = Probe(args.probe, env={**home_env(home), **args.app_env})
    pointer = Pointer(args.pointer_tool, args.output)
    label = f"of the bare program ({bare_way})" if bare else "of the app"
    try:
        ready, shown = (BARE_READY, BARE_SHOWN_ONCE) if bare else (BOOT_LINE, LAUNCH_LINE)
        if program.log.wait_for(lambda t: t.startswith(ready), timeout=args.timeout * 6) is None:
            report.append(f"session {label}: never logged \"{ready}\"; last lines: {program.log.since(0)[-5:]}")
            return
        if program.log.wait_for(lambda t: t.startswith(shown), timeout=args.timeout * 6) is None:
            report.append(f"session {label}: no \"{shown}\" line")
        places = [args.places[0]] if bare else args.places
        for place in places:
            pointer.move(place)
            # Back to the empty screen once the first showing is over (the app's notice plays).
            probe.command(f"clear {watched(place)} {args.empty[place]} {int(args.timeout * 4000)} -")
        rest_figures(label, program, mine)
        toggle = f"{args.bare} --toggle" if bare else f"{args.app} --toggle-dial"
        offset = wall_minus_monotonic_ns()
        results = []
        for i in range(args.summons):
            place = places[i % len(places)]
            pointer.move(place)
            results.append(summon_once(args, probe, toggle, place, args.empty[place], program.log,
                                       not bare, offset))
        keys = [("answered", f"to the program's answer (\"{BARE_SUMMONED if bare else SUMMON_CORE_LINES[0]}\" "
                             "in its log; the toggle's own process start and hand-over included)"),
                ("first", "to the first frame on the screen whose pixel at the pointer changed"),
                ("arrival_first", "from the program's answer to that first frame"),
                ("visible", "to the first frame with a bright pixel there")]
        if not bare:
            keys += [("rendered", f"to \"{DIAL_LINE}\" in the log"),
                     ("drawn", "to the page drawing the dial (its own mark)")]
        keys.append(("cleared", "the toggle after it to the pixel being the empty screen's again"
                     + ("" if bare else " (the app plays its dial's exit first)")))
        mine.update(print_summons(f"summons {label} ({toggle.split('/')[-1]})", results, keys))
        errors = sorted({r["error"] for r in results if "error" in r})
        if errors:
            report.append(f"summons {label}: the probe said {errors}")
        missing = sum(1 for r in results if r.get("visible") is None)
        if missing:
            report.append(f"summons {label}: {missing} of {len(results)} showed nothing bright at the pointer")
        stuck = sum(1 for r in results if "error" not in r and r.get("cleared") is None)
        if stuck:
            report.append(f"summons {label}: {stuck} showings were still on the screen "
                          f"{args.timeout * 4:.0f} s after the toggle that closes them")
        after_figures(label, program, mine, args.summons)
        if program.proc.poll() is not None:
            report.append(f"session {label}: exited with {program.proc.returncode} during the run")
    finally:
        program.stop()
        pointer.close()
        probe.close()
        if args.dump:
            dump_timeline(f"{args.dump}.{'bare-' + bare_way if bare else 'app'}", program, probe, "log")


def print_ratios(figures):
    app, bare, kept = figures["app"], figures["bare"], figures["kept"]
    print(f"the app against the bare program ({APP_WAY}), same run, under sway (memory: dirty private):")

    for key, label in (("idle", "idle dirty private memory"),
                       ("rest", f"dirty private memory at rest ({AT_REST_S:.0f} s after)")):
        if app.get(key) and bare.get(key):
            ratio(label, app[key][1] / 1024, bare[key][1] / 1024, "MB")
            ratio(label.replace("dirty private memory", "PSS") + " (moves with the machine)",
                  app[key][0] / 1024, bare[key][0] / 1024, "MB")
    ratio("summon to the first frame on screen", app.get("first"), bare.get("first"))
    ratio("summon to on screen (bright)", app.get("visible"), bare.get("visible"))
    ratio("second toggle to the screen clear", app.get("cleared"), bare.get("cleared"))
    ratio("the toggle's arrival to the first frame on screen", app.get("arrival_first"), bare.get("arrival_first"))
    print(f"the app against the bare program with its layer surface {KEPT_WAY}, same run:")
    ratio("summon to the first frame on screen", app.get("first"), kept.get("first"))
    ratio("the toggle's arrival to the first frame on screen", app.get("arrival_first"), kept.get("arrival_first"))
    if app.get("idle") and kept.get("idle"):
        ratio("idle dirty private memory", app["idle"][1] / 1024, kept["idle"][1] / 1024, "MB")
    for key in ("rest_growth",):
        a, b = app.get(key), bare.get(key)
        print(f"  growth of dirty private memory at rest over the summons: app "
              f"{'-' if a is None else f'{a:+.1f} %'}, bare {'-' if b is None else f'{b:+.1f} %'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True, help="tools/perf_wl_probe, built")
    parser.add_argument("--bare", required=True, help="the bare WebKitGTK program to compare with")
    parser.add_argument("--pointer-tool", required=True, help="tools/virtual_pointer, built")
    parser.add_argument("--settings", required=True, help="default settings.json to start from")
    parser.add_argument("--bundle-id", default="org.gyrolune.GyroLune")
    parser.add_argument("--output", default="1920x1080", help="the headless output's size")
    parser.add_argument("--places", default="960 540,560 540", type=lambda t: t.split(","),
                        help="where the pointer is at the summons, in turn (the bare program's disc is at the first)")
    parser.add_argument("--summons", type=int, default=50)
    parser.add_argument("--pause", type=float, default=0.3, help="seconds between one summon's end and the next")
    parser.add_argument("--timeout", type=float, default=3.0, help="seconds to wait for one answer")
    parser.add_argument("--dump", metavar="FILE",
                        help="write each session's log and probe lines to FILE.bare and FILE.app")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the app and the bare program; repeatable")
    args = parser.parse_args()
    args.app_env = dict(item.split("=", 1) for item in args.env)

    print(f"machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f} at start; Wayland "
          f"display {os.environ.get('WAYLAND_DISPLAY')} (sway, headless, pixman), output {args.output}; "
          f"app {args.app}" + (f"; with {' '.join(args.env)}" if args.env else ""))
    probe = Probe(args.probe)
    # The empty screen's brightness at each place, with nothing of ours running.
    args.empty = {place: int(probe.out.since(probe.command(f"level {watched(place)}"))[0][1].split()[2])
                  for place in args.places}
    probe.close()
    homes = Homes(args.settings, args.bundle_id)
    report = []
    figures = {"app": {}, "bare": {}, "kept": {}}
    # The seat's keyboard, as a desktop has one: the overlays take it while they show.
    keyboard = subprocess.Popen(["wtype", "-s", "3600000"])
    try:
        session(args, homes, report, figures["bare"], bare_way=APP_WAY)
        session(args, homes, report, figures["kept"], bare_way=KEPT_WAY)
        session(args, homes, report, figures["app"])
    finally:
        keyboard.terminate()
        keyboard.wait(5)
        homes.remove()
    print_ratios(figures)
    print_closing(report)


if __name__ == "__main__":
    main()
