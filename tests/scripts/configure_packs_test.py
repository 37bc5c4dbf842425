#!/usr/bin/env python3
"""Configure and outside packs: a pack of more files than allowed is refused
at once, naming its folder; a pack holding names the build's tools cannot
carry (';', a newline, '|') still gives a build file Ninja reads, whose first step,
the check, names them; a record file name Ninja or Windows cannot carry is
refused.

    configure_packs_test.py SOURCE_DIR WORK_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import time

SOURCE, WORK = sys.argv[1], sys.argv[2]
failures = []


def content_copy(name):
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(SOURCE, "content"), os.path.join(folder, "content"))
    return folder


def configure(folder, *extra):
    started = time.monotonic()
    made = subprocess.run(["cmake", "-S", SOURCE, "-B", os.path.join(folder, "build"), "-G", "Ninja",
                           "-DBUILD_TESTING=OFF",
                           "-DCATALOGUE_CONTENT_DIR=" + os.path.join(folder, "content")] + list(extra),
                          capture_output=True, text=True, errors="replace")
    return made, time.monotonic() - started


def main():
    folder = content_copy("many")
    limits = os.path.join(folder, "limits.json")
    with open(os.path.join(SOURCE, "src", "contentrules", "pack_limits.json")) as f:
        values = json.load(f)
    values["filesPerPack"] = 3
    with open(limits, "w") as f:
        json.dump(values, f)
    made, seconds = configure(folder, "-DCATALOGUE_PACK_LIMITS=" + limits)
    want = "content/packs/addon1 holds 6 files: a pack holds at most 3"
    if made.returncode == 0 or want not in " ".join(made.stderr.split()):
        failures.append("too many files: exit %d, wanted %r in:\n%s" % (made.returncode, want,
                                                                        made.stderr[-2000:]))
    if seconds > 10:
        failures.append("too many files: refused after %.1f s" % seconds)

    folder = content_copy("names")
    for name in ("a;b.json", "new\nline.json", "a|b.json"):
        with open(os.path.join(folder, "content", "packs", "addon1", "texts", name), "w") as f:
            f.write("{}")
    made, _ = configure(folder)
    if made.returncode != 0:
        failures.append("names: configure failed:\n" + made.stderr[-2000:])
    else:
        dry = subprocess.run(["ninja", "-C", os.path.join(folder, "build"), "-n", "packs"],
                             capture_output=True, text=True, errors="replace")
        if dry.returncode != 0:
            failures.append("names: ninja cannot read the build: " + (dry.stdout + dry.stderr)[-2000:])

    folder = content_copy("record-name")
    record = os.path.join(folder, "content", "catalogue.json")
    with open(record, encoding="utf-8") as f:
        catalogue = json.load(f)
    catalogue["record"]["FileName2"] = "kit|chen.mcpack"
    with open(record, "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False)
    made, _ = configure(folder)
    want = 'FileName2 "kit|chen.mcpack" holds one of'
    if made.returncode == 0 or want not in " ".join(made.stderr.split()):
        failures.append("record name: exit %d, wanted %r in:\n%s" % (made.returncode, want,
                                                                     made.stderr[-2000:]))

    for f in failures:
        print("FAIL " + f)
    print("configure_packs_test: %d fault(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
