/*
 * Checks a catalogue's content folder: the record in catalogue.json, then the packs, pictures,
 * scenes and title that go with it. Each check adds its faults to a list through Report and goes
 * on, so one run gathers many. The order counts, because the packs give the engine versions and
 * the pictures give the packaged names that the scene check compares with. When CheckSources is
 * called with record false, faults of reading, parsing and the record's fields are dropped, while
 * those of the later checks are still reported.
 */
#include "contentrules/source_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "contentrules/file_names.h"
#include "contentrules/pack_folder.h"
#include "contentrules/packcheck.h"
#include "contentrules/picture_limits.h"
#include "contentrules/png_pixels.h"
#include "contentrules/skin_picture.h"
#include "platform/languages.h"
#include "platform/path_text.h"

namespace contentcheck {

namespace {
// The include supplies the array's elements, so record_fields.inc may hold nothing but what can
// stand between these braces. CheckRecordFields takes this list both for the fields that must be
// there and for those that may be.
constexpr std::string_view kFields[] = {
#include "record_fields.inc"
};
}  // namespace

const std::span<const std::string_view> kRecordFields{kFields};

std::string Format(const Finding& f) {
    return f.where + ": " + f.what;
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds a reference to the caller's list, so that list must outlive it. The checks pass one Report
// along by reference, and their findings stand in the order they were made.
class Report {
public:
    explicit Report(std::vector<Finding>& out) : out_(out) {}
    void operator()(std::string where, std::string what) {
        out_.push_back({std::move(where), std::move(what)});
    }

private:
    std::vector<Finding>& out_;
};

// Accepts '#' and 3, 4, 6 or 8 hex digits: "#3ACB1C" has six and passes, "#12345" has five and
// does not. The cast is needed because isxdigit is undefined for a negative char, which a byte of
// UTF-8 text can be.
bool IsColour(const std::string& s) {
    if (s.empty() || s[0] != '#') {
        return false;
    }
    const std::size_t n = s.size() - 1;
    return (n == 3 || n == 4 || n == 6 || n == 8) &&
           std::all_of(s.begin() + 1, s.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Both kinds of slash are refused on every platform, and so are "." and "..", because the name is
// later joined to a folder and has to name a file directly in it.
bool BareName(const std::string& v) {
    return !v.empty() && v.find('/') == std::string::npos && v.find('\\') == std::string::npos &&
           v != "." && v != "..";
}

// A skin name that is only an extension (".png") ships no file.
bool ShipsNoFile(const std::string& name) {
    // The search starts after the leading dot: ".png" has no second dot and ships nothing, while
    // ".a.png" has one and counts as a file.
    return name.empty() || (name[0] == '.' && name.find('.', 1) == std::string::npos);
}

// Files of ours are small regular files: a FIFO or a device where one
// belongs would hang the check.
std::optional<std::string> ReadSmallFile(const fs::path& file, std::uintmax_t limit, Report& r) {
    std::error_code ec;
    // The content folder ships as it is: a link would bring in a file from
    // wherever it points.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        r(file.string(), "is a link: put the file itself here");
        return std::nullopt;
    }
    // status follows links, which is why the test above asks symlink_status and has to come first:
    // from here on a link would look like its target.
    const auto st = fs::status(file, ec);
    if (ec || !fs::exists(st)) {
        r(file.string(), "missing");
        return std::nullopt;
    }
    if (fs::is_directory(st)) {
        r(file.string(), "is a folder, not a file");
        return std::nullopt;
    }
    if (!fs::is_regular_file(st)) {
        r(file.string(), "is not a regular file");
        return std::nullopt;
    }
    // The size is asked before the file is opened, so one over the limit is refused without being
    // loaded. A file of exactly the limit passes.
    const auto size = fs::file_size(file, ec);
    if (ec || size > limit) {
        r(file.string(), ec ? "cannot be read: " + ec.message()
                            : "is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so a file that cannot be opened is not taken for
    // an empty one.
    if (!in && !in.eof()) {
        r(file.string(), "cannot be read");
        return std::nullopt;
    }
    return text;
}

// The library's document builder, keeping the byte of every fault: it gives
// one for a number no double holds too, which its exception leaves out.
class DomReader : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    // The false turns the library's exceptions off: a fault makes sax_parse return false, and the
    // details are read from the members below.
    explicit DomReader(json& into) : json_sax_dom_parser(into, false) {}
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& e) {
        // sax_parse is a template over the handler's type, so this function is called in place of
        // the base class's without being virtual. Returning false stops the parser at the first
        // fault.
        byte = position;
        what = e.what();
        return false;
    }
    std::size_t byte = 0;
    std::string what = "not a JSON text";
};

// Nothing returned means that the fault has already been reported under the given name, so callers
// add no finding of their own.
std::optional<json> ParseJson(std::string_view text, const std::string& where, Report& r) {
    json doc;
    DomReader reader(doc);
    if (!json::sax_parse(text.begin(), text.end(), &reader)) {
        r(where, "byte " + std::to_string(reader.byte) + ": not valid JSON: " + reader.what);
        return std::nullopt;
    }
    // The library takes a NUL for the end of the text, so what follows one was never read.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        // find counts from 0 and the parser's positions from 1, hence the + 1: a NUL at index 10
        // is reported as byte 11.
        r(where, "byte " + std::to_string(nul + 1) +
                     ": not valid JSON: a NUL byte after the document; nothing may follow it");
        return std::nullopt;
    }
    return doc;
}

// 1,048,576 bytes. The same limit holds for recipes, for catalogue.json and for the catalogue's
// ready skins.
constexpr std::uintmax_t kMaxRecipe = 1u << 20;

std::optional<json> ReadJson(const fs::path& file, Report& r) {
    const auto text = ReadSmallFile(file, kMaxRecipe, r);
    return text ? ParseJson(*text, file.string(), r) : std::nullopt;
}

// The record: every field, of its type, non-empty where the app shows it.
// False when the document holds no record object.
bool CheckRecordFields(const json& doc, const std::string& file, Report& r) {
    // Only a missing record object gives false. Faults in single fields still give true, so the
    // packs, pictures and scenes are checked as well, and those checks have to test again that a
    // field is there and is text.
    if (!doc.is_object() || !doc.contains("record") || !doc["record"].is_object()) {
        r(file, "needs an object \"record\" holding the fields");
        return false;
    }
    const json& rec = doc["record"];
    const std::string where = file + ": /record/";
    const std::set<std::string_view> known(kRecordFields.begin(), kRecordFields.end());
    for (std::string_view f : kRecordFields) {
        if (!rec.contains(std::string(f))) {
            r(file + ": /record", "field \"" + std::string(f) + "\" is missing");
        }
    }
    for (const auto& [k, v] : rec.items()) {
        // A field that is not in the list gets this one finding and no check of its type. Of the
        // known fields TESTADS alone is a boolean; the others must be text.
        if (!known.contains(k)) {
            r(file + ": /record", "unknown field \"" + k + "\"");
        } else if (k == "TESTADS") {
            if (!v.is_boolean()) {
                r(where + k, "TESTADS must be true or false");
            }
        } else if (!v.is_string()) {
            r(where + k, k + " must be text");
        } else if (v.get_ref<const std::string&>().find('\0') != std::string::npos) {
            // The build compiles the fields into the app, as C strings too.
            r(where + k, k + " holds a NUL character, which no field may hold");
        }
    }
    // Gives an empty string for a field that is missing or not text. The rules below therefore ask
    // present first: otherwise a field already reported above would be reported again as empty or
    // badly formed.
    auto text = [&](const std::string& k) {
        return rec.contains(k) && rec[k].is_string() ? rec[k].get<std::string>() : std::string();
    };
    auto present = [&](const std::string& k) { return rec.contains(k) && rec[k].is_string(); };
    for (const char* k : {"ButtonColor", "TitleColor"}) {
        if (present(k) && !IsColour(text(k))) {
            r(where + k,
              std::string(k) + " \"" + text(k) + "\" is not a colour such as \"#3ACB1C\"");
        }
    }
    // The rules of add-ons 1 to 4. A text of nothing but spaces counts as empty, since
    // find_first_not_of finds no other character in either.
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "ModName" + std::to_string(n) + "EN";
        if (present(name) && text(name).find_first_not_of(' ') == std::string::npos) {
            r(where + name, name + " is empty: it is the add-on's name in every language");
        }
        // The descriptions of add-on N, one per language: AboutMode<language>N.
        for (const std::string_view field : kRecordFields) {
            const std::string about(field);
            // The languages are found by matching the field list itself, so a description field
            // added to the list for a new language is checked with no change here.
            if (!about.starts_with("AboutMode") || !about.ends_with(std::to_string(n))) {
                continue;
            }
            if (present(about) && text(about).find_first_not_of(' ') == std::string::npos) {
                r(where + about, about + " is empty: the detail page shows it");
            }
        }
        const std::string file_name = "FileName" + std::to_string(n);
        if (present(file_name)) {
            const std::string v = text(file_name);
            // The endings are compared with their case: "A.MCPACK" is refused.
            if (!v.ends_with(".mcpack") && !v.ends_with(".mcaddon") && !v.ends_with(".mcworld")) {
                r(where + file_name,
                  file_name + " \"" + v + "\" must end in .mcpack, .mcaddon or .mcworld");
            }
        }
    }
    // One loop over ten names that must be file names: n from 1 to 4 gives FileName1 to FileName4,
    // and n from 5 to 10 gives Skin1 to Skin6.
    for (int n = 1; n <= 10; ++n) {
        const std::string k =
            n <= 4 ? "FileName" + std::to_string(n) : "Skin" + std::to_string(n - 4);
        // A name that is not bare gets this finding alone; NameFault is asked only about bare
        // ones. For an absent field the second test yields nullopt, so nothing is said twice.
        if (present(k) && !BareName(text(k))) {
            r(where + k, k + " \"" + text(k) + "\" must be a bare file name");
        } else if (auto bad = present(k) ? contentrules::NameFault(text(k)) : std::nullopt) {
            r(where + k, k + " \"" + contentrules::ShownName(text(k)) + "\" " + *bad);
        }
    }
    return true;
}

// A pack folder's files as the build may zip them (see ListPackFolder); its
// faults said here, and the folder's rules left unread when it has any, as
// what they would say follows from these.
bool PackFolderSound(const fs::path& folder, std::uintmax_t& bytes, Report& r) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || fs::is_symlink(fs::symlink_status(folder, ec))) {
        // is_directory follows links, so a link to a folder passes it and needs the second test.
        // What is neither a folder nor a link counts as sound and adds no bytes, which leaves the
        // message to the pack check.
        if (fs::is_symlink(fs::symlink_status(folder, ec))) {
            r(folder.string(), "is a link: put the pack folder itself here");
            return false;
        }
        return true;  // the pack check says it is missing
    }
    const auto listing = contentrules::ListPackFolder(folder);
    for (const auto& f : listing.faults) {
        r(f.where, f.what);
    }
    // Added to the caller's running total even when the listing has faults, so the limit for the
    // whole catalogue also counts folders that are not checked further.
    bytes += listing.bytes;
    return listing.faults.empty();
}

