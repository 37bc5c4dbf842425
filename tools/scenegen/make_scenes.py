#!/usr/bin/env python3
"""Lays out the scenes of a content folder (CONTENT/scenes/*.json).

The scenes are plain JSON (see docs/scene-format.md) and may be edited by hand;
this script is how the shipped ones were laid out, in the reference layout of
1080 x 1920 units, origin at the centre, y up. Run it from the repository root:
    python3 tools/scenegen/make_scenes.py [CONTENT]      (default content)

Nothing of a catalogue is written here: the add-on names and descriptions come
from CONTENT/catalogue.json's record, the catalogue's title in the five
languages from its "title", the add-on each express page serves from its
"expressPages", which skins there are from its Skin1 ... Skin4, and the game
version each add-on needs from its packs.

A scene changed by hand since this script wrote it is never overwritten: the
script names it and stops, writing nothing (CONTENT/scenes.sha256 holds what
it wrote last). Move the change into catalogue.json, or give --overwrite to
drop it.

Every key it writes is one of src/engine/scene_keys.json, the one list of
scene keys the loader reads too: a key not in it is refused, naming the key
and its node (scene_keys.py).
"""
import hashlib
import json
import os
import sys

import captions as caption_texts
import game_json
import scene_keys
from captions import ALBUM, ALBUM_UNBROKEN, needs, texts

_ARGS = [a for a in sys.argv[1:] if a != "--overwrite"]
OVERWRITE = "--overwrite" in sys.argv[1:]
CONTENT = _ARGS[0] if _ARGS else "content"
with open(os.path.join(CONTENT, "catalogue.json"), encoding="utf-8") as _f:
    _CATALOGUE = json.load(_f)
RECORD = _CATALOGUE["record"]
# The catalogue's own words: its title's two lines, in the display languages.
TITLE_LANGUAGES = caption_texts.languages.CODES


def _title_line(key):
    title = _CATALOGUE.get("title")
    line = title.get(key) if isinstance(title, dict) else None
    if not isinstance(line, dict) or any(not isinstance(line.get(c), str) or not line[c].strip()
                                         for c in TITLE_LANGUAGES):
        raise SystemExit("%s: \"title\": \"%s\" needs a text in each of %s" %
                         (os.path.join(CONTENT, "catalogue.json"), key, ", ".join(TITLE_LANGUAGES)))
    return line


TITLE = {key: _title_line(key) for key in ("line1", "line2")}
# The names stay English in every display language, as the app shows them.
NAMES = {n: RECORD["ModName%dEN" % n] for n in range(1, 5)}
caption_texts.NAMES = list(NAMES.values())
# Which add-on each express page serves: the menu's express rows load pages
# 11, 16 and 21 (LoadFile, LoadFileMC_2, LoadFileMC_3).
EXPRESS = {11: 1, 16: 2, 21: 3}
EXPRESS.update({int(k): v for k, v in _CATALOGUE.get("expressPages", {}).items() if not k.startswith("_")})
# A skin whose name is only an extension ships no picture, so it gets no card.
SKINS = [n for n in range(1, 5) if not RECORD["Skin%d" % n].startswith(".") or "." in RECORD["Skin%d" % n][1:]]

W, H = 1080, 1920
PANEL = "#1F262DFF"
DARK = "#14181DFF"
TEXT = "#E8ECEFFF"
MUTED = "#9AA5AEFF"
GREEN = "#3ACB1CFF"
BUTTON = "#2C353DFF"
# Body text at least 14 sp, controls at least 48 dp each way (3 units a dp).
BODY = 42
CONTROL = 150


# A node's keys in the order they are written: the list's (src/engine/scene_keys.json).
NODE_KEYS = scene_keys.by_place()["node"]


def node(id=None, x=0, y=0, w=W, h=H, active=True, **parts):
    for key in parts:
        if key not in NODE_KEYS:
            raise ValueError("node %s: node key \"%s\" is not a scene key (%s lists the keys)" %
                             ("\"%s\"" % id if id else "without an id", key, scene_keys.SHOWN))
    n = {}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    n["rect"] = {"x": x, "y": y, "w": w, "h": h}
    for key in NODE_KEYS:
        if key in parts:
            n[key] = parts[key]
    return n


