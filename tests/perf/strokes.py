"""Stroke latency of the app on an X display: each XTEST motion of a stroke drawn with the
modifier pair held, to the page having its point (the page logs the points it had with
GYROLUNE_DEBUG_PERF)."""

from figures import median_or_none, memory_line, page_ms_to_monotonic_ns, summary
from procs import wall_minus_monotonic_ns

PERF_INK_LINE = "[ui] perf: ink "
INK_LINES = ("ink overlay: showing", "ink overlay: dial open, yielding")


def wait_unmapped(probe, window, mark, after_ns, timeout):
    return probe.wait_window("unmap", mark, after_ns, timeout=timeout, window=window)


def ink_points(app, start):
    """(page time in ms, x, y) of every point the page logged having, from log index `start` on."""
    points = []
    for _, text in app.log.since(start):
        if not text.startswith(PERF_INK_LINE):
            continue
        for entry in text[len(PERF_INK_LINE):].split():
            at, _, where = entry.partition(":")
            x, _, y = where.partition(",")
            points.append((float(at), int(x), int(y)))
    return points


def point_latencies(motions, points, offset_ns):
    """Per motion, the time until the page had its point or a later one, in ms, and whether the
    point came after the stroke's announcement (the core announces a stroke once it is some pixels
    long, with the points so far; those wait for it by design). The pointer is asked for where it
    is when the core reads a motion, so a core running late gives several motions one point."""
    index_of = {(x, y): i for i, (_, x, y) in enumerate(motions)}
    arrivals = sorted((index_of[(px, py)], page_ms_to_monotonic_ns(at, offset_ns))
                      for at, px, py in points if (px, py) in index_of)
    first = min((at for _, at in arrivals), default=None)
    out = []
    for i, (sent, _, _) in enumerate(motions):
        later = [at for index, at in arrivals if index >= i]
        if later:
            out.append(((min(later) - sent) / 1e6, min(later) > first))
    return out


def measure_strokes(args, app, probe, report, figures):
    motions, inked, mapped, names, firsts, latencies, after_start = [], [], [], set(), [], [], []
    first_line, first_window = app.log.mark(), probe.out.mark()
    offset = wall_minus_monotonic_ns()
    for index in range(args.strokes):
        log_mark, probe_mark = app.log.mark(), probe.out.mark()
        sign = 1 if index % 2 == 0 else -1
        start = probe.command(f"stroke {args.stroke_steps} {6 * sign} {4 * sign}")
        moved = probe.motions(start)
        motion = moved[0][0] if moved else probe.stamp(start, "motion")
        motions.append(motion)
        wait = args.timeout if inked or index < 3 else 0.2
        hit = app.log.wait_for(lambda t: t.startswith(INK_LINES), start=log_mark, timeout=wait)
        if hit is not None:
            inked.append((hit[0] - motion) / 1e6)
            window = probe.wait_window("map", probe_mark, motion, timeout=args.timeout)
            if window is not None:
                mapped.append((window[0] - motion) / 1e6)
                names.add(window[2])
            # The page logs the stroke's points once it has its end.
            app.log.wait_for(lambda t: t.startswith(PERF_INK_LINE), start=log_mark, timeout=args.timeout)
            # The ink fades by itself; the next stroke starts once it is gone.
            if window is not None:
                wait_unmapped(probe, window[1], probe_mark, motion, args.timeout * 2)
            else:
                probe.wait_window("unmap", probe_mark, motion, timeout=args.timeout * 2)
            these = point_latencies(moved, ink_points(app, log_mark), offset)
            latencies.extend(ms for ms, _ in these)
            after_start.extend(ms for ms, moving in these if moving)
            if these:
                firsts.append(these[0][0])
        if index == 0:
            # Parts of the cost come once, the first time the ink window is shown.
            memory_line("after the first stroke", app)
    print(f"stroke latency (Control+Alt held, {args.stroke_steps} XTEST motions 8 ms apart, "
          f"released 100 ms after), {len(motions)} strokes:")
    print(f"  motion to the page having its point or a later one (matched by position): {summary(latencies)}")
    figures["stroke"] = median_or_none(latencies)
    print(f"  the same for the motions after the stroke's announcement: {summary(after_start)}")
    print(f"  first motion to the page having the first point: {summary(firsts)}")
    print(f"  first motion to the core's \"{INK_LINES[0]}\": {summary(inked)}")
    print(f"  first motion to the ink overlay mapped {sorted(names)}: {summary(mapped)}")
    # What the strokes led to: the distinct log lines (numbers dropped) and the windows they mapped.
    said = sorted({"".join(c for c in t if not c.isdigit()) for _, t in app.log.since(first_line)
                   if not t.startswith(PERF_INK_LINE)})
    shown = sorted({t.split(" ", 3)[3] for _, t in probe.out.since(first_window)
                    if t.startswith("map ") and len(t.split(" ", 3)) > 3})
    print(f"  windows mapped during the strokes: {shown}")
    for line in said[:args.show_lines]:
        print(f"  logged: {line}")
    if not inked:
        lines = [t for _, t in app.log.since(0) if "stroke listener" in t or "listening" in t]
        report.append("stroke: no ink after any stroke; the app said: " + (" | ".join(lines) or "nothing"))
    else:
        print(f"  motions whose point (or a later one) reached the page: {len(latencies)} of "
              f"{len(motions) * args.stroke_steps}")
