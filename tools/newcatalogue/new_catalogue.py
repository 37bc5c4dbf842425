#!/usr/bin/env python3
"""Drafts a content folder from a folder of packs: new_catalogue.py PACKS_DIR CONTENT_DIR

PACKS_DIR holds four add-ons (.mcpack, .mcaddon or .mcworld files, or their
source folders), taken in name order as add-ons 1 to 4, and four to six skin
pictures (*.png: 64x64, 64x32 or 128x128), taken in name order as skins 1 to 6
under their own file names. CONTENT_DIR, new or empty, gets a complete
content folder: the record with the add-ons' names and descriptions from their
manifests and texts/*.lang files, their pack icons as the add-on pictures,
the other fields and pictures as the shipped catalogue has them, the pack
sources, the skins, the scenes laid out from the record, and the storyboard.
It then prints what is left for the creator.
"""
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tools", "scenegen"))
from game_json import game_json  # noqa: E402
SHIPPED = os.path.join(REPO, "content")
KINDS = (".mcpack", ".mcaddon", ".mcworld")
# The game's language files for the record's languages (Arabic has none).
LANG_FILES = {"RU": ["ru_RU"], "Spanish": ["es_ES", "es_MX"], "Portuguese": ["pt_BR", "pt_PT"]}


# The limits a test may lower (CATALOGUE_PACK_LIMITS: a file of the same form).
with open(os.environ.get("CATALOGUE_PACK_LIMITS") or
          os.path.join(REPO, "src", "contentrules", "pack_limits.json"), encoding="utf-8") as _f:
    LIMITS = json.load(_f)


class DraftError(Exception):
    """A fault of the input, said in one line naming it."""


def fail(text):
    sys.exit("new-catalogue: " + text)


def shown(name):
    """A name as a message can show it, whatever bytes it holds."""
    raw = os.fsencode(name)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return repr(raw)[2:-1]
    return repr(text)[1:-1] if any(ord(c) < 32 or ord(c) == 127 for c in text) else text


def name_fault(name):
    """Why a file name cannot be carried into the record or a pack, or None."""
    try:
        os.fsencode(name).decode("utf-8")
    except UnicodeDecodeError:
        return "its name is not UTF-8"
    if any(ord(c) < 32 or ord(c) == 127 for c in name):
        return "its name holds a control character"
    return None


def inside(path, root):
    return path == root or path.startswith(root.rstrip(os.sep) + os.sep)


def scan_folder(source):
    """(path inside the pack, file to copy) of every file under `source`, sorted.
    A link to a file in the same folder is taken as that file; any other link,
    and anything that is neither a file nor a folder, is refused."""
    root = os.path.realpath(source)
    found = []
    pending = [""]
    while pending:
        rel = pending.pop()
        with os.scandir(os.path.join(source, rel)) as it:
            entries = sorted(it, key=lambda e: e.name)
        for e in entries:
            here = os.path.join(source, rel, e.name)
            fault = name_fault(e.name)
            if fault:
                raise DraftError("%s: %s" % (shown(here), fault))
            if e.is_symlink():
                target = os.path.realpath(here)
                if not inside(target, root):
                    raise DraftError("%s: a link to %s, outside the pack folder: put the file "
                                     "itself in the folder" % (shown(here), shown(target)))
                st = os.stat(here) if os.path.exists(here) else None
                if st is None or not stat.S_ISREG(st.st_mode):
                    raise DraftError("%s: a link to no file (only a link to a file of the same "
                                     "pack folder is taken, as that file)" % shown(here))
                found.append((os.path.join(rel, e.name), target))
            elif e.is_dir(follow_symlinks=False):
                pending.append(os.path.join(rel, e.name))
            elif e.is_file(follow_symlinks=False):
                found.append((os.path.join(rel, e.name), here))
            else:
                raise DraftError("%s: neither a file nor a folder" % shown(here))
            if len(found) > LIMITS["filesPerPack"]:
                raise DraftError("%s: more than %d files: a pack holds at most %d" %
                                 (shown(source), LIMITS["filesPerPack"], LIMITS["filesPerPack"]))
    found.sort()
    size = sum(os.stat(path).st_size for _, path in found)
    if size > LIMITS["bytesPerPack"]:
        raise DraftError("%s: %d bytes: a pack holds at most %d" %
                         (shown(source), size, LIMITS["bytesPerPack"]))
    return found, size


