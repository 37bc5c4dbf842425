#!/usr/bin/env python3
"""Configure refuses a catalogue.json that is not exactly the record, and
compiles every value of one that is, byte for byte, whatever it holds.

  record_test.py SOURCE_DIR WORK_DIR [CXX_COMPILER [TOOLCHAIN_FILE EMULATOR...]]

With a toolchain file the values are compiled for its processor and printed
under the emulator. With CATALOGUE_RECORD_CHECK naming the content check's
reader of a record (check_record), every record configure refuses is held to
it as well: it refuses them all (it asks more of the values, such as colours
and file names, so the values here are not for it).
"""
import json
import os
import re
import shutil
import subprocess
import sys

source, work = sys.argv[1], sys.argv[2]
compiler = ["-DCMAKE_CXX_COMPILER=" + sys.argv[3]] if len(sys.argv) > 3 else []
if len(sys.argv) > 4:
    compiler.append("-DCMAKE_TOOLCHAIN_FILE=" + sys.argv[4])
emulator = sys.argv[5:]
project = os.path.join(source, "tests", "record")
header = os.path.join(source, "src", "config", "doduvezer.h")
declared = re.findall(r"^    static const (bool|std::string_view) (\w+);$",
                      open(header, encoding="utf-8").read(), re.M)
fields = [(t, n) for t, n in declared if n not in ("privacyPolicyURL", "ironsourse")]
failures = []
record_check = os.environ.get("CATALOGUE_RECORD_CHECK")


def check_refuses(name, content):
    """The content check refuses CONTENT's catalogue.json too."""
    if not record_check:
        return
    try:
        r = subprocess.run(emulator + [record_check, os.path.join(content, "catalogue.json")],
                           capture_output=True, text=True, errors="replace", timeout=20)
    except subprocess.TimeoutExpired:
        failures.append(f"{name}: the content check hung")
        return
    if r.returncode != 1:
        failures.append(f"{name}: the content check took what configure refuses ({r.returncode})")


def good_record():
    """The shipped record: sound to configure and to the content check alike."""
    with open(os.path.join(source, "content", "catalogue.json"), encoding="utf-8") as f:
        return json.load(f)["record"]


def configure(name, text, extra=()):
    """Configures with TEXT (bytes, or None to leave catalogue.json as made)."""
    content = os.path.join(work, name, "content")
    build = os.path.join(work, name, "build")
    shutil.rmtree(os.path.join(work, name), ignore_errors=True)
    os.makedirs(content)
    if text is not None:
        with open(os.path.join(content, "catalogue.json"), "wb") as f:
            f.write(text)
    return content, build, list(extra)


def run(content, build, extra, timeout=120):
    return subprocess.run(["cmake", "-S", project, "-B", build,
                           "-DCATALOGUE_CONTENT_DIR=" + content] + extra,
                          capture_output=True, text=True, errors="replace", timeout=timeout)


def refused(name, text, *wanted, make=None):
    content, build, extra = configure(name, text)
    if make:
        make(os.path.join(content, "catalogue.json"))
    try:
        r = run(content, build, extra, timeout=20)
    except subprocess.TimeoutExpired:
        failures.append(f"{name}: configure hung")
        return
    out = r.stdout + r.stderr
    flat = " ".join(out.split())  # CMake wraps its messages
    if r.returncode == 0:
        failures.append(f"{name}: configure accepted it")
    for w in wanted:
        if " ".join(w.split()) not in flat:
            failures.append(f"{name}: no \"{w}\" in:\n{out}")
    generated = os.path.join(build, "generated", "record_values.cpp")
    if os.path.exists(generated):
        failures.append(f"{name}: a record source was generated")
    check_refuses(name, content)


def doc(record):
    return json.dumps({"record": record}, ensure_ascii=False).encode()


# Each record refused below is the good one with one fault, which the content
# check must see for itself.
good, _, _ = configure("good", doc(good_record()))
if record_check and subprocess.run(emulator + [record_check, os.path.join(good, "catalogue.json")],
                                   capture_output=True, timeout=20).returncode != 0:
    failures.append("good: the content check refuses the shipped record")


