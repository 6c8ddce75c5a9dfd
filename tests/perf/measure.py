"""Whole-app measurements of GyroLune on an X display: start-up, memory, summon and stroke latency.
Run through tests/perf/run, which builds the app and the X probe and gives this a private display.

Every wait is on a log line or a window event, never a bare sleep, except the idle waits before
the memory figures. With --long, only the memory over a long use is measured."""

import argparse
import contextlib
import io
import os
import time

from figures import (AT_REST_S, Homes, dump_timeline, growth_line, median_or_none, memory_line,
                     page_ms_to_monotonic_ns, percentile, print_closing, ratio, summary)
from procs import App, Probe, wall_minus_monotonic_ns
from strokes import measure_strokes, wait_unmapped

BOOT_LINE = "[ui] boot main"
DIAL_LINE = "[ui] dial rendered"
OVERLAY_TITLE = "GyroLune"
# With GYROLUNE_DEBUG_PERF the page also logs when it drew the dial and had each stroke point.
PERF_ENV = {"GYROLUNE_DEBUG_PERF": "1"}
PERF_DIAL_LINE = "[ui] perf: dial rendered at "
PERF_DISMISSED_LINE = "[ui] perf: dismissed at "
# The core's own answers to the summon shortcut, whichever this build gives.
SUMMON_CORE_LINES = ("dial summoned over", "surface shown: dial", "summon shortcut pressed")
TUTORIAL_TITLE = "欢迎使用 GyroLune"
LAUNCH_NOTICE_LINE = "launch hud: showing"
# The bare WebKitGTK program (tools/perf_bare_webkit.cpp) that the app is held against.
BARE_READY = "[bare] ready"
BARE_SHOWN_ONCE = "[bare] shown once"
BARE_FOCUSED = "[bare] focused"
BARE_DISMISSED = "[bare] dismissed"
BARE_TITLE = "bare overlay"
# How the bare program keeps and shows its overlay (perf_bare_webkit --way): the way the app
# keeps its own, and the way both kept it before (a monitor-sized window mapped at each summon).
APP_WAY = "screen,map,managed,gl"
OLD_WAY = "screen,map,managed,gl"
# Every way the floor table measures, in the order it prints them.
FLOOR_WAYS = ("screen,map,managed,gl", "screen,map,managed,nogl", "screen,map,unmanaged,gl",
              "screen,kept,unmanaged,gl", "screen,kept,unmanaged,nogl", "dial,map,managed,gl",
              "dial,map,managed,nogl", "dial,map,unmanaged,gl", "dial,kept,unmanaged,gl",
              "dial,kept,unmanaged,nogl")


def composited():
    return os.environ.get("WITH_DISPLAY_COMPOSITOR", "none") not in ("", "none")


def start_once(args, start, ready_line, what, report):
    """Process start to its ready line in ms, or None."""
    app = start()
    try:
        hit = app.log.wait_for(lambda t: t.startswith(ready_line), timeout=args.timeout * 6)
        if hit is None:
            report.append(f"start-up of {what}: no \"{ready_line}\" line within "
                          f"{args.timeout * 6:.0f} s; last lines: {app.log.since(0)[-5:]}")
            return None
        return (hit[0] - app.started) / 1e6
    finally:
        app.stop()


def measure_startup(args, homes, report, figures):
    """Cold starts of the app and of the bare program, taken in turn so both see the same load."""
    app_times, bare_times = [], []
    for _ in range(args.starts):
        bare = start_once(args, lambda: App([args.bare, "--way", APP_WAY], homes.fresh(), args.app_env), BARE_READY, "the bare program",
                          report)
        if bare is not None:
            bare_times.append(bare)
        ms = start_once(args, lambda: App(args.app, homes.fresh(), args.app_env), BOOT_LINE, "the app",
                        report)
        if ms is not None:
            app_times.append(ms)
    print(f"start-up (process start to \"{BOOT_LINE}\"), {args.starts} cold starts: {summary(app_times)}")
    print(f"start-up of the bare program (to \"{BARE_READY}\"), {args.starts} cold starts, taken in "
          f"turn with the app's: {summary(bare_times)}")
    figures["app"]["start"] = median_or_none(app_times)
    figures["bare"]["start"] = median_or_none(bare_times)