def label(id, text, x=0, y=0, w=960, h=80, size=BODY, color=TEXT, align="center", wrap=False, active=True):
    lab = {"text": text, "color": color, "size": max(size, BODY)}
    if align != "center":
        lab["align"] = align
    if wrap:
        lab["wrap"] = True
    return node(id, x, y, w, h, active, label=lab)


def picture(id, sprite, x=0, y=0, w=200, h=200, active=True, color=None, **more):
    img = {"sprite": "pictures/" + sprite}
    if color:
        img["color"] = color
    return node(id, x, y, w, h, active, image=img, **more)


def box(id, x=0, y=0, w=W, h=H, color=PANEL, active=True, **more):
    return node(id, x, y, w, h, active, image={"color": color}, **more)


def button(id, caption, calls, x=0, y=0, w=480, h=CONTROL, accent=False, size=BODY, active=True, children=None):
    """A button `id` and its caption `id`Text. The theme paints an accent button's
    picture in the button colour, with a dark caption on it; a plain button is
    dark grey with its caption in the button colour."""
    bindings = [{"script": s, "handler": h_, **({"arg": a} if a is not None else {})} for s, h_, a in calls]
    caption_node = node(id + "Text", 0, 0, w, h, label={"text": caption, "color": DARK if accent else TEXT,
                                                       "size": max(size, BODY)})
    n = node(id, x, y, w, max(h, CONTROL), active,
             image={"sprite": "pictures/button.png", "color": GREEN if accent else BUTTON},
             onClick=bindings, children=[caption_node] + (children or []))
    if accent:
        accent_buttons.append(id)
    else:
        captions.append(id + "Text")
    return n


def screen(id, children, active=False, color=None):
    n = node(id, 0, 0, W, H, active, children=children)
    if color:
        n["image"] = {"color": color}
    return n


# Titles sit clear of the top banner (150 units, as a phone's banner at 3x).
def title(id, text, y=700, size=72):
    return label(id, text, 0, y, 960, 120, size)


# Captions, buttons and titles the theme recolours, gathered while laying out.
captions, titles, accent_buttons = [], [], []
# Progress bars, one look for every bar of the app: the track in the button
# colour under a dark veil, the bar itself in the title colour.
bar_tracks, bar_fills = [], []


def bar(id, x, y, w, h, track=True):
    """A progress bar `id` on its track `id`Back; `track` False leaves the track to the theme's LoadingBack."""
    if track:
        bar_tracks.append(id + "Back")
    bar_fills.append(id)
    return [box(id + "Back", x, y, w, h, GREEN),
            box(id + "Veil", x, y, w, h, "#14181D99"),
            box(id, x, y, w, h, TEXT) | {"image": {"color": TEXT, "fill": 0}}]


def clear():
    for gathered in (captions, titles, accent_buttons, bar_tracks, bar_fills):
        gathered.clear()


def title_label(id, line, x, y, w, h, size):
    """A label of the catalogue's title, in every language from catalogue.json."""
    n = label(id, TITLE[line]["en"], x, y, w, h, size)
    n["label"]["texts"] = {code: TITLE[line][code] for code in TITLE_LANGUAGES[1:]}
    return n


def tit(n):
    titles.append(n["id"])
    return n


def theme(extra_one=(), extra_two=(), loading=None, loading_back=None):
    fields = {}
    for i, t in enumerate(titles[:5], 1):
        fields["GameName%d" % i] = t
    for i, c in enumerate(captions[:18], 1):
        fields["button%d" % i] = c
    if loading:
        fields["Loading"] = loading
    if loading_back:
        fields["LoadingBack"] = loading_back
    one = captions[18:] + accent_buttons + bar_tracks + list(extra_one)
    two = titles[5:] + [b for b in bar_fills if b != loading] + list(extra_two)
    if one:
        fields["one"] = one
    if two:
        fields["two"] = two
    return {"type": "SetGameName", "name": "theme", "fields": fields}