// A name of the kind a pack source folder shows, as the draft names one.
std::string FolderKindName(const fs::path& folder, const std::string& key) {
    // A world is known by level.dat or by the recipe for it, and is looked for first; a
    // manifest.json at the top means a single pack, and anything else an add-on. For the key
    // "FileName2" and a folder with a manifest the result is "FileName2.mcpack".
    std::error_code ec;
    if (fs::exists(folder / "level.dat", ec) || fs::exists(folder / "level.dat.gen.json", ec)) {
        return key + ".mcworld";
    }
    return key + (fs::exists(folder / "manifest.json", ec) ? ".mcpack" : ".mcaddon");
}

// Runs the pack folders through one checker and passes its faults and warnings on after the loop.
// Along the way it fills report.engines, keyed by add-on number, which CheckNeeds later compares
// with the captions.
void CheckPacks(const fs::path& content, const json& rec, Report& r, SourceReport& report) {
    packcheck::Checker checker;
    std::map<std::string, std::string> names;  // file name -> the field that gave it first
    std::uintmax_t bytes = 0;
    // Rounds 1 to 4 take the record's FileNameN with packs/addonN. Round 5 takes the fixed name
    // furn.mcpack with packs/furn, and hands the checker an empty field name.
    for (int n = 1; n <= 5; ++n) {
        const std::string key = "FileName" + std::to_string(n);
        std::string name = "furn.mcpack";
        if (n <= 4) {
            if (!rec.contains(key) || !rec[key].is_string() ||
                !BareName(rec[key].get<std::string>())) {
                continue;  // the record check has said why
            }
            name = rec[key].get<std::string>();
        }
        const fs::path folder = content / "packs" / (n <= 4 ? "addon" + std::to_string(n) : "furn");
        // emplace leaves an existing entry as it is, so it->second is the field that gave the name
        // first. If FileName1 and FileName3 are both "a.mcpack", the finding stands at FileName3
        // and names FileName1.
        if (auto [it, fresh] = names.emplace(name, n <= 4 ? key
                                                          : "furn.mcpack, the catalogue's "
                                                            "own pack,");
            !fresh) {
            r((content / "catalogue.json").string() + ": /record/" + key,
              key + " \"" + name + "\" is the file name of " + it->second +
                  " too: give every archive a file name of its own");
            // Its own faults still count, but none of reading it by another's name.
            name = FolderKindName(folder, key);
        }
        if (!PackFolderSound(folder, bytes, r)) {
            continue;
        }
        checker.check_folder(folder, name, n <= 4 ? key : std::string());
        // Versions are looked up by the name the folder was checked under, so a duplicate needs
        // its substitute name here, or it would take the version of the other pack. An add-on
        // without a version gets no entry.
        if (auto it = checker.engine_versions().find(name);
            n <= 4 && it != checker.engine_versions().end()) {
            report.engines[n] = it->second;
        }
    }
    // The sum over all the folders is compared once, after the loop; a total of exactly the limit
    // passes.
    if (bytes > contentrules::kPackLimits.bytes_per_catalogue) {
        r((content / "packs").string(),
          "hold " + std::to_string(bytes) + " bytes: a catalogue's packs hold at most " +
              std::to_string(contentrules::kPackLimits.bytes_per_catalogue));
    }
    for (const auto& f : checker.faults()) {
        r(f.file, f.message);
    }
    for (const auto& w : checker.warnings()) {
        report.warnings.push_back({w.file, w.message});
    }
}