def summon_once(args, app, probe, offset_ns, pointer):
    """One press of the summon shortcut with the overlay closed, and the dismissal of what came."""
    probe.command(f"pointer {pointer}")
    log_mark, probe_mark = app.log.mark(), probe.out.mark()
    # The probe watches the screen at the pointer, where the dial's light hub appears. The presses
    # alternate between two places: a compositing manager shows a window's last picture the moment
    # it maps again, and that holds the previous dial, elsewhere.
    start = probe.command(f"keys-bright {args.shortcut} {pointer} {int(args.timeout * 1000)}")
    sent = probe.stamp(start, "sent")
    bright = probe.stamp(start, "bright")
    changed = probe.stamp(start, "changed")
    core = app.log.wait_for(lambda t: t.startswith(SUMMON_CORE_LINES), start=log_mark, timeout=args.timeout)
    mapped = probe.wait_window("map", probe_mark, sent, timeout=args.timeout, name=OVERLAY_TITLE)
    rendered = app.log.wait_for(lambda t: t.startswith(DIAL_LINE), start=log_mark, timeout=args.timeout)
    drawn = app.log.wait_for(lambda t: t.startswith(PERF_DIAL_LINE), start=log_mark,
                             timeout=args.timeout if rendered else 0)
    result = {
        "core": None if core is None else ((core[0] - sent) / 1e6, core[1]),
        "rendered": None if rendered is None else (rendered[0] - sent) / 1e6,
        "drawn": None if drawn is None else
        (page_ms_to_monotonic_ns(float(drawn[1][len(PERF_DIAL_LINE):]), offset_ns) - sent) / 1e6,
        "mapped": None if mapped is None else ((mapped[0] - sent) / 1e6, mapped[2]),
        "visible": (bright - sent) / 1e6 if bright else None,
        "first": (changed - sent) / 1e6 if changed else None,
    }
    if mapped is None:
        return result
    # Escape closes the dial once it has the keyboard; the next press comes only once its window is
    # down again.
    # A focus taken before the probe was watching the window (its first taking-in by the window
    # manager) comes as no event: then the probe is asked who has the focus.
    if (probe.wait_window("focus", probe_mark, sent, timeout=args.timeout / 6, window=mapped[1]) is None
            and probe.focus() != mapped[1]
            and probe.wait_window("focus", probe_mark, sent, timeout=args.timeout, window=mapped[1]) is None):
        result["unfocused"] = True
    dismiss_mark, dismiss_line = probe.out.mark(), app.log.mark()
    escape = probe.stamp(probe.command("keys Escape"), "sent")
    # The dial's exit plays first; on a busy machine that can take seconds.
    down = wait_unmapped(probe, mapped[1], dismiss_mark, escape, args.timeout * 4)
    if down is None:
        result["stuck"] = True
        probe.command("keys " + args.shortcut)
        wait_unmapped(probe, mapped[1], dismiss_mark, escape, args.timeout)
    else:
        result["dismissed"] = (down[0] - escape) / 1e6
        # The page hides the window once more after the core did; a press before that hide has
        # gone through has its dial hidden by it (the page had not yet heard of the new dial).
        if app.log.wait_for(lambda t: t.startswith(PERF_DISMISSED_LINE), start=dismiss_line,
                            timeout=args.timeout) is None:
            result["unfinished"] = True
    wait_focus_settled(args, probe)
    result["renders"] = sum(1 for _, t in app.log.since(log_mark) if t.startswith(DIAL_LINE))
    return result


def wait_focus_settled(args, probe):
    """Right after a focused window goes, the focus is nowhere until the window manager gives it to
    another window, and the server drops key presses meanwhile, the shortcut's among them."""
    deadline = time.monotonic() + args.timeout
    while probe.focus() == "0x0" and time.monotonic() < deadline:
        time.sleep(0.005)


def wait_overlay_down(args, probe, report, what):
    """Waits until no overlay window is up (the launch notice plays once at start)."""
    deadline = time.monotonic() + args.timeout * 4
    while probe.mapped(OVERLAY_TITLE) and time.monotonic() < deadline:
        time.sleep(0.05)
    if probe.mapped(OVERLAY_TITLE):
        report.append(f"{what}: the overlay was still up before the first press")


