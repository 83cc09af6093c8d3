#!/usr/bin/env python3
"""scripts/check-layers on a small tree: it passes as laid out and fails on
each fault planted into it, whatever form the include takes."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                     "check-layers")

# A tree that keeps every rule: one file per layer, includes in every form.
TREE = {
    "main/CMakeLists.txt": "",
    "main/main.cpp": '#include "widget/widget.h"\n',
    "main/foundation/CMakeLists.txt": "target_sources(quill_core PRIVATE text.cpp text.h)\n",
    "main/foundation/text.h": "#pragma once\n#include <QString>\n#include <optional>\n",
    "main/foundation/text.cpp": '#include "text.h"\n#include <sys/stat.h>\n#include <cstring>\n',
    "main/platform/CMakeLists.txt": "target_sources(quill_ui PRIVATE x11.cpp x11.h)\n",
    "main/platform/x11.h": '#pragma once\n#include "../foundation/text.h"\n',
    "main/platform/x11.cpp": '#include "x11.h"\n#include <xcb/xcb.h>\n#include <malloc.h>\n',
    "main/kit/CMakeLists.txt": ("target_sources(quill_model PRIVATE row.cpp row.h)\n"
                                "target_sources(quill_ui PRIVATE view.cpp view.h)\n"),
    "main/kit/row.h": '#pragma once\n#include <foundation/text.h>\n#include <QColor>\n',
    "main/kit/row.cpp": '#include "row.h"\n// #include "widget/widget.h"\n',
    "main/kit/view.h": "#pragma once\n#include <QWidget>\nnamespace q {\nclass View {\n};\n}\n",
    "main/kit/view.cpp": '#include "kit/view.h"\n#include "row.h"\n',
    "main/feed/CMakeLists.txt": "target_sources(quill_model PRIVATE rows.cpp rows.h)\n",
    "main/feed/rows.h": '#pragma once\n#include "../kit/row.h"\n#include "settings/pages.h"\n',
    "main/feed/rows.cpp": '#include "rows.h"\n#include "rows.moc"\n',
    "main/settings/CMakeLists.txt": "target_sources(quill_model PRIVATE pages.cpp pages.h)\n",
    "main/settings/pages.h": "#pragma once\nnamespace q {\nclass Pages {\n};\n}\n",
    "main/settings/pages.cpp": '#include "pages.h"\n',
    "main/team/CMakeLists.txt": "target_sources(quill_ui PRIVATE gridview.cpp gridview.h)\n",
    "main/team/gridview.h": "#pragma once\n",
    "main/team/gridview.cpp": '#include "gridview.h"\n#include "kit/view.h"\n',
    "main/widget/CMakeLists.txt": "target_sources(quill_ui PRIVATE widget.cpp widget.h)\n",
    "main/widget/widget.h": ("#pragma once\n#include \"../kit/view.h\"\n#include <QWidget>\n"
                             "namespace q {\nclass Widget final : public View {\n};\n}\n"),
    "main/widget/widget.cpp": '#include "widget.h"\n',
    "qt/QtCore/QString": "", "qt/QtGui/QColor": "", "qt/QtGui/QFont": "",
    "qt/QtWidgets/QWidget": "", "qt/QtWidgets/QLabel": "",
}

# (name, file, text appended to it, what the message says)
PLANTED = [
    ("upward include through ../", "main/kit/row.cpp", '#include "../widget/widget.h"\n',
     "which is above it (kit -> widget)"),
    ("upward include in angle brackets", "main/platform/x11.cpp", "#include <team/gridview.h>\n",
     "which is above it (platform -> team)"),
    ("feature cycle through ../", "main/settings/pages.cpp", '#include "../feed/rows.h"\n',
     "cycle: feed -> settings -> feed"),
    ("forward declaration from above", "main/kit/row.h", "namespace q {\nclass Widget;\n}\n",
     "declares class Widget of main/widget/widget.h, which is above it"),
    ("forward declaration from a library above", "main/kit/row.h",
     "namespace q {\nclass View;\n}\n", "a quill_model file declares class View of quill_ui"),
    ("widget class declared in a model file", "main/feed/rows.h", "class QWidget;\n",
     "a quill_model file declares the widget class QWidget"),
    ("widget class named in a model file", "main/feed/rows.cpp", "void show(QLabel* label);\n",
     "a quill_model file names the widget classes QLabel"),
    ("X11 header in a model file", "main/kit/row.cpp", "#include <xcb/xcb.h>\n",
     "system header <xcb/xcb.h>"),
    ("glibc header in a core file", "main/foundation/text.cpp", "#include <malloc.h>\n",
     "system header <malloc.h>"),
    ("widget header in a model file", "main/feed/rows.cpp", "#include <QLabel>\n",
     "includes the widget header <QLabel>"),
    ("widget module header in a model file", "main/feed/rows.h", "#include <QtWidgets/QWidget>\n",
     "includes the widget header <QtWidgets/QWidget>"),
    ("Qt Gui header in a core file", "main/foundation/text.h", "#include <QFont>\n",
     "includes the Qt Gui header <QFont>"),
    ("UI header in a model file", "main/kit/row.cpp", '#include "view.h"\n',
     "a quill_model file includes view.h of quill_ui"),
    ("include of no file", "main/feed/rows.cpp", '#include "feed/gone.h"\n',
     '"feed/gone.h", which is no file of main/'),
    ("file in no library", "main/kit/stray.cpp", '#include "row.h"\n', "no library lists it"),
]


def plant(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)


def run(root, qt=None):
    args = [sys.executable, CHECK, "--root", root, "--qt", qt or os.path.join(root, "qt")]
    return subprocess.run(args, capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def tree(self, extra=None, leave_out=()):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        plant(root, {k: v for k, v in TREE.items() if not k.startswith(tuple(leave_out))})
        plant(root, extra or {})
        return root

    def test_clean_tree_passes(self):
        result = run(self.tree())
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_planted_fault_fails(self):
        for name, path, text, message in PLANTED:
            with self.subTest(name):
                result = run(self.tree({path: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stderr)
                self.assertIn(path, result.stderr)

    def test_fails_when_it_cannot_see(self):
        cases = [
            ("no sources", ["main/"], {"main/CMakeLists.txt": ""}, None, "no source files"),
            ("no listings", ["main/foundation/CMakeLists.txt", "main/platform/CMakeLists.txt",
                             "main/kit/CMakeLists.txt", "main/feed/CMakeLists.txt",
                             "main/settings/CMakeLists.txt", "main/team/CMakeLists.txt",
                             "main/widget/CMakeLists.txt"], {}, None, "no CMakeLists.txt lists"),
            ("no Qt headers", [], {}, "/nonexistent", "no Qt Gui and Widgets headers"),
        ]
        for name, leave_out, extra, qt, message in cases:
            with self.subTest(name):
                root = self.tree(extra, leave_out)
                result = run(root, qt)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
