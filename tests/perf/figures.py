"""What the X11 and the Wayland measurements share: the summaries of a series of timings, fresh HOME
folders with the default settings, and the memory of a program's process tree."""

import json
import math
import os
import shutil
import statistics
import tempfile

from procs import tree_memory_kb

# WebKit lets go of a hidden view's spare frame buffers (full-screen ones for the overlay) ten
# seconds after it hid; the figures "at rest" are taken once that has happened.
AT_REST_S = 12.0


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def summary(values_ms):
    if not values_ms:
        return "not observed"
    return (f"median {statistics.median(values_ms):.1f} ms, p90 {percentile(values_ms, 0.9):.1f} ms "
            f"(n={len(values_ms)}, min {min(values_ms):.1f}, max {max(values_ms):.1f})")


class Homes:
    """Fresh HOME folders, each with the default settings and the tutorial marked completed."""

    def __init__(self, settings_template, bundle_id):
        with open(settings_template, encoding="utf-8") as f:
            settings = json.load(f)
        settings["tutorialCompleted"] = True
        self.settings = json.dumps(settings, ensure_ascii=False, indent=2) + "\n"
        self.bundle_id = bundle_id
        self.root = tempfile.mkdtemp(prefix="gyrolune-perf.")

    def fresh(self):
        home = tempfile.mkdtemp(dir=self.root)
        folder = os.path.join(home, ".config", self.bundle_id)
        os.makedirs(folder)
        with open(os.path.join(folder, "settings.json"), "w", encoding="utf-8") as f:
            f.write(self.settings)
        return home

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def median_or_none(values):
    return statistics.median(values) if values else None


def memory_line(label, app):
    """Prints the tree's memory; answers (PSS, Private_Dirty) in kB."""
    tree = tree_memory_kb(app.proc.pid)
    pss = sum(p for _, p, _ in tree.values())
    dirty = sum(d for _, _, d in tree.values())
    parts = ", ".join(f"{name} {p / 1024:.1f}/{d / 1024:.1f}" for name, p, d in tree.values())
    print(f"memory {label}: {pss / 1024:.1f} MB PSS, {dirty / 1024:.1f} MB dirty private over "
          f"{len(tree)} processes (PSS/dirty: {parts})")
    return pss, dirty


def growth_line(label, before, after):
    """Prints the growth from `before` to `after` ((PSS, dirty) pairs); answers the dirty one in %."""
    pss = 100.0 * (after[0] - before[0]) / before[0]
    dirty = 100.0 * (after[1] - before[1]) / before[1]
    print(f"memory growth{label}: dirty private {dirty:+.1f} %, PSS {pss:+.1f} %")
    return dirty


def page_ms_to_monotonic_ns(ms, offset_ns):
    return int(ms * 1e6) - offset_ns


def ratio(label, app, bare, unit="ms"):
    """Prints one figure of the app against the bare program's, and the ratio where both have one."""
    def shown(v):
        return "-" if v is None else f"{v:.1f} {unit}"
    times = f", {app / bare:.2f}x" if app is not None and bare else ""
    print(f"  {label}: app {shown(app)}, bare {shown(bare)}{times}")


def print_closing(report):
    """The run's last lines: the machine's load as it ends, then the notes gathered on the way."""
    print(f"load average {os.getloadavg()[0]:.2f} at the end")
    for line in report:
        print("note: " + line)


def dump_timeline(path, program, probe, log_tag):
    """The session's log (its lines tagged `log_tag`) and probe lines in one timeline, in ms since the
    program started."""
    lines = [(at, f"{log_tag:<6}" + text) for at, text in program.log.since(0)]
    lines += [(at, "probe " + text) for at, text in probe.out.since(0) if text != "ready"]
    with open(path, "w", encoding="utf-8") as f:
        for at, text in sorted(lines):
            f.write(f"{(at - program.started) / 1e6:10.1f} {text}\n")
