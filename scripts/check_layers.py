#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Reads the quoted #include lines of every C++ file under src/ and tests/ of
ROOT (default: the repository) and checks each against the layer order of
docs/architecture.md:

    platform <- scripts (config menu install skins startup rating analytics)
    platform <- engine <- hosts (host/sim, host/desktop, ...)
    platform <- host/common <- host/standins <- host/desktop
    platform <- contentrules (the rules outside content is held to) <- hosts, app, tools
    app (src/app) knows everything

A script folder includes another only through the headers listed for that
pair in CROSS_SCRIPT.

SDL's and JNI's headers (<SDL*.h>, <jni.h>) are included only by the .cpp
files of the folders in OUTSIDE_HEADERS, and by no header but those listed
in HEADERS_WITH_OUTSIDE.

Nothing under src/ includes a header of tools/ (by its path, or by a bare
name that only a tools/ folder holds) or links a library built from tools/
sources: the tools stand on src/, never the other way.

A test is held to the layers its test binary links (tests/CMakeLists.txt):
the engine's and the boundary's tests to those two, host/common's to itself,
the scripts' and the sim's to everything but the desktop and its stand-ins.
The helpers in tests/support count as the layers they include themselves.

    scripts/check_layers.py [ROOT]
"""
import os
import re
import sys

SCRIPTS = ("config", "menu", "install", "skins", "startup", "rating", "analytics")

# Layer of a folder (a path under src/, or tests/ mirroring it) -> what it may include.
ALLOWED = {
    "platform": {"platform"},
    "contentrules": {"platform", "contentrules"},
    "scripts": {"platform", "scripts"},
    "engine": {"platform", "engine"},
    "host/common": {"platform", "host/common", "contentrules"},
    "host/standins": {"platform", "host/common", "host/standins", "contentrules"},
    "host/sim": {"platform", "engine", "host/common", "host/sim", "contentrules"},
    "host/desktop": {"platform", "engine", "host/common", "host/standins", "host/desktop",
                     "contentrules"},
    # A host still to come (such as Android) stands where the desktop does.
    "host/other": {"platform", "engine", "host/common", "host/standins", "host/other",
                   "contentrules"},
    "app": None,  # everything
}

# The headers one script folder may include of another, pair by pair, each
# because a script reads another's record, statics or shared code. A new
# include across script folders fails until it is added here on purpose.
CROSS_SCRIPT = {
    # the build settings' analytics key
    ("analytics", "config"): {"config/build_settings.h"},
    # the add-on chosen on the menu, read by the about text
    ("config", "install"): {"install/select_mod.h"},
    # the record, the display language, the build settings; the skin being saved
    ("install", "config"): {"config/build_settings.h", "config/display_language.h",
                            "config/doduvezer.h"},
    ("install", "skins"): {"skins/save_skin.h"},
    # the record and the display language; the install's fill and the skin saver
    ("menu", "config"): {"config/display_language.h", "config/doduvezer.h"},
    ("menu", "install"): {"install/progress_fill.h"},
    ("menu", "skins"): {"skins/save_skin.h"},
    # the record
    ("rating", "config"): {"config/doduvezer.h"},
    # the record and the display language; the menu's ad-gated screen change
    ("skins", "config"): {"config/display_language.h", "config/doduvezer.h"},
    ("skins", "menu"): {"menu/main_menu.h"},
}

# The folders whose .cpp files may include a library the app's own headers
# hide, by the include's name.
OUTSIDE_HEADERS = {
    "SDL": ("host/desktop", "app/desktop"),
    "jni": ("host/android",),
}
# The headers that include one anyway, and why.
HEADERS_WITH_OUTSIDE = {
    # JniJava is made from a JavaVM* and a jobject; JNI's types are typedefs
    # of private names that differ between its C and C++ forms (and between
    # JDKs), so they cannot be declared ahead.
    "host/android/jni_java.h": "jni",
}

EVERYTHING = {"platform", "contentrules", "scripts", "engine", "host/common", "host/standins",
              "host/sim", "host/desktop", "host/other", "app"}
ON_THE_SIM = EVERYTHING - {"host/standins", "host/desktop", "host/other"}


def test_allowed(own):
    """What the tests of a layer may include: the layers their binary links."""
    if own in ("platform", "engine"):
        return ALLOWED["engine"]
    if own == "host/common":
        return ALLOWED["host/common"]
    if own in ("scripts", "host/sim", "app"):
        return ON_THE_SIM
    return EVERYTHING


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
OUTSIDE = re.compile(r'^\s*#\s*include\s+<(?:SDL2/)?(SDL|jni)\w*\.h>')


def layer_of(path):
    """The layer of a path relative to src/ (or a test folder), or None."""
    parts = path.split("/")
    head = parts[0]
    if head in SCRIPTS:
        return "scripts"
    if head in ("platform", "engine", "app", "contentrules"):
        return head
    if head == "host" and len(parts) > 1:
        key = "host/" + parts[1]
        return key if key in ALLOWED else "host/other"
    return None


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def support_layers(root):
    """Each tests/support header: the layers it reaches through its includes."""
    reached = {}
    folder = os.path.join(root, "tests", "support")
    if not os.path.isdir(folder):
        return reached
    for name in sorted(os.listdir(folder)):
        layers = set()
        for _, target in includes(os.path.join(folder, name)):
            layer = layer_of(target)
            if layer:
                layers.add(layer)
        reached["support/" + name] = layers
    # One support header may include another.
    for _ in range(len(reached)):
        for name in reached:
            for _, target in includes(os.path.join(folder, name[len("support/"):])):
                reached[name] |= reached.get(target, set())
    return reached


def outside_faults(rel, path, shown):
    """Includes of SDL or JNI in a file of src/ (`rel`, relative to it) that may not have them."""
    faults = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = OUTSIDE.match(line)
            if not m:
                continue
            library = m.group(1)
            folders = OUTSIDE_HEADERS[library]
            if rel.endswith(".h"):
                if HEADERS_WITH_OUTSIDE.get(rel) == library:
                    continue
                why = "a header may not include %s (declare its types ahead, or list it in " \
                      "HEADERS_WITH_OUTSIDE)" % library
            elif any(rel.startswith(folder + "/") for folder in folders):
                continue
            else:
                why = "only the .cpp files of %s may include %s" % (", ".join(folders), library)
            faults.append("%s:%d: %s (%s)" % (shown, number, why, line.strip()))
    return faults


def cross_script_fault(folder, target):
    """Why a script folder may not include `target` of another script folder, or None."""
    own = folder.split("/")[0]
    other = target.split("/")[0]
    if other not in SCRIPTS or other == own:
        return None
    if target in CROSS_SCRIPT.get((own, other), set()):
        return None
    return ("%s may not include \"%s\": not among the headers it may read of %s "
            "(CROSS_SCRIPT in scripts/check_layers.py)" % (own, target, other))


TOOL_LIBRARY = re.compile(r'add_library\s*\(\s*([\w-]+)[^)]*(?:\$\{_packs_tools\}|tools/)', re.S)
LINKS = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)


def tool_headers(root):
    """Header names held under tools/ and nowhere under src/."""
    names = {}
    for top in ("tools", "src"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(".h"):
                    names.setdefault(name, set()).add(top)
    return {name for name, tops in names.items() if tops == {"tools"}}


def tool_libraries(root):
    """Libraries whose sources are under tools/, from the CMake files that define them."""
    found = set()
    for folder in ("cmake", "tools"):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(".cmake") or name == "CMakeLists.txt":
                    with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                        found.update(m.group(1) for m in TOOL_LIBRARY.finditer(f.read()))
    return found


def tools_faults(root):
    """Includes of tools/ headers, and links of tools/ libraries, from src/."""
    faults = []
    headers = tool_headers(root)
    libraries = tool_libraries(root)
    base = os.path.join(root, "src")
    walked = []
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        walked.extend(os.path.join(folder, name) for name in sorted(files))
    # The CMake modules src/CMakeLists.txt includes build src/ targets too.
    top = os.path.join(base, "CMakeLists.txt")
    if os.path.isfile(top):
        with open(top, encoding="utf-8") as f:
            for module in re.findall(r'^\s*include\s*\(\s*(\w+)\s*\)', f.read(), re.M):
                path = os.path.join(root, "cmake", module + ".cmake")
                if os.path.isfile(path):
                    walked.append(path)
    for path in walked:
        name = os.path.basename(path)
        shown = os.path.relpath(path, root).replace(os.sep, "/")
        if name.endswith((".h", ".cpp")):
            for number, target in includes(path):
                if target.startswith("tools/") or ("/" not in target and target in headers):
                    faults.append("%s:%d: src may not include \"%s\", a header of tools/ "
                                  "(move what both need into src/contentrules)" %
                                  (shown, number, target))
        elif name == "CMakeLists.txt" or name.endswith(".cmake"):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in LINKS.finditer(text):
                number = text.count("\n", 0, m.start()) + 1
                for word in sorted(set(m.group(1).split()) & libraries):
                    faults.append("%s:%d: src may not link %s, a library of tools/" %
                                  (shown, number, word))
    return faults


def check(root):
    faults = tools_faults(root)
    support = support_layers(root)
    for top in ("src", "tests"):
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            rel_folder = os.path.relpath(folder, base).replace(os.sep, "/")
            if top == "tests" and (rel_folder.split("/")[0] in ("fixtures", "support")):
                continue
            if top == "src":
                for name in sorted(files):
                    if name.endswith((".h", ".cpp")):
                        path = os.path.join(folder, name)
                        shown = os.path.relpath(path, root).replace(os.sep, "/")
                        faults.extend(outside_faults(rel_folder + "/" + name, path, shown))
            own = layer_of(rel_folder + "/x")
            if own is None:
                continue
            if top == "tests" and rel_folder.startswith("app/desktop"):
                allowed = EVERYTHING
            elif top == "tests":
                allowed = test_allowed(own)
            else:
                allowed = ALLOWED[own]
            if allowed is None:
                continue
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, root).replace(os.sep, "/")
                for number, target in includes(path):
                    if top == "src" and own == "scripts":
                        fault = cross_script_fault(rel_folder, target)
                        if fault:
                            faults.append("%s:%d: %s" % (shown, number, fault))
                            continue
                    reached = support.get(target)
                    layers = reached if reached is not None else {layer_of(target)}
                    for layer in sorted(l for l in layers if l):
                        if layer not in allowed:
                            via = "" if reached is None else " (through it, %s)" % layer
                            faults.append("%s:%d: %s may not include \"%s\"%s" %
                                          (shown, number, own, target, via))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for f in faults:
        print(f)
    if faults:
        print("check_layers: %d include(s) against the layer order (docs/architecture.md)" %
              len(faults))
        return 1
    print("check_layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