// What an interface picture is used for, by its name.
contentrules::PictureUse UseOf(const std::string& stem) {
    // The order decides when a name fits twice: "a_shot_icon" is an icon, as the ending is tested
    // first. "_shot" may stand anywhere in the name, while "background" must be the whole of it.
    if (stem.ends_with("_icon")) {
        return contentrules::PictureUse::Icon;
    }
    if (stem.find("_shot") != std::string::npos) {
        return contentrules::PictureUse::Shot;
    }
    return stem == "background" ? contentrules::PictureUse::Background
                                : contentrules::PictureUse::Interface;
}

// A ready PNG, decoded whole after its header passed the limit of its use,
// so a cut-short or damaged one is refused here rather than on the phone.
std::optional<std::pair<int, int>> ReadyPictureSize(const fs::path& file, Report& r) {
    std::vector<std::uint8_t> bytes;
    // The first step can refuse the file before any pixel is decoded. Either refusal is reported
    // here, so an empty result needs no further message.
    if (auto bad = contentrules::ReadPictureFile(file, UseOf(file.stem().string()), bytes)) {
        r(file.string(), *bad);
        return std::nullopt;
    }
    const auto decoded = contentrules::DecodePng(bytes);
    if (!decoded.pixels) {
        r(file.string(), "is not a PNG picture: " + decoded.fault);
        return std::nullopt;
    }
    return std::pair{decoded.pixels->width, decoded.pixels->height};
}