# A key that would close the line and add code, had it been pasted in.
inject = good_record()
inject['ButtonColor = "";\n#include <cstdlib>\nstatic int x = std::system("id");\n//'] = "x"
refused("injected_key", doc(inject), "unknown field", "ButtonColor = ")

missing = good_record()
del missing["Skin6"]
del missing["TESTADS"]
refused("missing_fields", doc(missing), "field \"TESTADS\" is missing",
        "field \"Skin6\" is missing")

types = good_record()
types["TESTADS"] = "false"
types["ButtonColor"] = 7
types["Skin1"] = None
refused("wrong_types", doc(types), "TESTADS must be true or false", "ButtonColor must be text",
        "Skin1 must be text")

nul = good_record()
nul["ModName1EN"] = "cut\u0000here"
refused("nul_in_a_value", doc(nul), "ModName1EN holds a NUL")

nul_key = good_record()
nul_key["Skin1\u0000x"] = "x"
refused("nul_in_a_key", doc(nul_key), "unknown field \"Skin1")

refused("bytes_after_a_nul", doc(good_record()) + b"\0junk", "byte ", "is a NUL")
refused("not_an_object", b'{"record": ["ButtonColor"]}', "needs an object \"record\"")
refused("not_json", b'{"record": {', "catalogue.json")
refused("fifo", None, "is not a regular file", make=os.mkfifo)
refused("device", None, "is not a regular file",
        make=lambda p: os.symlink("/dev/zero", p))
refused("too_large", doc(good_record()) + b" " * (1 << 20), "is larger than 1 MiB")

# Every value compiles to exactly its bytes, however it is written.
tricky = [')rec"', '"; system("id"); "', "back\\slash \\x41", "@CATALOGUE_RECORD_NAMES@",
          "${CMAKE_SOURCE_DIR}", "semi;colon;", "line\nbreak\r\n", "*/ /* // ??= ??/",
          "\u0441 (1).png", "\U0001F600", "tab\there", " trailing ", "", "[[bracket]]=]"]
record = good_record()
record["TESTADS"] = True
strings = [n for t, n in fields if t != "bool"]
for i, name in enumerate(strings):
    record[name] = tricky[i % len(tricky)] + str(i)
content, build, extra = configure("values", doc(record))
printer = os.path.join(work, "values", "print_record.cpp")
with open(printer, "w", encoding="utf-8") as f:
    f.write('#include <cstdio>\n#include "config/doduvezer.h"\n'
            'static void Put(const char* n, std::string_view v) {\n'
            '    std::printf("%s", n);\n'
            '    for (unsigned char c : v) { std::printf(" %02x", c); }\n'
            '    std::printf("\\n");\n}\nint main() {\n')
    for t, n in fields:
        if t == "bool":
            f.write(f'    Put("{n}", doduvezer::{n} ? "true" : "false");\n')
        else:
            f.write(f'    Put("{n}", doduvezer::{n});\n')
    f.write("}\n")
r = run(content, build, ["-DPRINTER=" + printer] + compiler)
if r.returncode != 0:
    failures.append("values: configure refused a valid record:\n" + r.stdout + r.stderr)
else:
    b = subprocess.run(["cmake", "--build", build], capture_output=True, text=True, timeout=300)
    if b.returncode != 0:
        failures.append("values: the generated record does not build:\n" + b.stdout + b.stderr)
    else:
        got = subprocess.run(emulator + [os.path.join(build, "print_record")], capture_output=True,
                             text=True, check=True).stdout.splitlines()
        for line in got:
            name, *pairs = line.split(" ")
            value = bytes(int(p, 16) for p in pairs)
            want = record[name]
            want = (b"true" if want else b"false") if isinstance(want, bool) else want.encode()
            if value != want:
                failures.append(f"values: {name} compiled as {value!r}, not {want!r}")
        if len(got) != len(fields):
            failures.append(f"values: {len(got)} fields printed, not {len(fields)}")

for f in failures:
    print("FAIL", f)
print(f"record_test: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