def measure_summons(args, app, probe, report, figures):
    probe.command(f"pointer {args.pointer}")
    wait_overlay_down(args, probe, report, "summon")
    offset = wall_minus_monotonic_ns()
    places = (args.pointer, args.second_pointer)
    results = [summon_once(args, app, probe, offset, places[i % 2]) for i in range(args.summons)]
    core = [r["core"][0] for r in results if r["core"]]
    core_lines = sorted({r["core"][1] for r in results if r["core"]})
    rendered = [r["rendered"] for r in results if r["rendered"] is not None]
    drawn = [r["drawn"] for r in results if r["drawn"] is not None]
    mapped = [r["mapped"][0] for r in results if r["mapped"]]
    visible = [r["visible"] for r in results if r["visible"] is not None]
    first = [r["first"] for r in results if r["first"] is not None]
    print(f"summon latency ({args.shortcut} through XTEST), {len(results)} presses, each with the overlay "
          f"closed; {len(mapped)} mapped it, {len(rendered)} rendered the dial:")
    print(f"  to \"{DIAL_LINE}\" in the log: {summary(rendered)}")
    print(f"  to the page drawing the dial (its own mark): {summary(drawn)}")
    print(f"  to the overlay \"{OVERLAY_TITLE}\" mapped: {summary(mapped)}")
    print(f"  to the dial's first frame on the screen (the pixel at the pointer changes): {summary(first)}")
    print(f"  to the dial's hub on the screen (a bright pixel at the pointer): {summary(visible)}")
    print(f"  to the core's answer {core_lines}: {summary(core)}")
    dismissed = [r["dismissed"] for r in results if "dismissed" in r]
    print(f"  Escape to the overlay unmapped (after the dial's exit): {summary(dismissed)}")
    figures.update(rendered=median_or_none(rendered), drawn=median_or_none(drawn),
                   mapped=median_or_none(mapped), visible=median_or_none(visible),
                   first=median_or_none(first),
                   dismissed=median_or_none(dismissed))
    doubled = sum(1 for r in results if r.get("renders", 0) > 1)
    if doubled:
        report.append(f"summon: {doubled} of {len(results)} presses logged \"{DIAL_LINE}\" more than once")
    unfinished = sum(1 for r in results if r.get("unfinished"))
    if unfinished:
        report.append(f"summon: the page never finished {unfinished} dismissals")
    unfocused = sum(1 for r in results if r.get("unfocused"))
    if unfocused:
        report.append(f"summon: {unfocused} dials never took the keyboard focus")
    stuck = sum(1 for r in results if r.get("stuck"))
    if stuck:
        report.append(f"summon: {stuck} dials stayed open {args.timeout * 4:.0f} s after Escape")
    missing = sum(1 for r in results if r["rendered"] is None)
    if missing:
        unmapped = sum(1 for r in results if r["mapped"] is None)
        report.append(f"summon: {missing} of {len(results)} presses logged no \"{DIAL_LINE}\" "
                      f"({unmapped} mapped no overlay); the core answered: {core_lines or 'nothing'}")


def measure_session(args, homes, report, figures):
    probe = Probe(args.probe)
    app = App(args.app, homes.fresh(), {**args.app_env, **PERF_ENV})
    mine = figures["app"]
    try:
        probe_mark = probe.out.mark()
        if app.log.wait_for(lambda t: t.startswith(BOOT_LINE), timeout=args.timeout * 6) is None:
            report.append("session: the app never logged \"[ui] boot main\"")
            return
        # The bare waits: the idle figure is taken five seconds after the launch notice has gone
        # (it sets up the overlay's GL compositing), the settled one six seconds after the last
        # stroke.
        if app.log.wait_for(lambda t: t.startswith(LAUNCH_NOTICE_LINE), timeout=args.timeout * 2):
            probe.wait_window("map", probe_mark, 0, timeout=args.timeout, name=OVERLAY_TITLE)
        wait_overlay_down(args, probe, report, "idle")
        time.sleep(5.0)
        idle = memory_line("5 s after the launch notice, idle", app)
        mine["idle"] = idle
        time.sleep(AT_REST_S - 5.0)
        rest = memory_line(f"{AT_REST_S:.0f} s after the launch notice, at rest", app)
        mine["rest"] = rest
        tutorial = probe.wait_window("map", probe_mark, 0, timeout=0, name=TUTORIAL_TITLE)
        if tutorial is not None:
            report.append("session: the tutorial showed although settings.json marks it completed")
        measure_summons(args, app, probe, report, mine)
        memory_line(f"after {args.summons} summons", app)
        measure_strokes(args, app, probe, report, mine)
        after = memory_line(f"after {args.summons} summons and {args.strokes} strokes", app)
        growth_line("", idle, after)
        # The idle figure had five quiet seconds after the launch notice; the same after the last
        # stroke compares like with like (the web process checks its memory every 5 s).
        time.sleep(6.0)
        settled = memory_line("6 s after the last stroke", app)
        mine["growth"] = growth_line(", settled", idle, settled)
        time.sleep(AT_REST_S - 6.0)
        rested = memory_line(f"{AT_REST_S:.0f} s after the last stroke, at rest", app)
        mine["rest_growth"] = growth_line(", at rest", rest, rested)
        if app.proc.poll() is not None:
            report.append(f"session: the app exited with {app.proc.returncode} during the run")
    finally:
        app.stop()
        probe.close()
        if args.dump:
            dump_timeline(args.dump, app, probe, "app")