def rate_prompt(prefix, stars_script, stars_handlers, close_script):
    """The rate prompt: a grey backdrop and a panel with five stars, close and store buttons."""
    kids = [label(prefix + "Title", "Enjoying the catalogue?", -60, 236, 600, 90, 48),
            label(prefix + "Text", "Tap the stars to rate us.", 0, 110, 820, 60, 42, MUTED)]
    for i in range(1, 6):
        x = -348 + (i - 1) * 174
        handler = stars_handlers[i - 1]
        kids.append(node(prefix + "Star%d" % i, x, 0, 150, 150,
                         image={"sprite": "pictures/star_unlit.png"},
                         onClick=[{"script": stars_script, "handler": handler}]))
        kids.append(node(prefix + "Lit%d" % i, x, 0, 150, 150, active=False,
                         image={"sprite": "pictures/star_lit.png"},
                         onClick=[{"script": stars_script, "handler": handler}]))
    # The star handlers switch "Not now" and the store button; this one stays,
    # so the prompt can be closed before any star and after four or five.
    kids.append(node(prefix + "Dismiss", 354, 224, 150, 150, image={"sprite": "pictures/glyph_close.png", "color": MUTED},
                     onClick=[{"script": close_script, "handler": "CloseRate"}]))
    kids.append(button(prefix + "Close", "Not now", [(close_script, "CloseRate", None)], 0, -210, 520, 150,
                       active=False))
    kids.append(button(prefix + "Market", "Rate in the store", [(close_script, "Open", None)], 0, -210, 620,
                       150, accent=True, active=False))
    grey = box(prefix + "Grey", color="#000000B0", active=False)
    panel = box(prefix + "Panel", 0, 0, 900, 640, PANEL, active=False, children=kids)
    stars_fields = {}
    for i in range(1, 6):
        stars_fields["button%d" % i] = prefix + "Star%d" % i
        stars_fields["button%d%d" % (i, i)] = prefix + "Lit%d" % i
    stars_fields["close"] = prefix + "Close"
    stars_fields["market"] = prefix + "Market"
    return grey, panel, stars_fields


def localise(n):
    """Gives every label with a text its texts in the other display languages
    (a label given them from the record keeps them)."""
    if isinstance(n, dict):
        lab = n.get("label")
        if lab and lab.get("text") and "texts" not in lab:
            lab["text"] = lab["text"].replace(ALBUM, ALBUM_UNBROKEN)
            lab["texts"] = texts(lab["text"])
        for c in n.get("children", []) + n.get("nodes", []):
            localise(c)
    return n


WRITTEN = {}  # scene file name -> its text, written together once all are laid out


def write(number, name, doc):
    localise(doc)
    # A key the loader does not know would make the scene refused: say so here.
    scene_keys.check(doc, "%d-%s" % (number, name))
    WRITTEN["%d-%s.json" % (number, name)] = json.dumps(doc, ensure_ascii=False, indent=1) + "\n"


def digest(data):
    return hashlib.sha256(data).hexdigest()


def record_path():
    return os.path.join(CONTENT, "scenes.sha256")


