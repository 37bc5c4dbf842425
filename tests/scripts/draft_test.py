#!/usr/bin/env python3
"""The draft (scripts/new-catalogue.sh) is all or nothing: each bad input is
refused with one line naming it, exit 1 and no traceback, and leaves nothing
behind, so a rerun with the input fixed works.

    draft_test.py SOURCE_DIR WORK_DIR
"""
import json
import os
import shutil
import stat
import subprocess
import sys
import zipfile

SOURCE, WORK = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "tests", "scripts"))
import make_trial_packs  # noqa: E402

DRAFT = os.path.join(SOURCE, "tools", "newcatalogue", "new_catalogue.py")
failures = []


def fresh_packs(name):
    packs = os.path.join(WORK, name, "packs")
    shutil.rmtree(os.path.dirname(packs), ignore_errors=True)
    sys.argv = ["make_trial_packs.py", packs]
    make_trial_packs.main()
    return packs


def run(packs, content, limits=None):
    env = dict(os.environ)
    if limits:
        path = os.path.join(WORK, "limits.json")
        with open(os.path.join(SOURCE, "src", "contentrules", "pack_limits.json")) as f:
            values = json.load(f)
        values.update(limits)
        with open(path, "w") as f:
            json.dump(values, f)
        env["CATALOGUE_PACK_LIMITS"] = path
    return subprocess.run([sys.executable, DRAFT, packs, content], capture_output=True, env=env)


def expect_refused(case, packs, named, limits=None):
    content = os.path.join(os.path.dirname(packs), "out", "content")
    made = run(packs, content, limits)
    err = made.stderr.decode("utf-8", "replace")
    if os.environ.get("DRAFT_TEST_SHOW"):
        print(case + ": " + err.strip())
    lines = err.strip().splitlines()
    if made.returncode != 1 or len(lines) != 1 or "Traceback" in err or named not in err:
        failures.append("%s: exit %d, wanted 1 and one line naming %r:\n%s" %
                        (case, made.returncode, named, err))
    left = os.listdir(os.path.dirname(packs))
    if left != ["packs"]:
        failures.append("%s: left behind %s" % (case, sorted(set(left) - {"packs"})))


