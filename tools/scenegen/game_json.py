"""JSON as the game reads a pack's files: a byte-order mark and comments taken."""
import json


def game_json(text):
    """JSON as the game reads it: // and /* */ comments allowed outside strings."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return json.loads("".join(out))


def load(path):
    with open(path, encoding="utf-8-sig") as f:
        return game_json(f.read())