def last_written():
    """What this script wrote last, by scene file name: its sha256."""
    known = {}
    if os.path.isfile(record_path()):
        with open(record_path(), encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    known[parts[1]] = parts[0]
    return known


def hand_changed():
    """The scenes this script would write over that differ from what it wrote
    last (or, with no record of that, from what it writes now)."""
    known = last_written()
    changed = []
    for name, text in sorted(WRITTEN.items()):
        path = os.path.join(CONTENT, "scenes", name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            now = digest(f.read())
        if now != known.get(name, digest(text.encode("utf-8"))):
            changed.append(path)
    return changed


def write_all():
    changed = [] if OVERWRITE else hand_changed()
    if changed:
        raise SystemExit("%s changed by hand since make_scenes.py wrote %s: nothing written. Move "
                         "the change into catalogue.json (the record, the title, expressPages), "
                         "or run make_scenes.py again with --overwrite to drop it" %
                         (", ".join(changed), "it" if len(changed) == 1 else "them"))
    for name, text in sorted(WRITTEN.items()):
        with open(os.path.join(CONTENT, "scenes", name), "w", encoding="utf-8") as f:
            f.write(text)
    with open(record_path(), "w", encoding="utf-8") as f:
        for name, text in sorted(WRITTEN.items()):
            f.write("%s  %s\n" % (digest(text.encode("utf-8")), name))


def engine_needed(n):
    """The highest min_engine_version of the packs add-on n's file holds (its
    source folder content/packs/addonN), as the game shows versions: 1.20,
    1.21.50, and from the year-numbered releases on 26.40 for 1.26.40."""
    best = None
    for root, _dirs, files in os.walk(os.path.join(CONTENT, "packs", "addon%d" % n)):
        if "manifest.json" in files:
            try:
                v = game_json.load(os.path.join(root, "manifest.json")).get("header", {}).get(
                    "min_engine_version")
            except (ValueError, AttributeError):
                continue  # the check names the manifest
            if isinstance(v, str):
                v = [int(p) for p in v.split("-")[0].split(".")]
            if isinstance(v, list) and len(v) == 3 and (best is None or v > best):
                best = v
    if best is None:
        return None  # a world with no pack inside, a skin pack of the short header
    major, minor, patch = best
    if minor >= 26:
        return "%d.%d" % (minor, patch)
    return "%d.%d" % (major, minor) + (".%d" % patch if patch else "")


def needs_caption(n):
    """"Needs Minecraft 1.21 or newer"; with no version in the packs, "for Minecraft"."""
    version = engine_needed(n)
    return needs(version) if version else "for Minecraft"


def background():
    return picture(None, "background.png", 0, 0, W, H)


def splash():
    clear()
    kids = [background(),
            picture("logo", "logo.png", 0, 260, 520, 520),
            tit(title_label("gameName1", "line1", 0, -120, 960, 120, 84)),
            tit(title_label("gameName2", "line2", 0, -230, 960, 80, 48)),
            label("hint", "Loading the catalogue", 0, -720, 960, 60, 32, MUTED)]
    scripts = [{"type": "Splash"},
               {"type": "SetSplashName", "fields": {"GameName1": "gameName1", "GameName2": "gameName2"}},
               theme(),
               {"type": "AnalyticsStart"},
               {"type": "MyAppStart"},
               {"type": "sp"},
               {"type": "ad"}]
    write(0, "splash", {"comment": "First scene: moves on to scene 1 after five seconds, once per run.",
                        "nodes": [node("splash", children=kids, scripts=scripts, image={"color": DARK})]})


def welcome():
    clear()
    kids = [background(),
            picture("logo", "logo.png", 0, 420, 360, 360),
            tit(label("welcomeTitle", "Welcome!", 0, 120, 960, 120, 80)),
            label("welcomeText", "Install add-ons with one tap and save skins to your gallery.",
                  0, -40, 860, 160, 40, TEXT, wrap=True),
            *bar("welcomeBar", 0, -420, 700, 24)]
    scripts = [{"type": "Splash1"}, {"type": "load_scene"}, {"type": "ShowInterstitialScript"},
               {"type": "WaitIndicator", "fields": {"bar": "welcomeBar"}}, theme()]
    write(1, "welcome", {"comment": "Second scene: moves on to the menu (scene 2) after five seconds, once per run.",
                         "nodes": [node("welcome", children=kids, scripts=scripts, image={"color": DARK})]})


def menu():
    clear()
    back = [("menu", "Back", "s2")]

    s1 = screen("s1", [
        picture("startLogo", "logo.png", 0, 300, 420, 420),
        tit(title_label("startTitle", "line1", 0, 0, 960, 110, 72)),
        label("startText", "Getting the catalogue ready", 0, -120, 960, 60, 36, MUTED),
        *bar("startBar", 0, -300, 700, 24),
    ], active=True)
    s1["scripts"] = [{"type": "WaitIndicator", "name": "startWait", "fields": {"bar": "startBar"}}]

    cards = []
    for i in range(1, 5):
        x = -255 if i % 2 else 255
        y = 300 if i <= 2 else -360
        cards.append(node("card%d" % i, x, y, 480, 620, image={"color": PANEL},
                          onClick=[{"script": "select", "handler": "mod%d" % i},
                                   {"script": "menu", "handler": "LoadScene", "arg": "s3"}],
                          children=[picture("cardIcon%d" % i, "addon%d_icon.png" % i, 0, 60, 420, 420),
                                    label("name%d" % i, "Add-on %d" % i, 0, -230, 440, 80, 40)]))
    s2 = screen("s2", [tit(title("homeTitle", "Add-ons"))] + cards + [
        button("toSkins", "Skins", [("menu", "LoadScene", "s8")], -255, -820, 480, 140, accent=True),
        button("toMore", "More", [("menu", "LoadScene", "s4")], 255, -820, 480, 140),
    ])
    s2["scripts"] = [{"type": "SetSelectModName", "name": "names",
                      "fields": {"Name%d" % i: "name%d" % i for i in range(1, 5)}}]

    # Select1024 shows one picture; the add-on's name rides along under it.
    # and under it the game version the add-on needs.
    icons = [picture(n, "addon%d_icon.png" % (i + 1), 0, 600, 340, 340, active=False,
                     children=[label("detailName%d" % (i + 1), "Add-on %d" % (i + 1), 0, -220, 960, 80, 56),
                               label("detailNeeds%d" % (i + 1), needs_caption(i + 1), 0, -282, 960, 50,
                                     BODY, MUTED)])
             for i, n in enumerate(["a1024", "b1024", "c1024", "d1024"])]
    shots = []
    shot_fields = {}
    for addon in range(4):
        suffix = "" if addon == 0 else str(addon)
        for k, base in enumerate(["one", "two", "three"]):
            nid = base + suffix
            shots.append(picture(nid, "addon%d_shot%d.png" % (addon + 1, k + 1), -340 + k * 340, 170, 320, 180,
                                 active=False))
            shot_fields[nid] = nid
    s3 = screen("s3", icons + shots + [
        label("about", "", 0, -250, 960, 640, 42, TEXT, align="left", wrap=True),
        button("detailBack", "Back", back, -255, -820, 480, 140),
        button("detailInstall", "Install", [("menu", "LoadingFile", None)], 255, -820, 480, 140, accent=True),
    ])
    s3["scripts"] = [{"type": "SetAbout1", "name": "about", "fields": {"AboutMode": "about"}},
                     {"type": "Select1024", "name": "icon",
                      "fields": {n: n for n in ["a1024", "b1024", "c1024", "d1024"]}},
                     {"type": "SetScreen", "name": "shots", "fields": shot_fields}]

    s11 = screen("s11", [
        picture("lockGlyph", "glyph_lock.png", 0, 420, 220, 220),
        tit(label("unlockTitle", "Unlock the install", 0, 220, 960, 110, 64)),
        label("unlockText", "Watch a short video and the add-on is yours.", 0, 80, 860, 120, 38, MUTED, wrap=True),
        button("watchVideo", "Watch video", [("menu", "showRewardedVideo", None)], 0, -180, 720, 150, accent=True),
        button("skipVideo", "Install without video",
               [("menu", "loadFile", None), ("menu", "Back", "s6")], 0, -360, 720, 140),
        button("unlockBack", "Back", [("menu", "Back", "s3")], 0, -820, 480, 140),
    ])

    s6 = screen("s6", [
        tit(label("fillTitle", "Preparing your add-on", 0, 300, 960, 110, 60)),
        *bar("fill", 0, 60, 860, 56, track=False),
        button("fillButton", "Please wait", [("menu", "LoadingFile", None)], 0, -240, 640, 150, accent=True),
    ])

    s7 = screen("s7", [
        picture("readyGlyph", "glyph_download.png", 0, 420, 220, 220),
        tit(label("readyTitle", "Ready to install", 0, 220, 960, 110, 64)),
        label("readyText", "The add-on opens in Minecraft, which imports it.", 0, 80, 860, 120, 38, MUTED, wrap=True),
        button("openInGame", "Open in Minecraft", [("install", "OpenFile1", None)], 0, -180, 720, 150, accent=True),
        button("readyBack", "Back to add-ons", back, 0, -820, 600, 140),
    ])

    skin_cards = []
    for i in SKINS:
        x = -255 if i % 2 else 255
        y = 320 if i <= 2 else -380
        skin_cards.append(node("skinCard%d" % i, x, y, 480, 640, image={"color": PANEL},
                               onClick=[{"script": "select", "handler": "skin%d" % i},
                                        {"script": "menu", "handler": "LoadScene", "arg": "s5"}],
                               children=[picture("skinThumb%d" % i, "skin%d_preview.png" % i, 0, 30, 280, 560)]))
    s8 = screen("s8", [tit(title("skinsTitle", "Skins"))] + skin_cards + [
        button("skinsBack", "Back", [("menu", "isSkinFalse", None), ("menu", "Back", "s2")], 0, -840, 480, 130),
    ])

    previews = []
    for i, nid in enumerate(["one", "one1", "one2", "one3"], 1):
        # The save button sits under the picture, which shows the skin's front and back.
        previews.append(picture("skinView%d" % i, "skin%d_preview.png" % i, 0, 40, 400, 800, active=False,
                                children=[button("saveNow%d" % i, "Save now",
                                                 [("saver", "SaveSkinToGallery%d" % i, None)],
                                                 0, -480, 360, 110, size=34)]))
    poster = {"id": "skinPoster", "rect": {"x": 0, "y": 0, "w": 1080, "h": 1000},
              "rawImage": {"color": "#00000000"}, "children": previews}
    scroller = node("skinScroller", 0, 260, 1080, 1000, image={"color": "#00000000"},
                    children=[poster, node("scrollHint", 390, 0, 260, 200, image={"color": "#00000000"},
                                           label={"text": "Drag up or down", "color": MUTED, "size": 42,
                                                  "wrap": True})])
    scroller["scripts"] = [{"type": "ScrollImage", "fields": {"image": "skinPoster", "text": "scrollHint"}}]
    s5 = screen("s5", [scroller,
        button("saveWithVideo", "Save with video", [("menu", "showRewardedVideo", None)], 0, -380, 720, accent=True),
        button("howToWear", "How to wear", [("menu", "BackSkin", None)], -255, -560, 480),
        button("bonusPack", "Store bonus pack", [("saver", "Save", None)], 255, -560, 480),
        button("skinBack", "Back", [("menu", "isSkinFalse", None), ("menu", "Back", "s8")], 0, -740, 480),
        node("skinToast", 0, -880, 760, 110, active=False, image={"color": "#000000C0"},
             label={"text": "", "color": TEXT, "size": BODY}),
    ])
    s5["scripts"] = [{"type": "SetSkinImage", "name": "skinImage",
                      "fields": {"one": "skinView1", "one1": "skinView2", "one2": "skinView3", "one3": "skinView4"}},
                     {"type": "SaveSkin", "name": "saver", "fields": {"toast": "skinToast"}}]

    s9 = screen("s9", [
        picture("savedGlyph", "glyph_download.png", 0, 420, 220, 220),
        tit(label("savedTitle", "Your skins", 0, 220, 960, 110, 64)),
        label("savedText", "Saved skins go to your gallery, in the album Skins Minecraft.", 0, 60, 860, 140, 38, MUTED,
              wrap=True),
        button("moreSkins", "More skins", [("menu", "Back", "s8")], 0, -820, 600, 140),
    ], color=DARK)
    s10 = screen("s10", [
        # Shown over s9's text by BackSkin: the card stays below it.
        box("helpCard", 0, -330, 940, 620, PANEL, children=[
            tit(label("helpTitle", "How to wear a skin", 0, 220, 860, 90, 48)),
            label("helpText", "Open Minecraft, go to the Dressing Room, choose Import and pick the picture "
                  "from the album Skins Minecraft.", 0, 20, 820, 260, 36, TEXT, wrap=True),
            button("helpDone", "Got it", [("menu", "Back", "s8")], 0, -220, 420, 120),
        ])])

    express = []
    variants = [("express1", "LoadFile", NAMES[EXPRESS[11]], True),
                ("express2", "LoadFileMC_2", NAMES[EXPRESS[16]], True),
                ("express3", "LoadFileMC_3", NAMES[EXPRESS[21]], True)]
    express_scripts = []
    for k, (name, type_, text, percent) in enumerate(variants):
        y = 500 - k * 300
        p = name
        express += [
            label(p + "Name", text, -160, y + 70, 700, 60, 38, TEXT, align="left"),
            *bar(p + "Bar", -160, y - 20, 700, 30),
            label(p + "Percent", "", -160, y - 80, 700, 50, 30, MUTED),
            button(p + "Button", "Express", [(name, "LoadingFile", None)], 380, y, 260, 120, accent=True, size=34),
        ]
        fields = {"loadingImage": p + "Bar", "btnText": p + "ButtonText", "loadingText": p + "Percent"}
        if type_ == "LoadFile":
            fields.update({"Rat": "menuRatePanel", "grey": "menuRateGrey"})
        express_scripts.append({"type": type_, "name": name, "fields": fields})
    s4 = screen("s4", [tit(title("moreTitle", "Express install"))] + express + [
        button("share", "Share", [("share", "OnShareClicked", None)], -255, -400, 480, 130),
        button("privacy", "Privacy policy", [("policy", "Click", None)], 255, -400, 480, 130),
        button("exit", "Exit", [("scenes", "Exit", None)], -255, -580, 480),
        button("moreBack", "Back", back, 255, -580, 480),
    ])
    s4["scripts"] = express_scripts

    grey, panel, stars_fields = rate_prompt("menuRate", "stars",
                                            ["Close11", "Close22", "Close33", "Market11", "Market22"], "closeRat")
    banner = box("backAds", 0, 885, W, 150, "#0B0E11FF", active=False,
                 children=[label("backAdsText", "Advertisement", 0, 0, 600, 60, 28, MUTED)])
    toast = node("toast", 0, -660, 760, 110, active=False, image={"color": "#000000C0"},
                 label={"text": "", "color": TEXT, "size": BODY})
    screens = [s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11]
    fields = {"s%d" % i: "s%d" % i for i in range(1, 12)}
    scripts = [
        {"type": "MainMenu", "name": "menu",
         "fields": dict(fields, backAds="backAds", loadingImage="fill", btnText="fillButtonText", toast="toast")},
        {"type": "backAndroid1", "name": "back", "fields": dict(fields, NumberScene="s2")},
        {"type": "SelectMod", "name": "select"},
        # Here rather than on s3, so the names are there before the page first shows.
        {"type": "SetSelectModName", "name": "detailNames",
         "fields": {"Name%d" % i: "detailName%d" % i for i in range(1, 5)}},
        {"type": "down", "name": "install"},
        {"type": "Share", "name": "share"},
        {"type": "OpenPolicy", "name": "policy"},
        {"type": "load_notad", "name": "scenes"},
        {"type": "starsactive", "name": "stars", "fields": stars_fields},
        {"type": "CloseRat", "name": "closeRat", "fields": {"rat": "menuRatePanel", "grey": "menuRateGrey"}},
        # The back key also closes the rate prompt: this copy hides the prompt and
        # its backdrop and shows s2, as the copy above does.
        {"type": "backAndroid1", "name": "rateBack",
         "fields": dict({"s%d" % i: ("menuRatePanel" if i % 2 else "menuRateGrey") for i in range(1, 12)},
                        NumberScene="s2")},
    ]
    scripts.append(theme(loading="fill", loading_back="fillBack"))
    root = node("menu", image={"color": DARK}, scripts=scripts,
                children=[background()] + screens + [banner, toast, grey, panel])
    write(2, "menu", {"comment": "The menu: MainMenu's eleven screens s1 to s11, s1 the start-up wait.",
                      "nodes": [root]})


def express_scene(number, name, title_text, extra_kids, scripts, prompt=None, back_fields=None):
    # The page's own captions were gathered while its extra_kids were made.
    kids = [background(),
            tit(title("title", title_text)),
            # The way back, at the top where a person looks for it, and at the bottom.
            node("backArrow", -440, 840, 144, 144,
                 image={"sprite": "pictures/glyph_back.png", "color": TEXT, "directional": True},
                 onClick=[{"script": "scenes", "handler": "LoadScene", "arg": 2}])] + extra_kids
    kids.append(button("backToCatalogue", "Back to the catalogue", [("scenes", "LoadScene", 2)],
                       0, -840, 640, 150))
    if prompt:
        kids += prompt
    scripts = scripts + [{"type": "load_notad", "name": "scenes"}, {"type": "down", "name": "install"}, theme()]
    if back_fields:
        scripts.append({"type": "backAndroid1", "name": "back", "fields": back_fields})
    write(number, name, {"nodes": [node("page", image={"color": DARK}, scripts=scripts, children=kids)]})


def express_pages():
    clear()
    grey, card, stars_fields = rate_prompt("rate", "stars", ["Close1", "Close2", "Close3", "Market1", "Market2"],
                                           "closeRate")
    # CloseRatImage hides only its panel, so here the backdrop is the panel
    # itself, holding the card: closing the prompt leaves nothing that takes
    # the page's presses.
    card["id"] = "rateCard"
    card.pop("active")
    panel = box("ratePanel", color=grey["image"]["color"], active=False, children=[card])

    # One panel per add-on, shown one at a time by a pick: its picture, its
    # name, and a ring behind its pick. The show-one is backAndroid1's NotAd,
    # on a node that stays hidden so that its back-key check never runs.
    panels, picks = [], []
    for i in range(1, 5):
        x = -405 + (i - 1) * 270
        panels.append(node("expressAddon%d" % i, 0, 0, W, H, active=(i == 1), children=[
            picture("expressIcon%d" % i, "addon%d_icon.png" % i, 0, 440, 380, 380),
            label("expressName%d" % i, "Add-on %d" % i, 0, 200, 960, 80, 56),
            box("expressRing%d" % i, x, 40, 264, 264, GREEN)]))
        picks.append(node("pick%d" % i, x, 40, 240, 240, image={"sprite": "pictures/addon%d_icon.png" % i},
                          onClick=[{"script": "select", "handler": "mod%d" % i},
                                   {"script": "pick", "handler": "NotAd", "arg": "expressAddon%d" % i}]))
    show_fields = {"s%d" % i: "expressAddon%d" % ((i - 1) % 4 + 1) for i in range(1, 12)}
    show_fields["NumberScene"] = "expressAddon1"
    picker = node("picker", 0, 0, 0, 0, active=False,
                  scripts=[{"type": "backAndroid1", "name": "pick", "fields": show_fields}])
    kids11 = panels + picks + [picker,
        label("aboutNote", "Pick an add-on, then install it: it is copied and opened in Minecraft.", 0, -200, 900,
              120, 42, MUTED, wrap=True),
        *bar("checkBar", 0, -340, 700, 30),
        # Installs at once and runs the fill, whose end caption "INSTALL" the
        # same button keeps: each later press installs again.
        button("expressInstall", "Install", [("check", "LoadingFile", None), ("install", "OpenFile1", None)],
               0, -520, 640, 150, accent=True),
    ]
    scripts11 = [{"type": "SelectMod", "name": "select"},
                 {"type": "SetSelectModName", "name": "names",
                  "fields": {"Name%d" % i: "expressName%d" % i for i in range(1, 5)}},
                 {"type": "SetAbout2", "fields": {"AboutMode": "aboutNote"}},
                 {"type": "LoadFileMC_1", "name": "check",
                  "fields": {"loadingImage": "checkBar", "btnText": "expressInstallText"}},
                 {"type": "Rat", "fields": {"rat": "ratePanel"}},
                 {"type": "Stars", "name": "stars", "fields": stars_fields},
                 {"type": "CloseRatImage", "name": "closeRate", "fields": {"rat": "ratePanel"}}]
    # The back key closes the rate prompt and leaves the page as it is.
    back11 = {"s%d" % i: "ratePanel" for i in range(1, 12)}
    back11["NumberScene"] = "page"
    express_scene(11, "express", "Express install", kids11, scripts11, prompt=[panel], back_fields=back11)

    served_page(16, "revive", 2)
    served_page(21, "pvp", 3)


def about_field(row, n):
    """The record's field of add-on N's description in ROW's language:
    AboutMode<language>N, <language> its code in upper case or its English name."""
    for language in (row.code.upper(), row.english):
        if "AboutMode%s%d" % (language, n) in RECORD:
            return "AboutMode%s%d" % (language, n)
    raise SystemExit("%s: the record has no AboutMode%s%d nor AboutMode%s%d" %
                     (os.path.join(CONTENT, "catalogue.json"), row.code.upper(), n, row.english, n))


def served_page(number, name, own):
    """An express page serving one add-on: its picture, name and description
    from the record, and its install. OpenFile2 and OpenFile3 always copy
    add-ons 2 and 3, so a page serving another add-on chooses it first and
    copies the chosen one."""
    clear()
    n = EXPRESS[number]
    if n == own:
        calls = [("install", "OpenFile%d" % own, None)]
        scripts = []
    else:
        calls = [("select", "mod%d" % n, None), ("install", "OpenFile1", None)]
        scripts = [{"type": "SelectMod", "name": "select"}]
    about = label("about%d" % number, RECORD["AboutModeEN%d" % n], 0, -20, 900, 300, BODY, TEXT, wrap=True)
    about["label"]["texts"] = {row.code: RECORD[about_field(row, n)]
                               for row in caption_texts.languages.LANGUAGES[1:]}
    kids = [picture("icon", "addon%d_icon.png" % n, 0, 400, 420, 420), about,
            button("install%d" % number, "Install " + NAMES[n], calls, 0, -400, 700, 140, accent=True)]
    if number == 16:
        scripts.append({"type": "SetAbout3", "fields": {"AboutMode": "about16"}})
    express_scene(number, name, NAMES[n], kids, scripts)


if __name__ == "__main__":
    os.makedirs(os.path.join(CONTENT, "scenes"), exist_ok=True)
    splash()
    welcome()
    menu()
    express_pages()
    write_all()