def copy_folder(source, into):
    """Copies a pack source folder as scan_folder finds it; returns its bytes."""
    files, size = scan_folder(source)
    for rel, path in files:
        target = os.path.join(into, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        try:
            shutil.copyfile(path, target)
        except OSError as e:
            raise DraftError("%s: cannot be read: %s" % (shown(os.path.join(source, rel)),
                                                          e.strerror or e)) from None
    return size


def archive_plan(archive, z):
    """The entries of an open archive to extract, as (info, path parts); refuses
    unsafe, conflicting and linked entries, and more than the limits allow."""
    infos = z.infolist()
    if len(infos) > LIMITS["filesPerPack"]:
        raise DraftError("%s: %d entries: a pack holds at most %d files" %
                         (shown(archive), len(infos), LIMITS["filesPerPack"]))
    plan = []
    files = {}
    folders = {}
    total = 0
    for info in infos:
        name = info.filename
        parts = [p for p in name.replace("\\", "/").split("/") if p not in ("", ".")]
        if name.startswith(("/", "\\")) or ".." in parts or (parts and ":" in parts[0]):
            raise DraftError("%s: entry %s has an unsafe name" % (shown(archive), shown(name)))
        for part in parts:
            fault = name_fault(part)
            if fault:
                raise DraftError("%s: entry %s: %s" % (shown(archive), shown(name), fault))
        if not parts:
            continue
        kind = stat.S_IFMT(info.external_attr >> 16) if info.create_system == 3 else 0
        if info.is_dir():
            folders.setdefault("/".join(parts), name)
            continue
        if kind not in (0, stat.S_IFREG):
            raise DraftError("%s: entry %s is a link or a special file, not a file" %
                             (shown(archive), shown(name)))
        key = "/".join(parts)
        if key in files:
            raise DraftError("%s: entries %s and %s are one file" %
                             (shown(archive), shown(files[key]), shown(name)))
        files[key] = name
        for i in range(1, len(parts)):
            folders.setdefault("/".join(parts[:i]), name)
        total += info.file_size
        if total > LIMITS["bytesPerPack"]:
            raise DraftError("%s: inflates to more than %d bytes: a pack holds at most %d" %
                             (shown(archive), LIMITS["bytesPerPack"], LIMITS["bytesPerPack"]))
        if (info.file_size > LIMITS["ratioFrom"] and
                info.file_size > LIMITS["inflateRatio"] * max(info.compress_size, 1)):
            raise DraftError("%s: entry %s inflates %d bytes to %d, more than %d times: "
                             "refused as a bomb" % (shown(archive), shown(name), info.compress_size,
                                                    info.file_size, LIMITS["inflateRatio"]))
        plan.append((info, parts))
    for key, name in files.items():
        if key in folders:
            raise DraftError("%s: entry %s is a file, and entry %s holds it as a folder" %
                             (shown(archive), shown(name), shown(folders[key])))
    return plan, total


def extract(archive, into):
    """Unzips an archive as archive_plan allows, never past the sizes its
    entries declare; returns the bytes written."""
    try:
        with zipfile.ZipFile(archive) as z:
            plan, total = archive_plan(archive, z)
            for info, parts in plan:
                target = os.path.join(into, *parts)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                left = info.file_size
                with z.open(info) as src, open(target, "wb") as dst:
                    while True:
                        chunk = src.read(min(1 << 20, left + 1))
                        if not chunk:
                            break
                        left -= len(chunk)
                        if left < 0:
                            raise DraftError("%s: entry %s holds more than it declares" %
                                             (shown(archive), shown(info.filename)))
                        dst.write(chunk)
    except (zipfile.BadZipFile, zipfile.LargeZipFile, NotImplementedError, EOFError) as e:
        raise DraftError("%s: not a readable archive: %s" % (shown(archive), e)) from None
    except OSError as e:
        if e.filename and inside(os.path.abspath(e.filename), os.path.abspath(into)):
            raise
        raise DraftError("%s: cannot be read: %s" % (shown(archive), e.strerror or e)) from None
    return total


def read_lang(path):
    texts = {}
    if os.path.isfile(path):
        with open(path, encoding="utf-8-sig", errors="replace") as f:
            for line in f:
                line = line.split("##")[0].strip()
                if "=" in line:
                    k, v = line.split("=", 1)
                    texts[k.strip()] = v.strip()
    return texts


def pack_folders(source):
    """The pack folders of an add-on's source: each folder holding a manifest.json."""
    found = []
    for root, dirs, files in os.walk(source):
        dirs.sort()
        if "manifest.json" in files:
            found.append(root)
    return found


def read_manifest(source, pack):
    """A pack's manifest.json as an object, or a DraftError naming it."""
    where = os.path.relpath(os.path.join(pack, "manifest.json"), source)
    try:
        with open(os.path.join(pack, "manifest.json"), encoding="utf-8-sig") as f:
            manifest = game_json(f.read())
    except (ValueError, RecursionError) as e:
        raise DraftError("%s: not valid JSON: %s" % (shown(where), e)) from None
    if not isinstance(manifest, dict) or not isinstance(manifest.get("header", {}), dict) or \
            not isinstance(manifest.get("modules", []), list):
        raise DraftError("%s: not a manifest (an object with a header and a list of modules)" %
                         shown(where))
    manifest["modules"] = [m for m in manifest.get("modules", []) if isinstance(m, dict)]
    return manifest


def describe(source):
    """Name and descriptions (by record language) of an add-on's source folder."""
    packs = pack_folders(source)
    if not packs:
        if kind_of(source) != ".mcworld":
            raise DraftError("holds no manifest.json and no level.dat: neither a pack, an add-on "
                             "nor a world")
        return world_without_packs(source)
    manifests = []
    for p in packs:
        manifests.append((p, read_manifest(source, p)))
    # The behaviour pack names an add-on best; a resource pack will do.
    def weight(item):
        types = {m.get("type") for m in item[1].get("modules", [])}
        return 0 if types & {"data", "script"} else 1
    main, manifest = sorted(manifests, key=weight)[0]
    header = manifest.get("header", {})

    english_texts = read_lang(os.path.join(main, "texts", "en_US.lang"))

    def text(key, lang_files):
        """A header text in one of the languages, through the pack's .lang
        files where the header names a key ("pack.name"); None if none has it."""
        value = header.get(key, "")
        value = value if isinstance(value, str) else ""
        for name in lang_files:
            table = read_lang(os.path.join(main, "texts", name + ".lang"))
            if value in table:
                return table[value]
            if "pack." + key in table:
                return table["pack." + key]
        return None

    def english(key):
        value = header.get(key, "")
        value = value if isinstance(value, str) else ""
        return english_texts.get(value, value)

    name = english("name")
    if name in ("pack.name", "") and skin_pack_name(main, english_texts):
        name = skin_pack_name(main, english_texts)
    level = os.path.join(source, "levelname.txt")
    if os.path.isfile(level):
        with open(level, encoding="utf-8-sig", errors="replace") as f:
            name = f.read().strip() or name
    described = english("description") or name
    about = {"EN": described, "Arabic": described}
    for lang, files in LANG_FILES.items():
        about[lang] = text("description", files) or described
    return name, about, main


def level_name(source):
    level = os.path.join(source, "levelname.txt")
    if os.path.isfile(level):
        with open(level, encoding="utf-8-sig", errors="replace") as f:
            return f.read().strip()
    return ""


def world_without_packs(source):
    """A world as the game exports it, with no pack inside: named by its
    levelname.txt (or its file's name), described by that name."""
    name = level_name(source) or os.path.basename(source)
    about = {lang: name for lang in ("EN", "Arabic", *LANG_FILES)}
    return name, about, None


def skin_pack_name(main, english_texts):
    """A skin pack's title: skinpack.<localization_name> of its skins.json."""
    try:
        with open(os.path.join(main, "skins.json"), encoding="utf-8-sig") as f:
            skins = game_json(f.read())
    except (OSError, ValueError, RecursionError):
        return None
    key = skins.get("localization_name") if isinstance(skins, dict) else None
    return english_texts.get("skinpack.%s" % key) if isinstance(key, str) else None


def names_a_version(source):
    """Whether any manifest of the add-on gives the game version it needs."""
    for pack in pack_folders(source):
        try:
            header = read_manifest(source, pack).get("header", {})
        except DraftError:
            continue
        if isinstance(header, dict) and header.get("min_engine_version"):
            return True
    return False


def player_name(entry):
    """The file name players get: the guide's ordering number ("1 Bees.mcaddon")
    stripped, leading digits and one blank."""
    return re.sub(r"^[0-9]+ ", "", entry, count=1)


def player_names(entries, what):
    """Each entry's player_name; a name two entries share once stripped, or
    one that is only the number, is a fault naming them."""
    given = {}
    for e in entries:
        name = player_name(e)
        stem = name.rsplit(".", 1)[0] if "." in name else name
        if not stem.strip():
            raise DraftError("%s: once its ordering number is stripped, the name is %r: give "
                             "the %s a name after the number" % (shown(e), name, what))
        if name.lower() in given:
            raise DraftError("%s and %s: both become %s once the ordering number is stripped: "
                             "rename one" % (shown(given[name.lower()]), shown(e), shown(name)))
        given[name.lower()] = e
    return {e: player_name(e) for e in entries}


def kind_of(source):
    if os.path.exists(os.path.join(source, "level.dat")) or os.path.exists(
            os.path.join(source, "level.dat.gen.json")):
        return ".mcworld"
    if os.path.isfile(os.path.join(source, "manifest.json")):
        return ".mcpack"
    return ".mcaddon"


def draft_addon(n, path, source, content, record, left, given):
    """Add-on N from `path` into `source`: its files, its record fields and its
    picture; returns the bytes of its files. `given` is the file name players get."""
    if os.path.isdir(path):
        os.makedirs(source)
        size = copy_folder(path, source)
        file_name = given + kind_of(source)
    else:
        os.makedirs(source)
        size = extract(path, source)
        file_name = given
    if file_name.lower() == "furn.mcpack":
        raise DraftError("%s: furn.mcpack is the bonus pack's fixed name: give the add-on "
                         "another" % shown(path))
    try:
        name, about, main_pack = describe(source)
    except DraftError as e:
        raise DraftError("%s: %s" % (shown(path), e)) from None
    record["FileName%d" % n] = file_name
    if not names_a_version(source):
        left.append("the game version add-on %d (%s) needs: its packs name no min_engine_version, "
                    "so its page says \"for Minecraft\" where the others say \"Needs Minecraft "
                    "... or newer\"" % (n, name))
    record["ModName%d" % n] = "1"
    # The app shows the English name in every language; the others are kept for the record's form.
    for lang in ("EN", "RU", "ESP", "POR", "ARA"):
        record["ModName%d%s" % (n, lang)] = name
    for lang, text in about.items():
        record["AboutMode%s%d" % (lang, n)] = text
    if about["RU"] == about["EN"]:
        left.append("the Russian description of add-on %d (%s): AboutModeRU%d" % (n, name, n))
    # The pack icon is the add-on's picture.
    ui = os.path.join(content, "pictures", "ui")
    os.makedirs(ui, exist_ok=True)
    icon = os.path.join(main_pack or source, "pack_icon.png")
    if main_pack is None:
        shutil.copyfile(os.path.join(SHIPPED, "pictures", "ui", "addon%d_icon.json" % n),
                        os.path.join(ui, "addon%d_icon.json" % n))
        left.append("a picture for add-on %d (%s): a world with no pack inside has no "
                    "pack_icon.png; give pictures/ui/addon%d_icon.png, a square PNG" % (n, name, n))
    elif os.path.isfile(icon):
        shutil.copyfile(icon, os.path.join(ui, "addon%d_icon.png" % n))
    elif os.path.isfile(icon + ".gen.json"):
        with open(icon + ".gen.json", encoding="utf-8") as f:
            recipe = json.load(f)
        recipe["size"] = 1024
        with open(os.path.join(ui, "addon%d_icon.json" % n), "w", encoding="utf-8") as f:
            json.dump(recipe, f)
    else:
        shutil.copyfile(os.path.join(SHIPPED, "pictures", "ui", "addon%d_icon.json" % n),
                        os.path.join(ui, "addon%d_icon.json" % n))
        left.append("a picture for add-on %d: its pack has no pack_icon.png" % n)
    return size


def draft(packs_dir, content, addons, skins):
    """Writes the whole content folder into `content`; returns the record and
    what is left for the creator."""
    with open(os.path.join(SHIPPED, "catalogue.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    record = catalogue["record"]
    left = []
    total = 0
    given = player_names(addons, "add-on")
    skin_names = player_names(skins, "skin")
    for n, entry in enumerate(addons, 1):
        path = os.path.join(packs_dir, entry)
        source = os.path.join(content, "packs", "addon%d" % n)
        try:
            total += draft_addon(n, path, source, content, record, left,
                                 given[entry])
        except DraftError:
            raise
        except (OSError, ValueError, RecursionError) as e:
            where = getattr(e, "filename", None)
            inner = os.path.relpath(where, source) if where and inside(where, source) else None
            raise DraftError("%s: %s%s" % (shown(path), shown(inner) + ": " if inner else "",
                                           getattr(e, "strerror", None) or e)) from None
        if total > LIMITS["bytesPerCatalogue"]:
            raise DraftError("%s: the add-ons up to it hold %d bytes: a catalogue's packs hold at "
                             "most %d" % (shown(path), total, LIMITS["bytesPerCatalogue"]))
    for n in range(1, 7):
        record["Skin%d" % n] = skin_names[skins[n - 1]] if n <= len(skins) else ".png"
    skin_dir = os.path.join(content, "pictures", "skins")
    os.makedirs(skin_dir, exist_ok=True)
    for s in skins:
        shutil.copyfile(os.path.join(packs_dir, s), os.path.join(skin_dir, skin_names[s]))

    # Everything else as the shipped catalogue has it.
    for name in sorted(os.listdir(os.path.join(SHIPPED, "pictures", "ui"))):
        stem = name.rsplit(".", 1)[0]
        if stem.endswith("_icon") and stem.startswith("addon"):
            continue
        shutil.copyfile(os.path.join(SHIPPED, "pictures", "ui", name), os.path.join(content, "pictures", "ui", name))
    shutil.copytree(os.path.join(SHIPPED, "packs", "furn"), os.path.join(content, "packs", "furn"))
    shutil.copyfile(os.path.join(SHIPPED, "storyboard.scn"), os.path.join(content, "storyboard.scn"))
    shutil.copyfile(os.path.join(SHIPPED, "phrases.json"), os.path.join(content, "phrases.json"))
    catalogue["expressPages"] = {"_comment": catalogue["expressPages"]["_comment"], "11": 1, "16": 2, "21": 3}
    with open(os.path.join(content, "catalogue.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False, indent=2)
        f.write("\n")
    os.makedirs(os.path.join(content, "scenes"), exist_ok=True)
    made = subprocess.run([sys.executable, os.path.join(REPO, "tools", "scenegen", "make_scenes.py"),
                           os.path.abspath(content)], cwd=REPO, capture_output=True, text=True,
                          errors="replace")
    if made.returncode != 0:
        why = (made.stderr.strip().splitlines() or ["exit %d" % made.returncode])[-1]
        raise DraftError("the scenes cannot be laid out from the record: " + why)
    return record, left


def draft_all_or_nothing(packs_dir, content, addons, skins):
    """Drafts into a new folder beside `content`, renamed to it once whole: a
    failure leaves nothing behind, and says in one line which input it was."""
    target = os.path.abspath(content)
    parent = os.path.dirname(target)
    made = []
    while not os.path.isdir(parent) and parent not in made:
        made.append(parent)
        parent = os.path.dirname(parent)
    work = None
    try:
        os.makedirs(os.path.dirname(target), exist_ok=True)
        work = tempfile.mkdtemp(prefix="." + os.path.basename(target) + ".draft-",
                                dir=os.path.dirname(target))
        record, left = draft(packs_dir, work, addons, skins)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(work, 0o777 & ~mask)
        if os.path.isdir(target):
            os.rmdir(target)  # empty, as checked
        os.rename(work, target)
        return record, left
    except BaseException as e:
        if work is not None:
            shutil.rmtree(work, ignore_errors=True)
        for folder in made:
            try:
                os.rmdir(folder)
            except OSError:
                pass
        if isinstance(e, DraftError):
            fail(str(e))
        if isinstance(e, OSError):
            where = shown(e.filename.replace(work, content) if work and e.filename else
                          e.filename or content)
            fail("%s: %s" % (where, e.strerror or e))
        if isinstance(e, Exception):
            fail("%s: %s: %s" % (shown(packs_dir), type(e).__name__, e))
        raise


def main():
    if len(sys.argv) != 3:
        fail("usage: new-catalogue.sh PACKS_DIR CONTENT_DIR")
    packs_dir, content = sys.argv[1], sys.argv[2]
    if not os.path.isdir(packs_dir):
        fail("%s is not a folder" % shown(packs_dir))
    if os.path.lexists(content) and (not os.path.isdir(content) or os.path.islink(content) or
                                     os.listdir(content)):
        fail("%s is not empty: give a new folder" % shown(content))
    entries = sorted(os.listdir(packs_dir))
    for e in entries:
        fault = name_fault(e)
        if fault:
            fail("%s: %s" % (shown(os.path.join(packs_dir, e)), fault))
    addons = [e for e in entries if e.lower().endswith(KINDS) or
              (os.path.isdir(os.path.join(packs_dir, e)))]
    skins = [e for e in entries if e.lower().endswith(".png") and os.path.isfile(os.path.join(packs_dir, e))]
    if len(addons) != 4:
        fail("%s holds %d add-ons (%s); a catalogue has four" % (packs_dir, len(addons), ", ".join(addons)))
    if not 4 <= len(skins) <= 6:
        fail("%s holds %d skin pictures; the record needs four to six: skins 1 to 4 each have a "
             "preview and a rewarded save (skin 2 is also saved with every rewarded install), "
             "skins 5 and 6 are saved directly" % (packs_dir, len(skins)))
    for e in addons:
        path = os.path.join(packs_dir, e)
        if not os.path.isdir(path) and not os.path.isfile(path):
            fail("%s: neither a file nor a folder" % shown(path))

    record, left = draft_all_or_nothing(packs_dir, content, addons, skins)

    print("new-catalogue: %s drafted from %s" % (content, packs_dir))
    for n in range(1, 5):
        print("  add-on %d: %s, %s" % (n, record["ModName%dEN" % n], record["FileName%d" % n]))
    print("  skins: " + ", ".join(record["Skin%d" % n] for n in range(1, len(skins) + 1)))
    print("Left for you (docs/reskinning.md says where each goes):")
    for item in left + [
            "the catalogue's title, \"Add-ons & Skins\" / \"for Minecraft\" as shipped: \"title\" "
            "in catalogue.json, its two lines in the five languages (make_scenes.py writes them "
            "into the splash and the menu; run it again after changing them)",
            "the Spanish, Portuguese and Arabic descriptions (AboutModeSpanishN, AboutModePortugueseN, "
            "AboutModeArabicN in catalogue.json; copies of the English ones where the packs had none)",
            "the screenshots: pictures/ui/addonN_shot1..3 are the shipped drawings (a ready 16:9 PNG "
            "of the same name replaces each recipe)",
            "the theme colours ButtonColor and TitleColor in catalogue.json",
            "the logo and the background: pictures/ui/logo.json and background.json are the shipped "
            "drawings (a ready PNG of the same name replaces each)",
            "the bonus pack packs/furn (\"Store bonus pack\" saves it) is the shipped furniture pack",
            "the build settings: -DCATALOGUE_PACKAGE_ID, -DCATALOGUE_AD_APP_KEY, "
            "-DCATALOGUE_ANALYTICS_API_KEY, -DCATALOGUE_PRIVACY_POLICY_URL"]:
        print("  - " + item)
    print("Then: build/default/catalogue --check-content %s" % content)


if __name__ == "__main__":
    try:
        main()
    except BrokenPipeError:
        # the list was cut short by its reader (a pager, head): no traceback
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(1)