// An integer "size" gives a square and wins over width and height: {"size": 256} is 256 x 256.
// Without it both sides must be integers. A recipe that gives neither has no known size, which
// takes its picture out of the shape checks but not out of the names that scenes may use.
std::optional<std::pair<int, int>> RecipeSize(const json& recipe) {
    if (!recipe.is_object()) {
        return std::nullopt;
    }
    if (auto s = recipe.find("size"); s != recipe.end() && s->is_number_integer()) {
        return std::pair{s->get<int>(), s->get<int>()};
    }
    auto w = recipe.find("width");
    auto h = recipe.find("height");
    if (w != recipe.end() && h != recipe.end() && w->is_number_integer() &&
        h->is_number_integer()) {
        return std::pair{w->get<int>(), h->get<int>()};
    }
    return std::nullopt;
}

// A ready skin of the catalogue's own, read as the game reads a skin.
void CheckSkinPicture(const fs::path& file, Report& r) {
    const auto text = ReadSmallFile(file, kMaxRecipe, r);
    if (!text) {
        return;
    }
    // The span only views the bytes held by text, which therefore has to live through the call.
    const auto skin = contentrules::ReadSkinPicture(
        std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    // For the catalogue's own skins the see-through pixels are findings like any other, whereas
    // the skin pack check gives them as warnings.
    for (const auto& what : {skin.fault, skin.holes, skin.half_clear}) {
        if (what) {
            r(platform::Utf8Path(file), *what);
        }
    }
}

// The pictures the build ships, by their packaged name ("pictures/NAME.png",
// or a skin's name), with their size where it is known.
struct Picture {
    // The file that a finding about this picture's shape is reported under.
    fs::path source;
    std::optional<std::pair<int, int>> size;
};

// Returns what CheckScenes accepts as a picture's name. A ui picture with a fault in its contents
// still gets its entry, so that scenes using it are not reported as well. A skin that is skipped
// below gets none, and a scene that shows its preview is then reported too.
std::map<std::string, Picture> CheckPictures(const fs::path& content, const json& rec, Report& r) {
    std::map<std::string, Picture> out;
    const fs::path record = content / "catalogue.json";
    // Skins: SkinN is drawn from skins/skinN.json or shipped from a PNG of the
    // same name in skins/.
    for (int n = 1; n <= 6; ++n) {
        const std::string key = "Skin" + std::to_string(n);
        if (!rec.contains(key) || !rec[key].is_string()) {
            continue;
        }
        const std::string name = rec[key].get<std::string>();
        if (ShipsNoFile(name)) {
            if (n == 2) {
                r(record.string() + ": /record/Skin2",
                  "Skin2 \"" + name +
                      "\" ships no file, but every rewarded install also saves "
                      "skin 2 to the gallery: name a picture");
            }
            continue;
        }
        // CheckRecordFields has already reported a name like this one.
        if (!BareName(name)) {
            continue;
        }
        const fs::path recipe =
            content / "pictures" / "skins" / ("skin" + std::to_string(n) + ".json");
        // The record's names are UTF-8 ("с (1).png"): turned into a path as
        // such, not through Windows' ANSI code page.
        const fs::path ready = content / "pictures" / "skins" / platform::PathFromUtf8(name);
        std::error_code ec;
        const bool has_recipe = fs::exists(recipe, ec);
        const bool has_ready = fs::exists(ready, ec);
        if (has_recipe && has_ready) {
            r(platform::Utf8Path(ready),
              "and " + recipe.filename().string() + " both make " + key + ": keep one");
            continue;
        }
        if (!has_recipe && !has_ready) {
            r(record.string() + ": /record/" + key,
              key + " \"" + name + "\" names a skin, but neither pictures/skins/" + name +
                  " (the picture, under exactly this name) nor pictures/skins/skin" +
                  std::to_string(n) + ".json (a recipe) is in the content folder");
            continue;
        }
        // exists follows links, so a link to a real file arrives here as a ready picture and has
        // to be refused by itself. A link whose target is gone counts as absent above.
        if (has_ready && fs::is_symlink(fs::symlink_status(ready, ec))) {
            r(platform::Utf8Path(ready), "is a link: put the picture itself here");
            continue;
        }
        if (has_ready && !fs::is_regular_file(ready, ec)) {
            r(platform::Utf8Path(ready), "is not a regular file");
            continue;
        }
        if (has_ready) {
            CheckSkinPicture(ready, r);
        } else if (auto j = ReadJson(recipe, r); j && j->value("kind", "") != "skin") {
            r(recipe.string(), "/kind must be \"skin\"");
        }
        // The skin's own entry is under a bare name without "pictures/", so the shape checks below
        // pass over it and its size is not compared with anything.
        out[name] = {has_ready ? ready : recipe, std::pair{64, 64}};
        out["pictures/skin" + std::to_string(n) + "_preview.png"] = {has_ready ? ready : recipe,
                                                                     std::pair{512, 1024}};
    }
    // Interface pictures: ui/NAME.json drawn, or ui/NAME.png as it is.
    const fs::path ui = content / "pictures" / "ui";
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code given, a missing ui folder makes an empty loop and throws nothing.
    for (const auto& e : fs::directory_iterator(ui, ec)) {
        files.push_back(e.path());
    }
    // Directory order is unspecified. Sorting keeps the findings in a steady order and puts
    // NAME.json before NAME.png, which the PNG branch relies on: where both exist, the recipe's
    // entry is already in the map.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        if (fs::is_symlink(fs::symlink_status(f, ec))) {
            r(f.string(), "is a link: put the picture itself here");
            continue;
        }
        if (!fs::is_regular_file(f, ec)) {
            r(f.string(), "is not a regular file");
            continue;
        }
        // Tested before the name is used for anything else; a file refused here makes no picture.
        if (auto bad = contentrules::NameFault(platform::Utf8Path(f.filename()))) {
            r(platform::Utf8Path(f.parent_path() / platform::PathFromUtf8(contentrules::ShownName(
                                                       platform::Utf8Path(f.filename())))),
              "the name " + *bad);
            continue;
        }
        const std::string stem = f.stem().string();
        const std::string name = "pictures/" + stem + ".png";
        if (f.extension() == ".json") {
            // A recipe whose fault is said still makes its picture: the
            // scenes that name it say nothing more.
            auto j = ReadJson(f, r);
            if (!j) {
                out[name] = {f, std::nullopt};
                continue;
            }
            if (!j->is_object() || !j->contains("kind") || !(*j)["kind"].is_string()) {
                r(f.string() + ": /kind", "is missing: a recipe names the kind it draws");
                out[name] = {f, std::nullopt};
                continue;
            }
            // Two sources for one picture are reported here, on the recipe's turn. The PNG is
            // still decoded on its own turn, but the recipe's entry is kept.
            if (fs::exists(ui / (stem + ".png"), ec)) {
                r((ui / (stem + ".png")).string(),
                  "and " + f.filename().string() + " both make " + name + ": keep one");
            }
            out[name] = {f, RecipeSize(*j)};
        } else if (f.extension() == ".png") {
            auto size = ReadyPictureSize(f, r);
            if (!size) {
                // try_emplace leaves a recipe's entry alone. With no recipe, the damaged PNG is
                // entered without a size, so scenes may name it and the shape checks skip it.
                out.try_emplace(name, Picture{f, std::nullopt});
                continue;
            }
            if (!out.contains(name)) {
                out[name] = {f, size};
            }
        }
    }
    // Shapes per use: icons square, the shots of one shape.
    std::optional<std::pair<std::string, std::pair<int, int>>> first_shot;
    // The map is ordered by name, so the first sized shot by name is the one the others are
    // measured against.
    for (const auto& [name, pic] : out) {
        if (!pic.size || !name.starts_with("pictures/")) {
            continue;
        }
        const auto [w, h] = *pic.size;
        // Cuts "pictures/" (9 characters) and ".png" (4) away: "pictures/logo.png" has 17
        // characters, which leaves 4, "logo".
        const std::string stem = name.substr(9, name.size() - 13);
        const bool square = stem.ends_with("_icon") || stem == "logo" ||
                            stem.starts_with("star_") || stem.starts_with("glyph_");
        if (square && w != h) {
            r(pic.source.string(), name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                                       ": it is drawn in a square, so it would be stretched");
        }
        // Shapes are compared by cross multiplication, with no rounding: 540 x 960 matches 1080 x
        // 1920, as 540 * 1920 and 960 * 1080 are both 1036800, while 540 x 961 does not. The
        // products are taken as long long because two large sides could overflow an int.
        if (stem.find("_shot") != std::string::npos) {
            if (!first_shot) {
                first_shot = {name, {w, h}};
            } else if (static_cast<long long>(w) * first_shot->second.second !=
                       static_cast<long long>(h) * first_shot->second.first) {
                r(pic.source.string(),
                  name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                      ", not of the shape of " + first_shot->first + " (" +
                      std::to_string(first_shot->second.first) + " x " +
                      std::to_string(first_shot->second.second) +
                      "): the screenshots share one box, so it would be stretched");
            }
        }
    }
    return out;
}

