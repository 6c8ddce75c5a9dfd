"""Child processes for the whole-app measurements: the app with its log read line by line, the X
or Wayland probe, and the memory of a process tree. Every line is stamped with time.monotonic_ns() the moment
it arrives on the pipe (CLOCK_MONOTONIC, the clock the probe stamps its own lines with)."""

import os
import signal
import subprocess
import threading
import time


class LineStream:
    """Lines read from a pipe on a thread, each kept with its arrival time."""

    def __init__(self, pipe):
        self.lines = []  # (monotonic_ns, text)
        self.closed = False
        self._cond = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self._thread.start()

    def _read(self, pipe):
        buffer = b""
        while True:
            chunk = os.read(pipe.fileno(), 65536)
            at = time.monotonic_ns()
            if not chunk:
                break
            buffer += chunk
            *complete, buffer = buffer.split(b"\n")
            with self._cond:
                for raw in complete:
                    self.lines.append((at, raw.decode("utf-8", "replace")))
                self._cond.notify_all()
        with self._cond:
            self.closed = True
            self._cond.notify_all()

    def mark(self):
        """An index: wait_for(..., start=mark) looks only at lines that came after it."""
        with self._cond:
            return len(self.lines)

    def wait_for(self, match, start=0, timeout=5.0):
        """The first (time, text) from index `start` on for which match(text) holds, or None."""
        deadline = time.monotonic() + timeout
        index = start
        with self._cond:
            while True:
                while index < len(self.lines):
                    at, text = self.lines[index]
                    index += 1
                    if match(text):
                        return at, text
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    return None
                self._cond.wait(left)

    def since(self, start):
        with self._cond:
            return list(self.lines[start:])


def home_env(home):
    """The environment with `home` as HOME and its XDG folders, and no GYROLUNE_DEBUG_ setting."""
    env = {name: value for name, value in os.environ.items() if not name.startswith("GYROLUNE_DEBUG_")}
    env.update(
        HOME=home,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_STATE_HOME=os.path.join(home, ".local", "state"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
    )
    return env


class App:
    """The app (a path, or a path and its arguments), started with its log mirrored to standard
    error (GYROLUNE_DEBUG_RUN, empty)."""

    def __init__(self, program, home, extra_env=None):
        env = home_env(home)
        env["GYROLUNE_DEBUG_RUN"] = ""
        env.update(extra_env or {})
        self.started = time.monotonic_ns()
        command = [program] if isinstance(program, str) else list(program)
        self.proc = subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, start_new_session=True)
        self.log = LineStream(self.proc.stderr)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        # The web processes may outlive the app for a moment; they are in its session.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Probe:
    """tools/perf_x_probe (XTEST input out, window maps and unmaps in) or tools/perf_wl_probe
    (commands run, the screen's frames watched): a command a line in, stamped lines out."""

    def __init__(self, program, env=None):
        self.name = os.path.basename(program)
        self.proc = subprocess.Popen(
            [program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0, env=env)
        self.out = LineStream(self.proc.stdout)
        if self.out.wait_for(lambda t: t == "ready", timeout=10) is None:
            raise RuntimeError(self.name + " did not start")

    def command(self, text):
        """Sends one command; returns the index of its first output line once it is done."""
        start = self.out.mark()
        self.proc.stdin.write((text + "\n").encode())
        if self.out.wait_for(lambda t: t == "ready", start=start, timeout=30) is None:
            raise RuntimeError(f"{self.name} did not answer {text}")
        return start

    def stamp(self, start, verb):
        """The time on the first `verb` line from index `start` on, or None."""
        for _, text in self.out.since(start):
            parts = text.split(" ", 2)
            if parts[0] == verb:
                return int(parts[1])
        return None

    def wait_window(self, verb, start, after_ns, timeout, name=None, window=None):
        """(time, window, name) of the first map/unmap line after index `start`, or None."""
        def match(text):
            parts = text.split(" ", 3)
            return (len(parts) >= 3 and parts[0] == verb and int(parts[1]) >= after_ns
                    and (window is None or parts[2] == window)
                    and (name is None or (parts[3] if len(parts) > 3 else "") == name))
        hit = self.out.wait_for(match, start=start, timeout=timeout)
        if hit is None:
            return None
        parts = hit[1].split(" ", 3)
        return int(parts[1]), parts[2], parts[3] if len(parts) > 3 else ""

    def mapped(self, name):
        """The windows called `name` that are mapped now, as far as the lines so far tell."""
        shown = set()
        for _, text in self.out.since(0):
            parts = text.split(" ", 3)
            if len(parts) < 3 or parts[0] not in ("map", "unmap"):
                continue
            if parts[0] == "map" and (parts[3] if len(parts) > 3 else "") == name:
                shown.add(parts[2])
            elif parts[0] == "unmap":
                shown.discard(parts[2])
        return shown

    def focus(self):
        """The window with the keyboard focus now, as the probe's hex text ("0x0" for none)."""
        start = self.command("focus")
        for _, text in self.out.since(start):
            if text.startswith("focused "):
                return text.split(" ", 1)[1]
        return None

    def motions(self, start):
        """(time, x, y) of every motion line from index `start` on."""
        out = []
        for _, text in self.out.since(start):
            parts = text.split(" ")
            if parts[0] == "motion" and len(parts) == 4:
                out.append((int(parts[1]), int(parts[2]), int(parts[3])))
        return out

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(5)


def wall_minus_monotonic_ns():
    """CLOCK_REALTIME less CLOCK_MONOTONIC, read closely together (the page stamps on the wall clock)."""
    best = None
    for _ in range(5):
        before = time.monotonic_ns()
        wall = time.time_ns()
        after = time.monotonic_ns()
        if best is None or after - before < best[0]:
            best = (after - before, wall - (before + after) // 2)
    return best[1]


def tree_memory_kb(root_pid):
    """{pid: (command, PSS in kB, Private_Dirty in kB)} for root_pid and every process descended
    from it. Private_Dirty (heaps, stacks, written pages) is the process's own; PSS also counts a
    share of every library page, which moves with whatever else on the machine maps them."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The command sits in parentheses and may hold spaces; the parent pid follows the state.
        rest = stat[stat.rfind(")") + 2:].split()
        parents[int(entry)] = (int(rest[1]), stat[stat.find("(") + 1:stat.rfind(")")])
    tree = {root_pid}
    grew = True
    while grew:
        grew = False
        for pid, (ppid, _) in parents.items():
            if ppid in tree and pid not in tree:
                tree.add(pid)
                grew = True
    result = {}
    for pid in sorted(tree):
        fields = {}
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, value = line.partition(":")
                    if name in ("Pss", "Private_Dirty"):
                        fields[name] = int(value.split()[0])
        except OSError:
            continue
        if "Pss" in fields:
            result[pid] = (parents.get(pid, (0, "?"))[1], fields["Pss"], fields.get("Private_Dirty", 0))
    return result
