#!/usr/bin/env python3
"""A bounded, seeded mutation run over the archives the draft reads: each run
damages one archive of the trial packs (bytes flipped or cut, entries renamed,
doubled, made folders, links or bombs) and drafts from it. Every run must end
in exit 0 or in exit 1 with one line and no traceback, and a failed run must
leave nothing behind.

    draft_mutations.py WORK_DIR [--seed N] [--runs N] [--seconds S]
"""
import argparse
import io
import os
import random
import shutil
import stat
import subprocess
import sys
import time
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "scripts"))
import make_trial_packs  # noqa: E402

DRAFT = os.path.join(REPO, "tools", "newcatalogue", "new_catalogue.py")


def entries_of(data):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        return [(i, z.read(i)) for i in z.infolist()]


def rezip(items):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            z.writestr(info, data)
    return out.getvalue()


def renamed(info, name):
    new = zipfile.ZipInfo(name, info.date_time)
    new.external_attr = info.external_attr
    new.compress_type = zipfile.ZIP_DEFLATED
    return new


NAMES = ["../up.json", "/abs.json", "a;b.json", "new\nline.json", "CON.json", "manifest.json",
         "manifest.json/x", "dir/", "\u0441 (1).png", "a\\b.json", "x" * 300, "./manifest.json"]


def mutate(rng, data):
    """One damaged copy of an archive's bytes, and what was done."""
    kind = rng.randrange(8)
    if kind == 0 and data:
        b = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            b[rng.randrange(len(b))] = rng.randrange(256)
        return bytes(b), "bytes flipped"
    if kind == 1:
        return data[:rng.randrange(len(data) + 1)], "cut short"
    items = entries_of(data)
    if kind == 2 and items:
        i = rng.randrange(len(items))
        items[i] = (renamed(items[i][0], rng.choice(NAMES)), items[i][1])
        return rezip(items), "entry renamed"
    if kind == 3 and items:
        items.append(rng.choice(items))
        return rezip(items), "entry doubled"
    if kind == 4 and items:
        info, _ = rng.choice(items)
        items.append((renamed(info, info.filename + "/inner"), b"x"))
        return rezip(items), "file made a folder"
    if kind == 5 and items:
        i = rng.randrange(len(items))
        info = renamed(items[i][0], items[i][0].filename)
        info.create_system = 3
        info.external_attr = (stat.S_IFLNK | 0o777) << 16
        items[i] = (info, b"/etc/passwd")
        return rezip(items), "entry made a link"
    if kind == 6:
        items.append((zipfile.ZipInfo("zeros.bin"), bytes(rng.choice([1, 2, 3]) << 20)))
        return rezip(items), "bomb entry"
    if items:
        i = rng.randrange(len(items))
        depth = rng.choice([10, 1000, 100000])
        items[i] = (items[i][0], b"[" * depth + (b"]" * depth if rng.random() < 0.5 else b""))
        return rezip(items), "deep JSON"
    return data, "unchanged"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("work")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--runs", type=int, default=40)
    p.add_argument("--seconds", type=float, default=60)
    args = p.parse_args()
    warnings.filterwarnings("ignore")  # the doubled entries are meant
    rng = random.Random(args.seed)
    shutil.rmtree(args.work, ignore_errors=True)
    clean = os.path.join(args.work, "clean")
    sys.argv = ["make_trial_packs.py", clean]
    make_trial_packs.main()
    archives = sorted(e for e in os.listdir(clean) if e.endswith((".mcpack", ".mcaddon", ".mcworld")))
    failures = []
    started = time.monotonic()
    runs = 0
    outcomes = {}
    while runs < args.runs and time.monotonic() - started < args.seconds:
        runs += 1
        case = os.path.join(args.work, "run")
        shutil.rmtree(case, ignore_errors=True)
        shutil.copytree(clean, os.path.join(case, "packs"))
        target = rng.choice(archives)
        with open(os.path.join(clean, target), "rb") as f:
            data, what = mutate(rng, f.read())
        with open(os.path.join(case, "packs", target), "wb") as f:
            f.write(data)
        made = subprocess.run([sys.executable, DRAFT, os.path.join(case, "packs"),
                               os.path.join(case, "content")], capture_output=True, timeout=120)
        err = made.stderr.decode("utf-8", "replace").strip()
        label = "run %d (%s of %s)" % (runs, what, target)
        outcomes[made.returncode] = outcomes.get(made.returncode, 0) + 1
        if made.returncode not in (0, 1) or "Traceback" in err:
            failures.append("%s: exit %d\n%s" % (label, made.returncode, err[-1500:]))
        elif made.returncode == 1:
            if len(err.splitlines()) != 1:
                failures.append("%s: %d lines:\n%s" % (label, len(err.splitlines()), err[-1500:]))
            if sorted(os.listdir(case)) != ["packs"]:
                failures.append("%s: left behind %s" % (label, sorted(os.listdir(case))))
    for f in failures:
        print("FAIL " + f)
    print("draft mutations: %d runs in %.1f s (seed %d), exits %s, %d fault(s)" %
          (runs, time.monotonic() - started, args.seed, outcomes, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
