#!/usr/bin/env python3
"""Self-test of check_includes.py on small trees in a temporary folder: a tree
that uses every allowed direction (folders still to come included) passes, and
each forbidden include added to it fails with its file, line and rule."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_includes  # noqa: E402

# folder -> what its header includes; every direction the layers allow.
GOOD_TREE = {
    "platform": ["<QObject>", '"platform/base_helper.h"'],
    "util": ['"platform/platform.h"'],
    "app": ['"util/util.h"', '"platform/platform.h"'],
    "link": ['"app/app.h"'],
    "registers": ['"link/link.h"', '"util/util.h"'],
    "unit": ['"registers/registers.h"'],
    "callerdb": ['"unit/unit.h"'],
    "gpio": ['"unit/unit.h"', '"registers/registers.h"'],
    "service": ['"unit/unit.h"'],
    "platform/gui": ['"platform/platform.h"', "<QWidget>"],
    "controls/drawing": ['"platform/gui/platform_gui.h"', '"util/util.h"'],
    "controls/buttons": ['"controls/drawing/controls_drawing.h"'],
    "controls/lists": ['"controls/drawing/controls_drawing.h"', '"registers/registers.h"'],
    "app/ui": ['"controls/buttons/controls_buttons.h"', '"app/app.h"'],
    "link/ui": ['"app/ui/app_ui.h"', '"link/link.h"'],
    "callerdb/ui": ['"app/ui/app_ui.h"', '"callerdb/callerdb.h"'],
    "gpio/ui": ['"app/ui/app_ui.h"', '"gpio/gpio.h"', '"callerdb/callerdb.h"'],
    "service/ui": ['"controls/lists/controls_lists.h"', '"service/service.h"'],
    "ui/config": ['"gpio/ui/gpio_ui.h"', '"service/ui/service_ui.h"'],
    "ui/operator": ['"callerdb/ui/callerdb_ui.h"', '"link/ui/link_ui.h"', '"ui/config/ui_config.h"'],
    "program": ['"ui/operator/ui_operator.h"', '"app/ui/app_ui.h"', '"callerdb/callerdb.h"'],
    "unitsim": ['"registers/registers.h"', '"link/link.h"', '"util/util.h"', '"unitsim/helper.h"'],
}

# Qt libraries the good tree links: QtCore in platform/, Widgets in GUI folders.
QT_LINKED = {"platform": "Qt6::Core", "platform/gui": "Qt6::Widgets", "app/ui": "Qt6::Widgets"}

# (folder of the new file, its include, text of the rule it breaks)
FORBIDDEN = [
    ("platform", '"util/util.h"', "platform is below util"),
    ("link", '"unit/unit.h"', "link is below unit"),
    ("registers", '"callerdb/callerdb.h"', "registers is below callerdb"),
    ("gpio", '"callerdb/callerdb.h"', "gpio and service use callerdb only through interfaces"),
    ("service", '"callerdb/caller_state.h"', "gpio and service use callerdb only through interfaces"),
    ("callerdb", '"service/service.h"', "callerdb and service are peers"),
    ("unit", '"platform/gui/platform_gui.h"', "no core folder uses a GUI folder"),
    ("registers", '"link/ui/link_ui.h"', "no core folder uses a GUI folder"),
    ("app", '"ui/config/dialog.h"', "no core folder uses a GUI folder"),
    ("controls/buttons", '"app/app.h"', "controls never use app/"),
    ("controls/lists", '"app/ui/app_ui.h"', "controls never use app/ (nor app/ui)"),
    ("platform/gui", '"controls/drawing/controls_drawing.h"', "platform/gui is below controls/drawing"),
    ("app/ui", '"link/ui/link_ui.h"', "app/ui is below link/ui"),
    ("link/ui", '"callerdb/ui/callerdb_ui.h"', "link/ui and callerdb/ui are peers"),
    ("callerdb/ui", '"ui/operator/ui_operator.h"', "callerdb/ui is below ui/operator"),
    ("ui/config", '"program/main.h"', "ui/config is below program"),
    ("unitsim", '"unit/unit.h"', "tools/unitsim uses core folders below unit/ only"),
    ("unitsim", '"callerdb/callerdb.h"', "tools/unitsim uses core folders below unit/ only"),
    ("unitsim", '"platform/gui/platform_gui.h"', "never a GUI folder"),
    ("link", '"unitsim/helper.h"', "src/ never uses tools/unitsim"),
    ("util", "<QString>", "core code uses QtCore only through platform/"),
    ("unitsim", "<QTimer>", "core code uses QtCore only through platform/"),
    ("platform", "<QWidget>", "core code includes no Qt GUI/Widgets header"),
    ("unit", "<QtGui/QImage>", "core code includes no Qt GUI/Widgets header"),
    ("controls/drawing", '"controls/buttons/controls_buttons.h"', "folders use each other in a circle"),
    ("ui/config", '"ui/operator/ui_operator.h"', "folders use each other in a circle"),
    ("registers", '"registers/ui/page.h"', "folder registers/ui has no place in the layers"),
]


def folder_path(root, folder):
    if folder == "unitsim":
        return os.path.join(root, "tools", "unitsim")
    return os.path.join(root, "src", *folder.split("/"))


def header_name(folder):
    return folder.replace("/", "_") + ".h"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(text)


def build_good_tree(root):
    """Headers that include as GOOD_TREE says, CMakeLists.txt files that link the same."""
    for folder, includes in GOOD_TREE.items():
        base = folder_path(root, folder)
        body = "#pragma once\n" + "".join("#include %s\n" % i for i in includes)
        write(os.path.join(base, header_name(folder)), body)
        write(os.path.join(base, "local.h"), '#pragma once\n#include "%s"\n' % header_name(folder))
        used = sorted({check_includes.folder_of(i.strip('"').split("/")[:-1]).target()
                       for i in includes if i.startswith('"') and not i.startswith('"unitsim/')
                       and not i.startswith('"%s/' % folder)} - {"qx4_" + folder.replace("/", "_")})
        write(os.path.join(base, "CMakeLists.txt"),
              "qx4_library(qx4_%s DEPS %s %s)\n"
              % (folder.replace("/", "_"), " ".join(used), QT_LINKED.get(folder, "")))
    write(os.path.join(root, "src", "platform", "base_helper.h"), "#pragma once\n")
    write(os.path.join(root, "tools", "unitsim", "helper.h"), "#pragma once\n")
    write(os.path.join(root, "qtcore", "QObject"), "")
    write(os.path.join(root, "qtcore", "QString"), "")
    write(os.path.join(root, "qtcore", "QTimer"), "")


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check_includes_")
        build_good_tree(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)

    def check(self):
        return check_includes.Checker(self.root, os.path.join(self.root, "qtcore")).check_tree()

    def run_script(self):
        return subprocess.run([sys.executable, os.path.join(HERE, "check_includes.py"), self.root,
                               "--qtcore-dir", os.path.join(self.root, "qtcore")],
                              capture_output=True, text=True)

    def test_every_allowed_direction_passes(self):
        self.assertEqual(self.check(), [])
        result = self.run_script()
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_forbidden_include_names_file_line_and_rule(self):
        for folder, include, rule in FORBIDDEN:
            with self.subTest(folder=folder, include=include):
                path = os.path.join(folder_path(self.root, folder), "added.cpp")
                write(path, "// a new file\n\n#include %s\n" % include)
                try:
                    faults = self.check()
                finally:
                    os.remove(path)
                where = os.path.relpath(path, self.root) + ":3: "
                self.assertTrue(any(f.startswith(where) and rule in f for f in faults),
                                "expected %r with %r in:\n%s" % (where, rule, "\n".join(faults)))

    def test_script_exits_non_zero_and_prints_the_fault(self):
        path = os.path.join(self.root, "src", "link", "bad.cpp")
        write(path, '#include "unit/unit.h"\n')
        result = self.run_script()
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/link/bad.cpp:1: #include \"unit/unit.h\": link uses unit", result.stdout)

    def test_libraries_linked_must_match_the_includes(self):
        cases = [
            # (file added, CMakeLists.txt text appended, expected fault)
            (("unit", '"app/app.h"'), None, "unit includes qx4_app (src/unit/added.cpp:1) but does not link qx4_app"),
            (None, ("util", "target_link_libraries(qx4_util PUBLIC qx4_app)\n"),
             "util links qx4_app but includes nothing of it"),
            (None, ("unit", "target_link_libraries(qx4_unit PRIVATE Qt6::Widgets)\n"),
             "unit links Qt6::Widgets: core code links no GUI library"),
            (None, ("link", "target_link_libraries(qx4_link PRIVATE Qt6::Core)\n"),
             "link links Qt6::Core: core code links no GUI library and uses QtCore only through platform/"),
        ]
        for added, linked, expected in cases:
            with self.subTest(expected=expected):
                shutil.rmtree(self.root)
                build_good_tree(self.root)
                if added:
                    write(os.path.join(folder_path(self.root, added[0]), "added.cpp"), "#include %s\n" % added[1])
                if linked:
                    with open(os.path.join(folder_path(self.root, linked[0]), "CMakeLists.txt"), "a") as s:
                        s.write(linked[1])
                faults = self.check()
                self.assertTrue(any(expected in f for f in faults), "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
