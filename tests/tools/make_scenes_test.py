#!/usr/bin/env python3
"""The scene generator refuses a key the loader does not know, naming the key
and the node, instead of writing a scene the app would refuse (or dropping
the key unseen).

    make_scenes_test.py SOURCE_DIR
"""
import os
import sys

src = os.path.abspath(sys.argv[1])
sys.path.insert(0, os.path.join(src, "tools", "scenegen"))
sys.argv = ["make_scenes.py", os.path.join(src, "content")]
import make_scenes  # noqa: E402  (reads the content folder's record)
import scene_keys  # noqa: E402

failures = []


def refused(what, call, *needles):
    try:
        call()
    except ValueError as e:
        missing = [n for n in needles if n not in str(e)]
        if missing:
            failures.append("%s: the error %r lacks %r" % (what, str(e), missing))
        return
    failures.append("%s: passed" % what)


# A node's own key, through node() and its helpers.
refused("node() with an unknown key", lambda: make_scenes.node("back", colour="#FFF"),
        'node "back"', '"colour"', "scene_keys.json")
refused("a helper passing an unknown key on", lambda: make_scenes.box("panel", onclick=[]),
        'node "panel"', '"onclick"')

# Whatever built it, the scene written is checked whole: every place of the list.
good = {"id": "a", "rect": {"x": 0, "y": 0, "w": 1, "h": 1}}
cases = [
    ("a scene key", {"nodes": [], "title": "x"}, "the scene itself", 'scene key "title"'),
    ("a node key", {"nodes": [dict(good, colour=1)]}, 'node "a"', 'node key "colour"'),
    ("a child's key, no id", {"nodes": [dict(good, children=[{"size": 3}])]},
     "node /nodes/0/children/0", 'node key "size"'),
    ("a rect key", {"nodes": [dict(good, rect={"x": 0, "width": 3})]}, 'node "a"', 'rect key "width"'),
    ("an image key", {"nodes": [dict(good, image={"sprite": "p.png", "directonal": True})]},
     'node "a"', 'image key "directonal"'),
    ("a raw image key", {"nodes": [dict(good, rawImage={"sprite": "p.png"})]}, 'node "a"',
     'rawImage key "sprite"'),
    ("a label key", {"nodes": [dict(good, label={"text": "x", "font": "y"})]}, 'node "a"',
     'label key "font"'),
    ("a script key", {"nodes": [dict(good, scripts=[{"type": "Splash", "field": {}}])]}, 'node "a"',
     'script key "field"'),
    ("a binding key", {"nodes": [dict(good, onClick=[{"script": "s", "handle": "h"}])]}, 'node "a"',
     'binding key "handle"'),
]
for what, doc, node, key in cases:
    refused(what, lambda doc=doc: scene_keys.check(doc, "9-test"), "9-test: ", node, key)

# What the list holds passes, every place of it.
every = {place: {k: None for k in keys} for place, keys in scene_keys.by_place().items()}
whole = dict(every["scene"], nodes=[dict(every["node"], rect=every["rect"], image=every["image"],
                                         rawImage=every["rawImage"], label=every["label"],
                                         scripts=[every["script"]], onClick=[every["binding"]],
                                         children=[])])
try:
    scene_keys.check(whole, "9-test")
except ValueError as e:
    failures.append("a scene of only listed keys was refused: %s" % e)

for f in failures:
    print(f, file=sys.stderr)
if failures:
    sys.exit(1)
print("make_scenes: every unknown key refused, with its node")
