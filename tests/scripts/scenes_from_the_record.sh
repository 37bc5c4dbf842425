#!/bin/sh
# The scene generator lays out a content folder from its record: the shipped
# scenes are exactly what it writes (no file more or less, byte for byte),
# and a folder whose page 16 serves add-on 4 gets that add-on's name, picture
# and description there, its install choosing add-on 4 and copying the
# chosen one; the check agrees, and names a page whose button still copies
# add-on 2.
#
#   scenes_from_the_record.sh CATALOGUE SOURCE_DIR WORK_DIR
set -eu
catalogue=$1
src=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$src/content" "$work/shipped"
rm -f "$work"/shipped/scenes/*.json
(cd "$src" && python3 tools/scenegen/make_scenes.py "$work/shipped")
for f in "$src"/content/scenes/*.json; do
    cmp -s "$f" "$work/shipped/scenes/$(basename "$f")" || {
        echo "$(basename "$f") is not what tools/scenegen/make_scenes.py writes; run it" >&2
        exit 1
    }
done
for f in "$work"/shipped/scenes/*.json; do
    [ -f "$src/content/scenes/$(basename "$f")" ] || {
        echo "tools/scenegen/make_scenes.py writes $(basename "$f"), which content/scenes lacks; run it" >&2
        exit 1
    }
done

cmp -s "$src/content/scenes.sha256" "$work/shipped/scenes.sha256" || {
    echo "content/scenes.sha256 is not what tools/scenegen/make_scenes.py writes; run it" >&2
    exit 1
}

# A scene changed by hand is never written over: the generator names it,
# writes nothing, and keeps the change; --overwrite drops it. The title comes
# from catalogue.json, in every language.
cp -r "$src/content" "$work/edited"
sed -i 's/"for Minecraft"/"for the game"/' "$work/edited/scenes/0-splash.json"
python3 - "$work/edited/catalogue.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p, encoding="utf-8"))
d["title"]["line1"] = {"en": "Bees", "ru": "Пчёлы", "es": "Abejas", "pt": "Abelhas", "ar": "نحل"}
json.dump(d, open(p, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
if out=$(cd "$src" && python3 tools/scenegen/make_scenes.py "$work/edited" 2>&1); then
    echo "make_scenes.py wrote over a scene changed by hand" >&2
    exit 1
fi
case "$out" in
    *"edited/scenes/0-splash.json changed by hand since make_scenes.py wrote it: nothing written"*) ;;
    *) echo "$out" >&2; exit 1 ;;
esac
grep -q '"for the game"' "$work/edited/scenes/0-splash.json"
if grep -q '"Bees"' "$work/edited/scenes/2-menu.json"; then
    echo "make_scenes.py wrote part of the scenes before stopping" >&2
    exit 1
fi
(cd "$src" && python3 tools/scenegen/make_scenes.py "$work/edited" --overwrite)
python3 - "$work/edited/scenes" <<'PY'
import json, os, sys
def nodes(n):
    yield n
    for c in n.get("children", []) + n.get("nodes", []):
        yield from nodes(c)
for scene, ids in (("0-splash.json", ("gameName1",)), ("2-menu.json", ("startTitle",))):
    by_id = {n.get("id"): n for n in nodes(json.load(open(os.path.join(sys.argv[1], scene), encoding="utf-8")))}
    for i in ids:
        lab = by_id[i]["label"]
        assert lab["text"] == "Bees" and lab["texts"]["ru"] == "Пчёлы" and lab["texts"]["ar"] == "نحل", lab
PY
grep -q '"for Minecraft"' "$work/edited/scenes/0-splash.json"

cp -r "$src/content" "$work/other"
python3 - "$work/other/catalogue.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p, encoding="utf-8"))
d["expressPages"]["16"] = 4
d["record"]["ModName4EN"] = "Deep Vaults"
d["record"]["AboutModeRU4"] = "Глубокие хранилища."
json.dump(d, open(p, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
(cd "$src" && python3 tools/scenegen/make_scenes.py "$work/other")
python3 - "$work/other/scenes" <<'PY'
import json, os, sys
def load(name):
    return json.load(open(os.path.join(sys.argv[1], name), encoding="utf-8"))
def nodes(n):
    yield n
    for c in n.get("children", []) + n.get("nodes", []):
        yield from nodes(c)
page = load("16-revive.json")
menu = load("2-menu.json")
by_id = {n.get("id"): n for n in nodes(page)}
# The labels SetSelectModName switches keep their own text.
switched = {n.get("id"): n for name in ("2-menu.json", "11-express.json") for n in nodes(load(name))}
for i in range(1, 5):
    for prefix in ("detailName", "expressName", "name"):
        assert switched[prefix + str(i)]["label"]["text"] == "Add-on %d" % i, prefix + str(i)
menu = json.dumps(menu, ensure_ascii=False)
assert by_id["title"]["label"]["text"] == "Deep Vaults", by_id["title"]
assert set(by_id["title"]["label"]["texts"].values()) == {"Deep Vaults"}
assert by_id["icon"]["image"]["sprite"] == "pictures/addon4_icon.png"
assert by_id["about16"]["label"]["texts"]["ru"] == "Глубокие хранилища."
handlers = [b["handler"] for b in by_id["install16"]["onClick"]]
assert handlers == ["mod4", "OpenFile1"], handlers
assert by_id["install16Text"]["label"]["text"] == "Install Deep Vaults"
assert "Deep Vaults" in menu
assert "RevivePlayer" not in json.dumps(page)
PY
out=$("$catalogue" --check-content "$work/other" 2>&1) || {
    echo "$out" >&2
    exit 1
}

# A page serving add-on 4 whose button still copies add-on 2 is named.
python3 - "$work/other/scenes/16-revive.json" <<'PY'
import json, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s = s.replace('"handler": "OpenFile1"', '"handler": "OpenFile2"')
open(p, "w", encoding="utf-8").write(s)
PY
if out=$("$catalogue" --check-content "$work/other" 2>&1); then
    echo "the check passed a page serving add-on 4 that copies add-on 2" >&2
    exit 1
fi
case "$out" in
    *"16-revive.json: "*"/onClick/1: OpenFile2 always copies add-on 2: bind SelectMod.mod4, then down.OpenFile1"*) ;;
    *) echo "$out" >&2; exit 1 ;;
esac
echo "scenes from the record: sound"