// "expressPages": which add-on each express page serves, for the scene
// generator and for the check of the pages' install buttons.
std::map<int, int> CheckExpressPages(const json& doc, const std::string& file, Report& r) {
    // These defaults stand for each page that is not given or whose entry is refused, so the
    // result holds pages 11, 16 and 21 in every case. CheckScenes relies on that when it calls
    // at().
    std::map<int, int> pages{{11, 1}, {16, 2}, {21, 3}};
    if (!doc.is_object() || !doc.contains("expressPages")) {
        return pages;
    }
    const json& given = doc.at("expressPages");
    if (!given.is_object()) {
        r(file + ": /expressPages", "must be an object such as {\"16\": 2, \"21\": 3}");
        return pages;
    }
    for (const auto& [k, v] : given.items()) {
        // Keys that begin with an underscore are passed over without a finding.
        if (k.starts_with("_")) {
            continue;
        }
        if (k != "11" && k != "16" && k != "21") {
            r(file + ": /expressPages/" + k,
              "\"" + k + "\" is no express page: the menu's express rows load pages 11, 16 and 21");
        } else if (!v.is_number_integer() || v.get<std::int64_t>() < 1 ||
                   v.get<std::int64_t>() > 4) {
            r(file + ": /expressPages/" + k, "must be an add-on number, 1 to 4");
        } else {
            // The key is one of the three numbers by now, so stoi cannot fail. The range was
            // tested on 64 bits, so a large number is not first cut down to an int that happens to
            // fit: 4294967298 would become 2.
            pages[std::stoi(k)] = v.get<int>();
        }
    }
    return pages;
}