def zip_with(path, entries):
    """An archive of (name, bytes, unix mode or None) entries."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            if mode is not None:
                info.external_attr = mode << 16
            z.writestr(info, data)


MANIFEST = json.dumps(make_trial_packs.manifest("Lanterns", "Lights", "resources", [1, 20, 0]))


def replace_pack(packs, entries):
    os.remove(os.path.join(packs, "2 Sky Lanterns.mcpack"))
    zip_with(os.path.join(packs, "2 Sky Lanterns.mcpack"), entries)


def main():
    golems = "3 Stone Golems"

    packs = fresh_packs("not-utf8")
    os.rename(os.path.join(packs, "Racer.png"),
              os.fsdecode(os.path.join(packs, "Rac\xe9r.png").encode("latin-1")))
    expect_refused("a name that is not UTF-8", packs, "Rac\\xe9r.png: its name is not UTF-8")

    packs = fresh_packs("newline")
    os.rename(os.path.join(packs, golems), os.path.join(packs, "3 Stone\nGolems"))
    expect_refused("a newline in an add-on's name", packs, "holds a control character")

    packs = fresh_packs("loop")
    os.symlink("loop", os.path.join(packs, golems, "loop"))
    expect_refused("a link loop", packs, "Stone Golems/loop: a link to no file")

    packs = fresh_packs("dangling")
    os.symlink("nowhere.png", os.path.join(packs, golems, "gone.png"))
    expect_refused("a dangling link", packs, "Stone Golems/gone.png: a link to no file")

    packs = fresh_packs("outside")
    secret = os.path.join(WORK, "secret.txt")
    with open(secret, "w") as f:
        f.write("from the creator's machine")
    os.symlink(secret, os.path.join(packs, golems, "notes.txt"))
    expect_refused("a link out of the pack", packs, "notes.txt: a link to " + secret + ", outside")
    os.remove(secret)

    packs = fresh_packs("folder-link")
    os.symlink("/etc", os.path.join(packs, golems, "etc"))
    expect_refused("a link to a folder outside", packs, "Stone Golems/etc: a link to /etc")

    packs = fresh_packs("fifo")
    os.mkfifo(os.path.join(packs, golems, "pipe.json"))
    expect_refused("a FIFO in a pack folder", packs, "pipe.json: neither a file nor a folder")

    packs = fresh_packs("fifo-addon")
    os.mkfifo(os.path.join(packs, "5 Pipe.mcpack"))
    os.remove(os.path.join(packs, "2 Sky Lanterns.mcpack"))
    expect_refused("a FIFO as an add-on", packs, "5 Pipe.mcpack: neither a file nor a folder")

    packs = fresh_packs("file-and-folder")
    replace_pack(packs, [("manifest.json", MANIFEST, None), ("manifest.json/x", "x", None)])
    expect_refused("an entry that is a file and a folder", packs,
                   "entry manifest.json is a file, and entry manifest.json/x holds it")

    packs = fresh_packs("twice")
    replace_pack(packs, [("manifest.json", MANIFEST, None), ("./manifest.json", "{}", None)])
    expect_refused("one file twice", packs, "entries manifest.json and ./manifest.json are one file")

    packs = fresh_packs("zip-link")
    replace_pack(packs, [("manifest.json", MANIFEST, None),
                         ("texts/en_US.lang", "/etc/passwd", stat.S_IFLNK | 0o777)])
    expect_refused("a link inside an archive", packs, "entry texts/en_US.lang is a link")

    packs = fresh_packs("bomb")
    replace_pack(packs, [("manifest.json", MANIFEST, None), ("zeros.bin", bytes(2 << 20), None)])
    expect_refused("an entry inflating 1000 times", packs, "entry zeros.bin inflates")

    packs = fresh_packs("bytes")
    expect_refused("more bytes than a pack may hold", packs, "inflates to more than 1000 bytes",
                   limits={"bytesPerPack": 1000})

    packs = fresh_packs("entries")
    replace_pack(packs, [("manifest.json", MANIFEST, None)] +
                 [("f%d.json" % i, "{}", None) for i in range(6)])
    expect_refused("more entries than a pack may hold", packs, "7 entries: a pack holds at most 5",
                   limits={"filesPerPack": 5})

    packs = fresh_packs("files")
    for i in range(6):
        with open(os.path.join(packs, golems, "f%d.json" % i), "w") as f:
            f.write("{}")
    expect_refused("more files than a pack folder may hold", packs,
                   "Stone Golems: more than 5 files", limits={"filesPerPack": 5})

    packs = fresh_packs("catalogue")
    expect_refused("more bytes than a catalogue may hold", packs,
                   "a catalogue's packs hold at most 3000", limits={"bytesPerCatalogue": 3000})

    packs = fresh_packs("not-a-zip")
    with open(os.path.join(packs, "2 Sky Lanterns.mcpack"), "wb") as f:
        f.write(b"PK\x03\x04 not really")
    expect_refused("a damaged archive", packs, "2 Sky Lanterns.mcpack: not a readable archive")

    packs = fresh_packs("deep")
    with open(os.path.join(packs, golems, "manifest.json"), "w") as f:
        f.write("[" * 100000)
    expect_refused("a 100,000-deep manifest", packs, "Stone Golems: manifest.json: not valid JSON")

    packs = fresh_packs("not-a-manifest")
    with open(os.path.join(packs, golems, "manifest.json"), "w") as f:
        f.write('{"header": [], "modules": 3}')
    expect_refused("a manifest of the wrong shape", packs, "manifest.json: not a manifest")

    # The ordering number is stripped from the names players get; two names
    # that become one, or the bonus pack's fixed name, are refused.
    packs = fresh_packs("collision")
    os.rename(os.path.join(packs, "2 Sky Lanterns.mcpack"), os.path.join(packs, "2 Bee Keepers.mcaddon"))
    expect_refused("two names one once stripped", packs,
                   "1 Bee Keepers.mcaddon and 2 Bee Keepers.mcaddon: both become Bee Keepers.mcaddon")
    packs = fresh_packs("fixed-name")
    os.rename(os.path.join(packs, "2 Sky Lanterns.mcpack"), os.path.join(packs, "2 furn.mcpack"))
    expect_refused("the bonus pack's name", packs, "furn.mcpack is the bonus pack's fixed name")

    # Every shape the check takes: a world as the game exports it (no pack
    # inside), a skin pack of the guide's short header, a manifest with
    # comments; the file names players get lose their "N " prefix.
    packs = fresh_packs("shapes")
    os.remove(os.path.join(packs, "4 Island Race.mcworld"))
    zip_with(os.path.join(packs, "4 Island Race.mcworld"),
             [("level.dat", make_trial_packs.level_dat("Island Race"), None),
              ("levelname.txt", b"Island Race", None)])
    skin_manifest = {"format_version": 1,
                     "header": {"name": "pack.name", "uuid": "6a4f31a8-52a2-4c5e-8a8b-2f5d9a1c1e01",
                                "version": [1, 0, 0]},
                     "modules": [{"type": "skin_pack", "uuid": "6a4f31a8-52a2-4c5e-8a8b-2f5d9a1c1e02",
                                  "version": [1, 0, 0]}]}
    replace_pack(packs, [
        ("manifest.json", "// a skin pack\n" + json.dumps(skin_manifest), None),
        ("skins.json", json.dumps({"serialize_name": "Lanterns", "localization_name": "Lanterns",
                                   "skins": [{"localization_name": "Glow", "geometry": "geometry.humanoid.custom",
                                              "texture": "glow.png", "type": "free"}]}), None),
        ("glow.png", make_trial_packs.skin(64, 64, 200, 200, 60), None),
        ("texts/en_US.lang", "skinpack.Lanterns=Lantern Skins\nskin.Lanterns.Glow=Glow\n", None)])
    content = os.path.join(WORK, "shapes", "content")
    made = run(packs, content)
    out = made.stdout.decode("utf-8", "replace")
    if made.returncode != 0:
        failures.append("shapes the check takes: refused:\n" + made.stderr.decode())
    else:
        with open(os.path.join(content, "catalogue.json"), encoding="utf-8") as f:
            record = json.load(f)["record"]
        names = [record["FileName%d" % n] for n in range(1, 5)] + [record["ModName2EN"]]
        if names != ["Bee Keepers.mcaddon", "Sky Lanterns.mcpack", "Stone Golems.mcpack",
                     "Island Race.mcworld", "Lantern Skins"]:
            failures.append("shapes the check takes: the record names %s" % names)
        for said in ("the catalogue's title", "a picture for add-on 4 (Island Race)",
                     "the game version add-on 2 (Lantern Skins) needs"):
            if said not in out:
                failures.append("shapes the check takes: the list left for the creator lacks %r:\n%s" %
                                (said, out))

    # A link to a file of the same pack is taken as that file; the draft is
    # published whole, with the folder's usual permissions, and a folder left
    # by a failed run is never in the way.
    packs = fresh_packs("inside")
    os.symlink("pack_icon.png", os.path.join(packs, golems, "icon_copy.png"))
    content = os.path.join(WORK, "inside", "new", "content")
    made = run(packs, content)
    copy = os.path.join(content, "packs", "addon3", "icon_copy.png")
    if made.returncode != 0:
        failures.append("a link inside the pack: refused:\n" + made.stderr.decode())
    elif os.path.islink(copy) or not os.path.isfile(copy):
        failures.append("a link inside the pack: not stored as the file it names")
    elif stat.S_IMODE(os.stat(content).st_mode) & 0o055 != 0o055 & ~current_umask():
        failures.append("the draft's folder has mode %o" % stat.S_IMODE(os.stat(content).st_mode))
    elif [n for n in os.listdir(os.path.dirname(content)) if n != "content"]:
        failures.append("the draft left %s beside it" % os.listdir(os.path.dirname(content)))

    for f in failures:
        print("FAIL " + f)
    print("draft_test: %d fault(s)" % len(failures))
    return 1 if failures else 0


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


if __name__ == "__main__":
    sys.exit(main())