def bare_summon_once(args, probe, bare, place):
    """The shortcut with the bare overlay hidden, the pointer at `place`: (to the disc on screen,
    to mapped, Escape to hidden, to the first changed pixel) in ms, None where not seen."""
    probe.command(f"pointer {place}")
    probe_mark, log_mark = probe.out.mark(), bare.log.mark()
    start = probe.command(f"keys-bright {args.shortcut} {place} {int(args.timeout * 1000)}")
    sent = probe.stamp(start, "sent")
    bright = probe.stamp(start, "bright")
    changed = probe.stamp(start, "changed")
    # A kept overlay is never mapped again: it only moves.
    mapped = probe.wait_window("map", probe_mark, sent, timeout=args.timeout / 6, name=BARE_TITLE)
    if bare.log.wait_for(lambda t: t.startswith(BARE_FOCUSED), start=log_mark, timeout=args.timeout) is None:
        return None, None, None, None
    dismiss_mark, dismiss_line = probe.out.mark(), bare.log.mark()
    escape = probe.stamp(probe.command("keys Escape"), "sent")
    down = bare.log.wait_for(lambda t: t.startswith(BARE_DISMISSED), start=dismiss_line, timeout=args.timeout * 4)
    if mapped is not None:
        down = wait_unmapped(probe, mapped[1], dismiss_mark, escape, args.timeout * 4)
    wait_focus_settled(args, probe)
    return ((bright - sent) / 1e6 if bright else None, (mapped[0] - sent) / 1e6 if mapped else None,
            (down[0] - escape) / 1e6 if down else None, (changed - sent) / 1e6 if changed else None)


def start_bare(args, homes, report, way):
    """The bare program with its overlay kept and shown `way`, once its first showing is over."""
    bare = App([args.bare, "--way", way], homes.fresh(), args.app_env)
    if bare.log.wait_for(lambda t: t.startswith(BARE_READY), timeout=args.timeout * 6) is None:
        report.append(f"bare program ({way}): never logged ready; last lines: {bare.log.since(0)[-5:]}")
        bare.stop()
        return None
    if bare.log.wait_for(lambda t: t.startswith(BARE_SHOWN_ONCE), timeout=args.timeout * 6) is None:
        report.append(f"bare program ({way}): its first showing never ended")
    return bare


def bare_summons(args, probe, bare, way, count):
    """`count` summons of the bare program's overlay, alternating between the two places (a dial-sized
    overlay opens at either; the screen-sized one's disc stays at the centre, the first place)."""
    places = (args.pointer, args.second_pointer)
    results = [bare_summon_once(args, probe, bare, places[i % 2] if "dial" in way.split(",") else args.pointer)
               for i in range(count)]
    return {key: [r[i] for r in results if r[i] is not None]
            for i, key in enumerate(("visible", "mapped", "dismissed", "first"))}