// "\"en\": ..., \"ru\": ...": a title line's texts, one per display language.
std::string TitleCodes() {
    // Built from the language table, so the message names a new display language as soon as the
    // table does.
    std::string s;
    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        s += (s.empty() ? "\"" : ", \"") + std::string(row.code) + "\": ...";
    }
    return s;
}

// "title": the catalogue's own words, its title's two lines in every display
// language, which the scene generator writes into the splash and the menu.
void CheckTitle(const json& doc, const std::string& file, Report& r) {
    if (!doc.is_object()) {
        return;
    }
    const auto title = doc.find("title");
    if (title == doc.end() || !title->is_object()) {
        r(file + ": /title", "is missing: give the catalogue's title as {\"line1\": {" +
                                 TitleCodes() +
                                 "}, \"line2\": {...}} (the splash and the menu show it)");
        return;
    }
    // The languages without a text are gathered into one finding per line. If the whole line is
    // missing, all of them are listed.
    for (const char* line : {"line1", "line2"}) {
        const auto texts = title->find(line);
        std::string missing;
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const std::string language(row.code);
            // Each test guards the one after it: the line exists, is an object, has the language,
            // and holds text. A text of spaces alone counts as not given.
            const bool given =
                texts != title->end() && texts->is_object() && texts->contains(language) &&
                (*texts)[language].is_string() &&
                (*texts)[language].get<std::string>().find_first_not_of(' ') != std::string::npos;
            if (!given) {
                missing += (missing.empty() ? "" : ", ") + std::string(language);
            }
        }
        if (!missing.empty()) {
            r(file + ": /title/" + line, "needs a text in " + missing);
        }
    }
}

