#!/usr/bin/env python3
"""Checks that every #include of src/ and tools/unitsim runs in an allowed
direction between the layers, and that each folder's CMakeLists.txt names the
same libraries its files include.

Core:  platform <- util <- app <- link <- registers <- unit <- {callerdb, gpio, service}
GUI:   platform/gui <- controls/* <- app/ui <- {link,callerdb,gpio,service}/ui <- ui/* <- program
A GUI folder may use any core folder (controls never app/); no core folder uses a GUI
folder; tools/unitsim uses core folders below unit/ only. Core code includes no Qt
header but QtCore ones, and those only in platform/.

Usage: check_includes.py ROOT [--qtcore-dir DIR]
Prints one line per fault (file:line: what: rule) and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

CORE_ORDER = ["platform", "util", "app", "link", "registers", "unit"]
CORE_TOP = ["callerdb", "gpio", "service"]  # one level above unit/, peers
SUBSYSTEMS_WITH_UI = ["link", "callerdb", "gpio", "service"]
CORE_RULE = "core: platform <- util <- app <- link <- registers <- unit <- {callerdb, gpio, service}"
GUI_RULE = ("GUI: platform/gui <- controls/* <- app/ui <- {link,callerdb,gpio,service}/ui"
            " <- ui/* <- program")
UNITSIM_RULE = "tools/unitsim uses core folders below unit/ only"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
QUOTE_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
QT_HEADER = re.compile(r"^(?:(Qt[A-Za-z]+)/)?(Q[A-Za-z0-9_]*|q[a-z0-9_]+\.h)$")


class Folder:
    """One node of the layer model: a library folder."""

    def __init__(self, name, gui, rank, family=None):
        self.name = name
        self.gui = gui
        self.rank = rank
        # Folders of one family (controls/*, ui/*) sit on one level and may use each other.
        self.family = family

    def target(self):
        return "qx4_" + self.name.replace("/", "_")


def folder_of(parts):
    """The layer folder of a path below src/ (given as its directory parts), or None."""
    if not parts:
        return None
    head = parts[0]
    second = parts[1] if len(parts) > 1 else None
    if head == "platform":
        if second == "gui":
            return Folder("platform/gui", True, 10)
        return Folder("platform", False, 0)
    if head == "controls" and second:
        return Folder("controls/" + second, True, 11, family="controls")
    if head == "app" and second == "ui":
        return Folder("app/ui", True, 12)
    if head in SUBSYSTEMS_WITH_UI and second == "ui":
        return Folder(head + "/ui", True, 13)
    if head == "ui" and second:
        return Folder("ui/" + second, True, 14, family="ui")
    if head == "program":
        return Folder("program", True, 15)
    if second == "ui":
        return None  # a window folder the model has no place for
    if head in CORE_ORDER:
        return Folder(head, False, CORE_ORDER.index(head))
    if head in CORE_TOP:
        return Folder(head, False, len(CORE_ORDER))
    return None


UNITSIM = Folder("unitsim", False, None)


def rule_broken(source, target):
    """Why `source` may not include `target`, or None when it may."""
    if source.name == target.name:
        return None
    if target is UNITSIM or target.name == "unitsim":
        return "src/ never uses tools/unitsim"
    if source.name == "unitsim":
        if target.gui:
            return UNITSIM_RULE + " (never a GUI folder)"
        if target.rank >= CORE_ORDER.index("unit"):
            return UNITSIM_RULE + " (never unit/, callerdb/, gpio/ or service/)"
        return None
    if not source.gui:
        if target.gui:
            return "no core folder uses a GUI folder"
        if source.name in ("gpio", "service") and target.name == "callerdb":
            return "gpio and service use callerdb only through interfaces a lower layer owns"
        if target.rank < source.rank:
            return None
        if target.rank == source.rank:
            return "%s and %s are peers and do not use each other (%s)" % (source.name, target.name, CORE_RULE)
        return "%s is below %s (%s)" % (source.name, target.name, CORE_RULE)
    # A GUI folder.
    if not target.gui:
        if source.family == "controls" and target.name == "app":
            return "controls never use app/"
        return None
    if source.family == "controls" and target.name == "app/ui":
        return "controls never use app/ (nor app/ui)"
    if target.rank < source.rank:
        return None
    if target.rank == source.rank:
        if source.family is not None and source.family == target.family:
            return None
        return "%s and %s are peers and do not use each other (%s)" % (source.name, target.name, GUI_RULE)
    return "%s is below %s (%s)" % (source.name, target.name, GUI_RULE)


class Checker:
    def __init__(self, root, qtcore_dir):
        self.root = os.path.abspath(root)
        self.src = os.path.join(self.root, "src")
        self.tools = os.path.join(self.root, "tools")
        self.unitsim = os.path.join(self.tools, "unitsim")
        self.qtcore_dir = qtcore_dir
        self.faults = []
        # folder name -> {used folder name: first "file:line"}
        self.uses = {}
        self.folders = {}

    def fault(self, where, text):
        self.faults.append("%s: %s" % (where, text))

    def relative(self, path):
        return os.path.relpath(path, self.root)

    def folder_of_path(self, path):
        """The layer folder of a file of the tree, None for files outside src/ and tools/unitsim."""
        path = os.path.normpath(path)
        if path == self.unitsim or path.startswith(self.unitsim + os.sep):
            return UNITSIM
        if path.startswith(self.src + os.sep):
            parts = os.path.relpath(path, self.src).split(os.sep)[:-1]
            return folder_of(parts)
        return None

    def resolve(self, including_file, name):
        """Where the compiler finds a quoted include: beside the file, then src/, then tools/."""
        for base in (os.path.dirname(including_file), self.src, self.tools):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def target_of(self, including_file, name):
        resolved = self.resolve(including_file, name)
        if resolved is not None:
            return self.folder_of_path(resolved)
        parts = name.split("/")
        if parts[0] == "unitsim":
            return UNITSIM
        return folder_of(parts[:-1])  # not found: judged by its name (a header still to come)

    def qt_module(self, header):
        """'QtCore', another module name, or None when the header is not Qt's."""
        match = QT_HEADER.match(header)
        if not match:
            return None
        module, name = match.group(1), match.group(2)
        if module:
            return module
        if re.fullmatch(r"Qt[A-Z][A-Za-z]*", name):
            return name  # a whole-module header such as <QtCore>
        if self.qtcore_dir and os.path.isfile(os.path.join(self.qtcore_dir, name)):
            return "QtCore"
        return "Qt (not QtCore)"

    def check_file(self, path, folder):
        where_file = self.relative(path)
        with open(path, encoding="utf-8", errors="replace") as stream:
            lines = stream.readlines()
        for number, line in enumerate(lines, 1):
            where = "%s:%d" % (where_file, number)
            quoted = QUOTE_INCLUDE.match(line)
            if quoted:
                name = quoted.group(1)
                target = self.target_of(path, name)
                if target is None:
                    parts = name.split("/")
                    if len(parts) > 1 and (parts[0] in CORE_ORDER + CORE_TOP + ["controls", "ui", "program"]):
                        self.fault(where, '#include "%s": folder %s has no place in the layers'
                                   % (name, "/".join(parts[:-1])))
                    continue
                if folder is None:
                    continue
                if target.name != folder.name:
                    self.uses.setdefault(folder.name, {}).setdefault(target.name, where)
                    self.folders[target.name] = target
                broken = rule_broken(folder, target)
                if broken:
                    self.fault(where, '#include "%s": %s uses %s: %s' % (name, folder.name, target.name, broken))
                continue
            angled = ANGLE_INCLUDE.match(line)
            if angled and folder is not None and not folder.gui:
                module = self.qt_module(angled.group(1))
                if module is None:
                    continue
                if module == "QtCore":
                    if folder.name != "platform":
                        self.fault(where, "#include <%s>: core code uses QtCore only through platform/"
                                   % angled.group(1))
                else:
                    self.fault(where, "#include <%s>: core code includes no Qt GUI/Widgets header (%s)"
                               % (angled.group(1), module))

    def source_files(self):
        for top in (self.src, self.unitsim):
            for directory, subdirs, files in os.walk(top):
                subdirs.sort()
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.join(directory, name)

    def check_tree(self):
        for path in self.source_files():
            folder = self.folder_of_path(path)
            if folder is None:
                self.fault(self.relative(path) + ":1", "folder %s has no place in the layers"
                           % self.relative(os.path.dirname(path)))
                continue
            self.folders[folder.name] = folder
            self.check_file(path, folder)
        self.check_cycles()
        self.check_cmake_deps()
        return self.faults

    def check_cycles(self):
        """Folders allowed to use each other (one family) must still not go round in a circle."""
        for start in sorted(self.uses):
            path = self.cycle_from(start)
            if path and path[0] == min(path[:-1]):
                for a, b in zip(path, path[1:]):
                    self.fault(self.uses[a][b], "folders use each other in a circle: %s" % " -> ".join(path))

    def cycle_from(self, start):
        stack = [(start, [start])]
        seen = set()
        while stack:
            node, path = stack.pop()
            for used in sorted(self.uses.get(node, {})):
                if used == start:
                    return path + [start]
                if used not in seen:
                    seen.add(used)
                    stack.append((used, path + [used]))
        return None

    def cmake_file_of(self, folder_name):
        if folder_name == "unitsim":
            return os.path.join(self.unitsim, "CMakeLists.txt")
        return os.path.join(self.src, *folder_name.split("/"), "CMakeLists.txt")

    def check_cmake_deps(self):
        """Each folder's CMakeLists.txt names exactly the libraries of the folders it includes."""
        for name in sorted(self.folders):
            cmake = self.cmake_file_of(name)
            if not os.path.isfile(cmake):
                continue  # a folder of headers only that no library stands for
            folder = self.folders[name]
            own = folder.target()
            named, qt = linked_libraries(cmake)
            named -= {own}
            used = {self.folders[u].target(): where for u, where in self.uses.get(name, {}).items()}
            where_cmake = self.relative(cmake) + ":1"
            for target in sorted(set(used) - named):
                self.fault(where_cmake, "%s includes %s (%s) but does not link %s"
                           % (name, target, used[target], target))
            for target in sorted(named - set(used)):
                self.fault(where_cmake, "%s links %s but includes nothing of it" % (name, target))
            if not folder.gui:
                allowed = {"Qt6::Core"} if name == "platform" else set()
                for library in sorted(qt - allowed):
                    self.fault(where_cmake, "%s links %s: core code links no GUI library and uses QtCore "
                               "only through platform/" % (name, library))


def linked_libraries(cmake_path):
    """The qx4_ and the Qt libraries a CMakeLists.txt links through qx4_library() or
    target_link_libraries()."""
    with open(cmake_path, encoding="utf-8") as stream:
        text = re.sub(r"#[^\n]*", "", stream.read())
    names, qt = set(), set()
    for call in re.finditer(r"\b(qx4_library|target_link_libraries)\s*\(([^)]*)\)", text):
        words = call.group(2).split()
        names.update(w for w in words[1:] if re.fullmatch(r"qx4_[a-z0-9_]+", w))
        qt.update(w for w in words[1:] if re.fullmatch(r"Qt6?::\w+", w))
    return names, qt


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", help="the source tree (holding src/ and tools/)")
    parser.add_argument("--qtcore-dir", help="folder of the QtCore headers (tells QtCore from the rest)")
    args = parser.parse_args()
    faults = Checker(args.root, args.qtcore_dir).check_tree()
    for line in faults:
        print(line)
    if faults:
        print("%d include(s) against the layers" % len(faults))
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
