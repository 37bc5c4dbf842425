// Skin packs, as the game's skin pack guide gives them: skins.json beside the
// manifest, each skin's texture a skin picture at the pack's root, and the
// names in texts/en_US.lang.
#include <map>
#include <sstream>

#include "contentrules/pack_rules.h"
#include "contentrules/skin_picture.h"

namespace packcheck {
namespace {

using nlohmann::json;

// "key=value" lines; "##" starts a comment.
std::map<std::string, std::string> lang_keys(const Entry& e) {
    std::map<std::string, std::string> keys;
    std::istringstream in(std::string(e.bytes.begin(), e.bytes.end()));
    for (std::string line; std::getline(in, line);) {
        // Left in place, a byte order mark would become part of the file's first key, and that key
        // would then be reported as missing.
        if (line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        // The comment is cut before the '=' is looked for, so "##a=b" becomes an empty line and
        // gives no key, while "a=b ##c" gives "b" once the trailing space is trimmed.
        if (const auto hash = line.find("##"); hash != std::string::npos) {
            line.erase(hash);
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        // The split is at the first '=', so a value may hold more of them. Trimming also takes the
        // '\r' that getline leaves on lines ending in CRLF.
        std::string value = line.substr(eq + 1);
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) {
            value.pop_back();
        }
        // A later line with the same key replaces the earlier value. The key itself is not
        // trimmed: "a =b" is held under "a " with its space.
        keys[line.substr(0, eq)] = value;
    }
    return keys;
}

// A missing member and one that is not a string both read as empty, so the caller reports either
// with one message.
std::string text_of(const json& o, const char* key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void check_skin_pack(Scope& s, const Pack& pack) {
    const Entry* list = s.files.find(pack.root + "skins.json");
    if (list == nullptr) {
        s.findings.fault(*pack.manifest,
                         "declares a skin pack, but no skins.json is beside it: the game lists "
                         "a skin pack's skins from " +
                             pack.root + "skins.json");
        return;
    }
    const json* doc = s.files.json(*list);
    if (doc == nullptr) {
        return;
    }
    // The order of the tests matters: operator[] on a const json needs the key to exist, so
    // contains has to come before it.
    if (!doc->is_object() || !doc->contains("skins") || !(*doc)["skins"].is_array() ||
        (*doc)["skins"].empty()) {
        s.findings.fault(*list, "/skins is missing or not a non-empty array of skins");
        return;
    }
    const std::string pack_key = text_of(*doc, "localization_name");
    if (pack_key.empty()) {
        s.findings.fault(*list,
                         "/localization_name is missing: the game names the pack by "
                         "skinpack.<localization_name> in texts/en_US.lang");
    }
    if (text_of(*doc, "serialize_name").empty()) {
        s.findings.fault(*list, "/serialize_name is missing: give it the localization_name");
    }
    // The keys the language file must hold, checked together after the loop. With the pack name
    // "P" and a skin "a" they are "skinpack.P" and "skin.P.a". A key is added only when its names
    // are present, so a missing name is not reported again as a missing line.
    std::vector<std::string> keys;
    if (!pack_key.empty()) {
        keys.push_back("skinpack." + pack_key);
    }
    std::set<std::string> names;
    const json& skins = (*doc)["skins"];
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const json& skin = skins[i];
        const std::string at = "/skins/" + std::to_string(i);
        if (!skin.is_object()) {
            s.findings.fault(*list, at + " is not an object");
            continue;
        }
        const std::string name = text_of(skin, "localization_name");
        // Each name gives its key once: insert refuses a repeated name, whose key the first skin
        // has already added.
        if (name.empty()) {
            s.findings.fault(*list, at + "/localization_name is missing: the game names the "
                                         "skin by it");
        } else if (!names.insert(name).second) {
            s.findings.fault(*list, at + "/localization_name \"" + name +
                                        "\" is another skin's too: the game shows one name "
                                        "for both");
        } else if (!pack_key.empty()) {
            keys.push_back("skin." + pack_key + "." + name);
        }
        // A missing geometry reads as empty and is refused here too, shown as "" in the message.
        const std::string geometry = text_of(skin, "geometry");
        if (geometry != "geometry.humanoid.custom" && geometry != "geometry.humanoid.customSlim") {
            s.findings.fault(*list, at + "/geometry \"" + geometry +
                                        "\" is no skin model of the game: use "
                                        "\"geometry.humanoid.custom\" (the classic arms) or "
                                        "\"geometry.humanoid.customSlim\" (the slim arms)");
        }
        // A missing type is only a warning, while a type other than "free" is a fault.
        if (const std::string type = text_of(skin, "type"); type.empty()) {
            s.findings.warn(*list, at + "/type is missing: the game's guide gives \"free\"");
        } else if (type != "free") {
            s.findings.fault(*list, at + "/type \"" + type +
                                        "\": a skin pack of your own gives \"free\"; the game "
                                        "locks any other");
        }
        const std::string texture = text_of(skin, "texture");
        // Leaving the round here skips only the picture checks; the skin's name key has been
        // collected above and is still looked up in the language file.
        if (texture.empty()) {
            s.findings.fault(*list, at + "/texture is missing: name the skin's picture");
            continue;
        }
        // A name that unsafe_name refuses is never looked up, and gets the same finding as a file
        // that is not there.
        const Entry* picture = unsafe_name(texture) ? nullptr : s.files.find(pack.root + texture);
        if (picture == nullptr) {
            s.findings.fault(*list, at + "/texture \"" + texture + "\" is no file of " + pack.name +
                                        " (looked for " + pack.root + texture + ")");
            continue;
        }
        // For a recipe only the size it draws is judged, not its pixels. A size that is not known
        // becomes 0 x 0, which is no skin size and so is reported.
        if (picture->recipe) {
            const auto [w, h] = picture->picture.value_or(std::pair{0, 0});
            if (!contentrules::IsSkinSize(w, h)) {
                s.findings.fault(*picture,
                                 "draws " + std::to_string(w) + " x " + std::to_string(h) +
                                     ": a skin is 64 x 64, 64 x 32 (the old layout) or 128 x 128");
            }
            continue;
        }
        if (!picture->picture && !picture->source.empty()) {
            continue;  // reading the folder has said it is no PNG
        }
        const auto read = contentrules::ReadSkinPicture(picture->bytes);
        // No early exit is needed after a fault, since ReadSkinPicture then leaves holes and
        // half_clear empty.
        if (read.fault) {
            s.findings.fault(*picture, *read.fault);
        }
        for (const auto& what : {read.holes, read.half_clear}) {
            if (what) {
                s.findings.warn(*picture, *what);
            }
        }
    }
    const Entry* lang = s.files.find(pack.root + "texts/en_US.lang");
    if (lang == nullptr) {
        s.findings.fault(*list, "names its skins by localization keys, but " + pack.root +
                                    "texts/en_US.lang is missing: the game shows the keys "
                                    "themselves");
        return;
    }
    const auto held = lang_keys(*lang);
    std::string missing;
    for (const auto& k : keys) {
        // Only the key's presence counts: a line "KEY=" with nothing after it passes.
        if (!held.contains(k)) {
            missing += (missing.empty() ? "" : ", ") + k;
        }
    }
    if (!missing.empty()) {
        s.findings.fault(*lang, "has no line for " + missing +
                                    " (KEY=Name each): the game shows the key for the name");
    }
}

}  // namespace packcheck