def measure_bare_session(args, homes, report, figures, way, key):
    """The bare program kept and shown `way`: idle memory, the same summons (its overlay and disc),
    memory after; its figures go under figures[key]."""
    probe = Probe(args.probe)
    bare = start_bare(args, homes, report, way)
    mine = figures[key]
    if bare is None:
        probe.close()
        return
    try:
        time.sleep(5.0)
        idle = memory_line(f"of the bare program ({way}) 5 s after its first showing, idle", bare)
        mine["idle"] = idle
        time.sleep(AT_REST_S - 5.0)
        rest = memory_line(f"of the bare program ({way}) {AT_REST_S:.0f} s after its first showing, at rest", bare)
        mine["rest"] = rest
        series = bare_summons(args, probe, bare, way, args.summons)
        print(f"bare program summons ({args.shortcut}, its overlay {way}), {args.summons} presses:")
        print(f"  to its overlay mapped: {summary(series['mapped'])}")
        print(f"  to its disc's first frame on the screen (the pixel changes): {summary(series['first'])}")
        print(f"  to its disc on the screen (a bright pixel at the pointer): {summary(series['visible'])}"
              + ("; a disc that never moves may show in a compositing manager's last picture of the window"
                 if composited() else ""))
        print(f"  Escape to its overlay hidden: {summary(series['dismissed'])}")
        mine.update({name: median_or_none(values) for name, values in series.items()})
        time.sleep(6.0)
        settled = memory_line(f"of the bare program ({way}) 6 s after {args.summons} summons", bare)
        mine["growth"] = growth_line(" of the bare program, settled", idle, settled)
        time.sleep(AT_REST_S - 6.0)
        rested = memory_line(f"of the bare program ({way}) {AT_REST_S:.0f} s after {args.summons} summons, at rest",
                             bare)
        mine["rest_growth"] = growth_line(" of the bare program, at rest", rest, rested)
    finally:
        bare.stop()
        probe.close()


def measure_floor_table(args, homes, report):
    """The bare program's summons in every way of FLOOR_WAYS, one after the other in one run."""
    print(f"the engine's floor, {args.summons} summons each (key to the disc's pixel at the pointer):")
    print("| way | first frame | bright | p90 bright | mapped |")
    print("|---|---|---|---|---|")
    for way in FLOOR_WAYS:
        probe = Probe(args.probe)
        bare = start_bare(args, homes, report, way)
        if bare is None:
            probe.close()
            continue
        try:
            time.sleep(1.0)
            series = bare_summons(args, probe, bare, way, args.summons)
        finally:
            bare.stop()
            probe.close()
        def cell(values, share=0.5):
            return f"{percentile(values, share):.1f} ms" if values else "-"
        print(f"| {way} | {cell(series['first'])} | {cell(series['visible'])} | {cell(series['visible'], 0.9)} "
              f"| {cell(series['mapped'])} |", flush=True)


def print_ratios(figures):
    """Every figure the two programs share, the app's as a multiple of the bare program's: the bare
    program kept and shown the app's way, and (for the summons) as both did before."""
    app, bare, old = figures["app"], figures["bare"], figures["old"]
    print(f"the app against the bare program ({APP_WAY}), same run (memory: dirty private):")

    ratio("start to ready", app.get("start"), bare.get("start"))
    if app.get("idle") and bare.get("idle"):
        ratio("idle dirty private memory", app["idle"][1] / 1024, bare["idle"][1] / 1024, "MB")
        ratio("idle PSS (moves with the machine)", app["idle"][0] / 1024, bare["idle"][0] / 1024, "MB")
    if app.get("rest") and bare.get("rest"):
        ratio(f"dirty private memory at rest ({AT_REST_S:.0f} s after)", app["rest"][1] / 1024,
              bare["rest"][1] / 1024, "MB")
    ratio("summon to the first frame on screen", app.get("first"), bare.get("first"))
    ratio("summon to on screen (bright)", app.get("visible"), bare.get("visible"))
    ratio("summon to mapped", app.get("mapped"), bare.get("mapped"))
    ratio("Escape to hidden (the app plays its dial's exit first)", app.get("dismissed"),
          bare.get("dismissed"))
    if old:
        print(f"the app against the bare program kept and shown the old way ({OLD_WAY}), same run:")
        ratio("summon to the first frame on screen", app.get("first"), old.get("first"))
        ratio("summon to on screen (bright)", app.get("visible"), old.get("visible"))
        ratio("idle dirty private memory", app["idle"][1] / 1024 if app.get("idle") else None,
              old["idle"][1] / 1024 if old.get("idle") else None, "MB")
    def shown(value, form):
        return "-" if value is None else format(value, form)

    for key, label in (("rendered", "summon to \"[ui] dial rendered\""),
                       ("drawn", "summon to the page drawing the dial"), ("stroke", "stroke point")):
        print(f"  {label}: app {shown(app.get(key), '.1f')} ms (the bare program has none)")
    print(f"  growth of dirty private memory, settled: app {shown(app.get('growth'), '+.1f')} %, "
          f"bare {shown(bare.get('growth'), '+.1f')} %")
    print(f"  growth of dirty private memory, at rest: app {shown(app.get('rest_growth'), '+.1f')} %, "
          f"bare {shown(bare.get('rest_growth'), '+.1f')} %")