// OpenFile2 and OpenFile3 always copy add-ons 2 and 3: an express page that
// serves another add-on chooses it (SelectMod.modN) and copies the chosen one
// (down.OpenFile1).
void CheckServedInstall(const platform::NodeOutline& node, const fs::path& file, int page,
                        int serves, Report& r) {
    // The handlers are walked in order, and chosen keeps the last modN seen so far, so the choice
    // has to come before the copy. On page 16 serving add-on 2, mod2 and then OpenFile1 passes;
    // OpenFile1 and then mod2 is reported as choosing none.
    int chosen = 0;
    for (std::size_t i = 0; i < node.handlers.size(); ++i) {
        const std::string& h = node.handlers[i];
        if (h.size() == 4 && h.starts_with("mod") && h[3] >= '1' && h[3] <= '4') {
            chosen = h[3] - '0';
        }
        const std::string where =
            file.string() + ": " + node.pointer + "/onClick/" + std::to_string(i);
        const std::string fix = ": bind SelectMod.mod" + std::to_string(serves) +
                                ", then down.OpenFile1 (catalogue.json's expressPages says page " +
                                std::to_string(page) + " serves add-on " + std::to_string(serves) +
                                ")";
        // "OpenFile" has 8 characters, so substr(8) is the number. OpenFile2 is accepted only
        // where add-on 2 is served, and OpenFile3 only where add-on 3 is.
        if ((h == "OpenFile2" && serves != 2) || (h == "OpenFile3" && serves != 3)) {
            r(where, h + " always copies add-on " + h.substr(8) + fix);
        } else if (h == "OpenFile1" && chosen != serves) {
            r(where, "OpenFile1 copies the chosen add-on, and this button chooses " +
                         (chosen == 0 ? std::string("none") : "add-on " + std::to_string(chosen)) +
                         fix);
        }
    }
}

// The game version as the player sees it: 1.20, 1.21.50; from the
// year-numbered releases on, 26.40 for the engine's 1.26.40.
std::string ShownVersion(const std::array<int, 3>& v) {
    // {1, 26, 40} gives "26.40" and {1, 21, 50} gives "1.21.50". A last number of 0 is left out
    // only in the older form: {1, 20, 0} gives "1.20", but {1, 26, 0} gives "26.0".
    if (v[1] >= 26) {
        return std::to_string(v[1]) + "." + std::to_string(v[2]);
    }
    return std::to_string(v[0]) + "." + std::to_string(v[1]) +
           (v[2] != 0 ? "." + std::to_string(v[2]) : std::string());
}

// The detail page's "Needs Minecraft ..." caption of add-on N names the
// version its packs ask for.
void CheckNeeds(const platform::NodeOutline& node, const fs::path& file,
                const std::map<int, std::array<int, 3>>& engines, Report& r) {
    // "detailNeeds" has 11 characters, so the twelfth is the add-on's number: "detailNeeds3" is
    // the caption of add-on 3. The length is tested before name[11] is read.
    const std::string& name = node.id;
    if (!node.label || !name.starts_with("detailNeeds") || name.size() != 12 || name[11] < '1' ||
        name[11] > '4') {
        return;
    }
    const auto engine = engines.find(name[11] - '0');
    // With no version known for the add-on there is nothing to compare the caption with, so any
    // text passes.
    if (engine == engines.end()) {
        return;
    }
    const std::string want = "Needs Minecraft " + ShownVersion(engine->second) + " or newer";
    // The whole text must match: for {1, 21, 50} it is "Needs Minecraft 1.21.50 or newer".
    if (node.labelText != want) {
        r(file.string() + ": " + node.pointer + "/label/text",
          "\"" + node.labelText + "\" does not say what the packs of add-on " + name.substr(11) +
              " ask for: \"" + want +
              "\" (tools/scenegen/make_scenes.py writes it from the packs)");
    }
}

