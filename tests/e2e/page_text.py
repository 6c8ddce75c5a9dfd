"""What a running GyroLune's windows say, read through the accessibility bus (AT-SPI), as a
screen reader reads them: WebKitGTK puts the page's text there.

    page_text.py text WINDOW            every name and text of the window titled WINDOW, one a line
    page_text.py press WINDOW NAME      does the first action of the first element named NAME

Runs with the system's Python (Debian's python3-gi and gir1.2-atspi-2.0). Exits 1 when the window
or the element is not there.
"""

import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The interfaces' getters are deprecated in favour of calls that this version answers for fewer
# of WebKit's nodes.
warnings.simplefilter("ignore", DeprecationWarning)


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is not None:
            yield child


def walk(node, depth=0):
    yield node
    if depth < 80:
        for child in children(node):
            yield from walk(child, depth + 1)


def words(node):
    try:
        name = node.get_name()
    except Exception:
        name = ""
    if name:
        yield name
    try:
        text = node.get_text_iface()
        whole = text.get_text(0, text.get_character_count()) if text is not None else ""
    except Exception:
        whole = ""
    if whole:
        for line in whole.replace("\ufffc", "\n").splitlines():
            if line.strip():
                yield line.strip()


def window(title):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        for frame in children(app):
            try:
                if frame.get_name() == title:
                    return frame
            except Exception:
                continue
    return None


def main(argv):
    if len(argv) < 3 or argv[1] not in ("text", "press"):
        print(__doc__, file=sys.stderr)
        return 2
    frame = window(argv[2])
    if frame is None:
        print(f"page_text: no window {argv[2]!r}", file=sys.stderr)
        return 1
    if argv[1] == "text":
        for node in walk(frame):
            for line in words(node):
                print(line)
        return 0
    for node in walk(frame):
        try:
            action = node.get_action_iface() if node.get_name() == argv[3] else None
            if action is not None and action.get_n_actions() > 0:
                action.do_action(0)
                return 0
        except Exception:
            continue
    print(f"page_text: nothing named {argv[3]!r} to press", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
