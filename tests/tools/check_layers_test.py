"""The layer checker on small cases: which includes pass and which fail."""

import importlib.machinery
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PATH = os.path.join(HERE, "..", "..", "tools", "check_layers")
loader = importlib.machinery.SourceFileLoader("check_layers", PATH)
spec = importlib.util.spec_from_loader("check_layers", loader)
check_layers = importlib.util.module_from_spec(spec)
loader.exec_module(check_layers)


class CheckFile(unittest.TestCase):
    CASES = [
        # (what, file, included header, faults expected)
        ("own folder", "app/state.cpp", "app/state.h", 0),
        ("a lower folder", "shell/setup.cpp", "settings/records.h", 0),
        ("the bottom from the top", "main.cpp", "text/utf8.h", 0),
        ("a header beside the file", "platform/linux/base/handles.cpp", "x11_types.h", 0),
        ("a lower Linux subfolder", "platform/linux/window/web_window.cpp", "platform/linux/page/page_scheme.h", 0),
        ("a Linux subfolder reaching the core below", "platform/linux/host/menus.cpp", "log/log.h", 0),
        ("a higher Linux subfolder", "platform/linux/page/page_bridge.cpp", "platform/linux/host/linux_host.h", 1),
        ("a Linux subfolder beside it", "platform/linux/input/event_source_x11.cpp", "platform/linux/system/system_parts.h", 1),
        ("the fake reaching a Linux subfolder", "platform/fake/fake_host.cpp", "platform/linux/base/handles.h", 1),
        ("a Linux subfolder reaching the fake", "platform/linux/app/linux_application.cpp", "platform/fake/fake_host.h", 1),
        ("a file loose in platform/linux", "platform/linux/loose.cpp", "log/log.h", 1),
        ("fake above the interfaces", "platform/fake/fake_host.cpp", "platform/host.h", 0),
        ("one folder up", "settings/store.cpp", "app/handle.h", 1),
        ("far up", "log/log.cpp", "shell/start.h", 1),
        ("interfaces reaching into an implementation", "platform/host.h", "platform/linux/base/x11.h", 1),
        ("a sibling on the same line", "platform/fake/fake_host.cpp", "platform/linux/base/x11.h", 1),
        ("a sibling on the same line", "surfaces/ink.cpp", "settings_store/store.h", 1),
        ("an unknown folder included", "shell/setup.cpp", "gadgets/thing.h", 1),
    ]

    def test_cases(self):
        for what, rel, header, expected in self.CASES:
            with self.subTest(what=what, file=rel, header=header):
                faults = check_layers.check_file(rel, [f'#include "{header}"'])
                self.assertEqual(len(faults), expected, faults)

    def test_a_file_in_a_folder_of_no_layer_fails(self):
        self.assertEqual(len(check_layers.check_file("gadgets/thing.cpp", [])), 1)

    def test_system_headers_and_comments_are_not_includes(self):
        lines = ["#include <gtk/gtk.h>", '// #include "shell/start.h"', '  #  include "text/utf8.h"']
        self.assertEqual(check_layers.check_file("log/log.cpp", lines), [])


if __name__ == "__main__":
    unittest.main()