// Every picture a scene names is one the build makes from the sources, and
// every version caption says what the packs need.
void CheckScenes(const fs::path& content, const std::map<std::string, Picture>& pictures,
                 const std::map<int, std::array<int, 3>>& engines, const std::map<int, int>& pages,
                 const SceneNodes& read, Report& r) {
    std::error_code ec;
    std::vector<fs::path> scenes;
    for (const auto& e : fs::directory_iterator(content / "scenes", ec)) {
        if (e.path().extension() == ".json") {
            scenes.push_back(e.path());
        }
    }
    // Sorted so that the findings come in the same order on every file system.
    std::sort(scenes.begin(), scenes.end());
    for (const auto& file : scenes) {
        // A scene that does not read the scene check reports.
        const std::vector<platform::NodeOutline> nodes = read(file);
        // Page 11 lets the player choose; 16 and 21 serve one add-on each.
        std::pair<int, int> served{0, 0};
        const std::string name = file.filename().string();
        // A scene belongs to a page by the number before the first hyphen; without the hyphen
        // "160-a.json" would pass for page 16. For other scenes served stays {0, 0}, and the
        // install buttons are not checked.
        for (const int page : {16, 21}) {
            if (name.starts_with(std::to_string(page) + "-")) {
                served = {page, pages.at(page)};
            }
        }
        std::vector<std::pair<std::string, std::string>> sprites;
        for (const platform::NodeOutline& node : nodes) {
            CheckNeeds(node, file, engines, r);
            if (served.first != 0) {
                CheckServedInstall(node, file, served.first, served.second, r);
            }
            for (const auto& [part, picture] : node.pictures) {
                // The pointer is kept with each picture, so that the finding leads to the exact
                // place in the scene.
                sprites.emplace_back(node.pointer + part, picture);
            }
        }
        for (const auto& [pointer, sprite] : sprites) {
            if (pictures.contains(sprite)) {
                continue;
            }
            // The default reason is for a name outside "pictures/...png". A name of that form is
            // cut down to its stem, and the message then tells a skin's preview from an interface
            // picture, whose two possible sources it names.
            std::string source = "no source in the content folder makes it";
            if (sprite.starts_with("pictures/") && sprite.ends_with(".png")) {
                const std::string stem = sprite.substr(9, sprite.size() - 13);
                source = stem.ends_with("_preview") && stem.starts_with("skin")
                             ? "it is the preview of a skin the record does not ship"
                             : "neither pictures/ui/" + stem + ".json nor pictures/ui/" + stem +
                                   ".png is in the content folder";
            }
            r(file.string() + ": " + pointer, "picture \"" + sprite + "\": " + source);
        }
    }
}

}  // namespace

SourceReport CheckSources(const std::filesystem::path& content, const SceneNodes& scenes,
                          bool record) {
    SourceReport report;
    Report r(report.findings);
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        r(content.string(), "is not a content folder");
        return report;
    }
    const fs::path file = content / "catalogue.json";
    std::vector<Finding> recordFindings;
    Report recordReport(record ? report.findings : recordFindings);
    const auto text = ReadSmallFile(file, kMaxRecipe, recordReport);
    // Nothing is lost by returning the other overload's report: ReadSmallFile makes a finding only
    // when it returns no text.
    return text ? CheckSources(content, *text, scenes, record) : report;
}

SourceReport CheckSources(const std::filesystem::path& content, std::string_view recordText,
                          const SceneNodes& scenes, bool record) {
    SourceReport report;
    Report r(report.findings);
    // The text comes from the caller and this file is not opened here; its path serves to name the
    // findings. Packs, pictures and scenes are still read from the folder.
    const fs::path file = content / "catalogue.json";
    std::vector<Finding> recordFindings;
    Report recordReport(record ? report.findings : recordFindings);
    const auto doc = ParseJson(recordText, file.string(), recordReport);
    // A text that does not parse ends the check. With record false its fault is dropped as well,
    // so the report comes back without findings and with recordTexts unset.
    if (!doc) {
        return report;
    }
    // Set as soon as the text parses, before the fields are checked: the record's texts are handed
    // over even when some have faults, and the map is empty when there is no record object.
    report.recordTexts.emplace();
    const auto fields = doc->is_object() ? doc->find("record") : doc->end();
    if (fields != doc->end() && fields->is_object()) {
        for (const auto& [k, v] : fields->items()) {
            if (v.is_string()) {
                report.recordTexts->emplace(k, v.get<std::string>());
            }
        }
    }
    // Without a record object the checks below have nothing to read their names from, so they are
    // left out altogether.
    if (CheckRecordFields(*doc, file.string(), recordReport)) {
        const json& rec = doc->at("record");
        CheckPacks(content, rec, r, report);
        const auto pictures = CheckPictures(content, rec, r);
        CheckScenes(content, pictures, report.engines, CheckExpressPages(*doc, file.string(), r),
                    scenes, r);
        CheckTitle(*doc, file.string(), r);
    }
    return report;
}

// Checks a record's text by itself, with no content folder: only the JSON and the fields are
// judged, and the given name stands in the findings as it is.
std::vector<Finding> CheckRecordText(std::string_view text, const std::string& where) {
    std::vector<Finding> out;
    Report r(out);
    if (const auto doc = ParseJson(text, where, r)) {
        CheckRecordFields(*doc, where, r);
    }
    return out;
}

}  // namespace contentcheck