def measure_long_use(args, homes, report):
    """Memory over a long use: settled after the first rounds of summons and strokes, then after
    each later total in `args.long`, as growth from the first (the overlay's GL set-up done)."""
    probe = Probe(args.probe)
    app = App(args.app, homes.fresh(), {**args.app_env, **PERF_ENV})
    try:
        if app.log.wait_for(lambda t: t.startswith(BOOT_LINE), timeout=args.timeout * 6) is None:
            report.append("long use: the app never logged \"[ui] boot main\"")
            return
        time.sleep(3.0)
        done, first = 0, None
        for total in args.long:
            rounds = argparse.Namespace(**{**vars(args), "summons": total - done, "strokes": total - done})
            with contextlib.redirect_stdout(io.StringIO()):
                measure_summons(rounds, app, probe, report, {})
                measure_strokes(rounds, app, probe, report, {})
            done = total
            # At rest: WebKit has let go of the hidden overlay's spare frame buffers.
            time.sleep(AT_REST_S)
            now = memory_line(f"after {total} summons and {total} strokes, at rest", app)
            if first is None:
                first = now
            else:
                growth_line(f" from {args.long[0]} to {total}", first, now)
        if app.proc.poll() is not None:
            report.append(f"long use: the app exited with {app.proc.returncode} during the run")
    finally:
        app.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--bare", required=True, help="the bare WebKitGTK program to compare with")
    parser.add_argument("--settings", required=True, help="default settings.json to start from")
    parser.add_argument("--bundle-id", default="org.gyrolune.GyroLune")
    parser.add_argument("--shortcut", default="super+shift+d")
    parser.add_argument("--pointer", default="960 540")
    parser.add_argument("--second-pointer", default="560 540",
                        help="where every other summon is made (the bare program's disc stays at the centre)")
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--summons", type=int, default=50)
    parser.add_argument("--strokes", type=int, default=50)
    parser.add_argument("--stroke-steps", type=int, default=12)
    parser.add_argument("--show-lines", type=int, default=15, help="distinct stroke-time log lines to show")
    parser.add_argument("--timeout", type=float, default=3.0, help="seconds to wait for one answer")
    parser.add_argument("--dump", metavar="FILE", help="write the session's log and window events to FILE")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="an environment variable for the app and the bare program (to try a setting); repeatable")
    parser.add_argument("--floor-table", action="store_true",
                        help="instead of the figures: the bare program's summons in every way it can keep and show "
                             "its overlay, as a table")
    parser.add_argument("--long", metavar="N,N,...",
                        type=lambda text: [int(n) for n in text.split(",")],
                        help="instead of the figures: memory after these totals of summons and strokes "
                             "(e.g. 20,50,100,200), growth counted from the first")
    args = parser.parse_args()
    args.app_env = dict(item.split("=", 1) for item in args.env)

    print(f"machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f} at start; "
          f"display {os.environ.get('DISPLAY')}, compositing manager "
          f"{os.environ.get('WITH_DISPLAY_COMPOSITOR', 'none')}; app {args.app}"
          + (f"; with {' '.join(args.env)}" if args.env else ""))
    homes = Homes(args.settings, args.bundle_id)
    report = []
    figures = {"app": {}, "bare": {}, "old": {}}
    try:
        if args.long:
            measure_long_use(args, homes, report)
        elif args.floor_table:
            measure_floor_table(args, homes, report)
        else:
            measure_startup(args, homes, report, figures)
            measure_bare_session(args, homes, report, figures, APP_WAY, "bare")
            if OLD_WAY != APP_WAY:
                measure_bare_session(args, homes, report, figures, OLD_WAY, "old")
            measure_session(args, homes, report, figures)
    finally:
        homes.remove()
    if not (args.long or args.floor_table):
        print_ratios(figures)
    print_closing(report)


if __name__ == "__main__":
    main()
