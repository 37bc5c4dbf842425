/*
 * Turns typed JSON into little-endian NBT bytes and back. When encoding, write_compound splits a
 * key into name and type, write_payload writes the value, and the two call each other for nested
 * data while a Writer collects the bytes. Decoding mirrors this with read_compound and
 * read_payload over a Reader that checks bounds before it moves, rebuilding the typed keys from
 * the tags. The level.dat functions put an 8-byte header around the same payload. Both directions
 * count depth alike, so the nesting limit falls at the same level.
 */
#include "contentrules/nbt.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

namespace nbt {
namespace {

// These values are the tag bytes in the data. read_tag accepts a byte by comparing it with
// kLongArray, so the range must stay without gaps and kLongArray the highest.
enum Tag : std::uint8_t {
    kEnd = 0,
    kByte = 1,
    kShort = 2,
    kInt = 3,
    kLong = 4,
    kFloat = 5,
    kDouble = 6,
    kByteArray = 7,
    kString = 8,
    kList = 9,
    kCompound = 10,
    kIntArray = 11,
    kLongArray = 12,
};

// Bounds the recursion both ways. A list element or a nested compound adds one level, and a
// compound held in a list adds two: for a list at depth 10, the entries of such a compound are
// handled at depth 12.
constexpr int kMaxDepth = 64;

struct TypeName {
    Tag tag;
    std::string_view name;
};
constexpr TypeName kTypeNames[] = {
    {kEnd, "end"},
    {kByte, "byte"},
    {kShort, "short"},
    {kInt, "int"},
    {kLong, "long"},
    {kFloat, "float"},
    {kDouble, "double"},
    {kByteArray, "byte_array"},
    {kString, "string"},
    {kList, "list"},
    {kCompound, "compound"},
    {kIntArray, "int_array"},
    {kLongArray, "long_array"},
};

std::string_view tag_name(Tag tag) {
    for (const auto& t : kTypeNames) {
        if (t.tag == tag) {
            return t.name;
        }
    }
    return "?";
}

// A type such as "list:list:int": the tag, and for lists the element type text.
struct Type {
    Tag tag = kEnd;
    std::string_view element;
};

// Peels off one level: "list:list:int" gives kList with element "list:int", which write_payload
// parses when it reaches the list, so a bad element type shows there. The element is a view into
// the argument, whose text must outlive the Type.
Type parse_type(std::string_view text) {
    std::string_view head = text.substr(0, text.find(':'));
    for (const auto& t : kTypeNames) {
        if (t.name == head) {
            if (t.tag == kList) {
                if (head.size() == text.size()) {
                    throw Error("list type needs an element type: \"" + std::string(text) + "\"");
                }
                return {kList, text.substr(head.size() + 1)};
            }
            if (head.size() != text.size()) {
                throw Error("unexpected suffix in type \"" + std::string(text) + "\"");
            }
            return {t.tag, {}};
        }
    }
    throw Error("unknown tag type \"" + std::string(text) + "\"");
}

class Writer {
public:
    std::vector<std::uint8_t> out;

    // The argument's type sets the width, which is why callers cast first: a std::uint8_t 3 gives
    // the byte 03, a std::int32_t 3 gives 03 00 00 00.
    template <typename T>
    void put(T value) {
        auto bits = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
        if constexpr (std::endian::native == std::endian::big) {
            std::reverse(bits.begin(), bits.end());
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }

    // A 16-bit byte count, then the bytes without a terminator: "ab" becomes 02 00 61 62. A longer
    // size would wrap in the cast.
    void put_string(std::string_view s) {
        if (s.size() > std::numeric_limits<std::uint16_t>::max()) {
            throw Error("string longer than 65535 bytes");
        }
        put(static_cast<std::uint16_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
};

// A value as a message shows it: a deep or long one cut short.
std::string shown(const nlohmann::json& v) {
    std::string text = v.dump();
    constexpr std::size_t kShown = 80;
    if (text.size() > kShown) {
        text = text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)";
    }
    return text;
}

// Gives the value as T or throws, without rounding or wrapping: for a byte, 127 passes and 128 is
// out of range. 1.0 is a floating-point number to the library and is refused.
template <typename T>
T integer(const nlohmann::json& v, std::string_view what) {
    if (v.is_boolean() && std::is_same_v<T, std::int8_t>) {
        return static_cast<T>(v.get<bool>() ? 1 : 0);
    }
    if (!v.is_number_integer()) {
        throw Error(std::string(what) + ": expected an integer, got " + shown(v));
    }
    // The library keeps non-negative parsed numbers as unsigned. Compared as signed, a value above
    // the std::int64_t maximum would turn negative and pass the range test for a long.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            throw Error(std::string(what) + ": " + shown(v) + " out of range");
        }
        return static_cast<T>(u);
    }
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) {
        throw Error(std::string(what) + ": " + shown(v) + " out of range");
    }
    return static_cast<T>(i);
}

double real(const nlohmann::json& v, std::string_view what) {
    if (!v.is_number()) {
        throw Error(std::string(what) + ": expected a number, got " + shown(v));
    }
    return v.get<double>();
}

const nlohmann::json& array(const nlohmann::json& v, std::string_view what) {
    if (!v.is_array()) {
        throw Error(std::string(what) + ": expected an array, got " + shown(v));
    }
    return v;
}

std::int32_t array_length(std::size_t size, std::string_view what) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Error(std::string(what) + ": array too long");
    }
    return static_cast<std::int32_t>(size);
}

void write_compound(Writer& w, const nlohmann::json& v, const std::string& what, int depth);

void write_payload(Writer& w, const Type& type, const nlohmann::json& v, const std::string& what,
                   int depth) {
    if (depth > kMaxDepth) {
        throw Error(what + ": nested too deeply");
    }
    switch (type.tag) {
        case kEnd: throw Error(what + ": a value cannot have type end");
        case kByte: w.put(integer<std::int8_t>(v, what)); break;
        case kShort: w.put(integer<std::int16_t>(v, what)); break;
        case kInt: w.put(integer<std::int32_t>(v, what)); break;
        case kLong: w.put(integer<std::int64_t>(v, what)); break;
        case kFloat: w.put(static_cast<float>(real(v, what))); break;
        case kDouble: w.put(real(v, what)); break;
        case kString:
            if (!v.is_string()) {
                throw Error(what + ": expected a string, got " + shown(v));
            }
            w.put_string(v.get_ref<const std::string&>());
            break;
        case kByteArray:
        case kIntArray:
        case kLongArray: {
            const auto& a = array(v, what);
            w.put(array_length(a.size(), what));
            for (const auto& e : a) {
                if (type.tag == kByteArray) {
                    w.put(integer<std::int8_t>(e, what));
                } else if (type.tag == kIntArray) {
                    w.put(integer<std::int32_t>(e, what));
                } else {
                    w.put(integer<std::int64_t>(e, what));
                }
            }
            break;
        }
        // Elements carry neither tag nor name; one element tag and the count stand before them.
        // For "Pos:list:int": [1, 2, 3] the payload is 03, then 03 00 00 00, then three ints of
        // four bytes, 17 bytes together.
        case kList: {
            const auto& a = array(v, what);
            Type element = parse_type(type.element);
            if (element.tag == kEnd && !a.empty()) {
                throw Error(what + ": a list of end must be empty");
            }
            // One level of the type is stored here. An empty "list:list:int" writes kList and a
            // zero count, and decode gives it back as "list:list:end".
            w.put(static_cast<std::uint8_t>(element.tag));
            w.put(array_length(a.size(), what));
            for (std::size_t i = 0; i < a.size(); ++i) {
                write_payload(w, element, a[i], what + "[" + std::to_string(i) + "]", depth + 1);
            }
            break;
        }
        case kCompound: write_compound(w, v, what, depth + 1); break;
    }
}

// Writes a body without the compound's own tag and name. The library's default object iterates in
// key order, so entries come out sorted by key, whatever order the JSON text had.
void write_compound(Writer& w, const nlohmann::json& v, const std::string& what, int depth) {
    if (!v.is_object()) {
        throw Error(what + ": expected an object, got " + shown(v));
    }
    for (const auto& [key, value] : v.items()) {
        // Names may hold colons ("minecraft:cardinal_direction"): the type is
        // the last segment and the "list:" segments right before it.
        auto colon = key.rfind(':');
        if (colon == std::string::npos) {
            throw Error(what + ": key \"" + key + "\" has no \":type\"");
        }
        // Steps back over "list" segments: in "minecraft:a:list:int" the colon moves from before
        // "int" to before "list", giving the name "minecraft:a" and the type "list:int". The test
        // for 5 keeps the subtraction from wrapping, so the key "list:int" is an int named "list".
        while (colon >= 5 && key.compare(colon - 5, 5, ":list") == 0) {
            colon -= 5;
        }
        std::string name = key.substr(0, colon);
        Type type = parse_type(std::string_view(key).substr(colon + 1));
        // The end tag closes a compound, so an entry with this type would cut it short for a
        // reader.
        if (type.tag == kEnd) {
            throw Error(what + ": key \"" + key + "\" cannot have type end");
        }
        w.put(static_cast<std::uint8_t>(type.tag));
        w.put_string(name);
        write_payload(w, type, value, what.empty() ? name : what + "." + name, depth);
    }
    w.put(static_cast<std::uint8_t>(kEnd));
}

// Walks bytes it does not own, so they must outlive it. pos_ stays at or below data_.size()
// because need() runs before it advances; the subtractions below rely on that.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    template <typename T>
    T get() {
        need(sizeof(T));
        std::array<std::uint8_t, sizeof(T)> bits{};
        std::memcpy(bits.data(), data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::big) {
            std::reverse(bits.begin(), bits.end());
        }
        return std::bit_cast<T>(bits);
    }

    std::string get_string() {
        auto n = get<std::uint16_t>();
        need(n);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
    }

    // Length of an array whose elements take at least min_size bytes each.
    std::size_t get_length(std::size_t min_size) {
        auto n = get<std::int32_t>();
        if (n < 0) {
            throw Error("negative array length at byte " + std::to_string(pos_ - 4));
        }
        auto count = static_cast<std::size_t>(n);
        // Refuses a count the remaining bytes cannot hold before an array is built from it.
        // Dividing avoids an overflowing product: with 10 bytes left and 4 per element, 2 fit and
        // 3 are refused. A min_size of 0 skips the division; read_payload rejects a non-zero count
        // in that case.
        if (min_size > 0 && count > (data_.size() - pos_) / min_size) {
            throw Error("array length " + std::to_string(n) + " runs past the end at byte " +
                        std::to_string(pos_ - 4));
        }
        return count;
    }

    std::size_t pos() const { return pos_; }
    bool at_end() const { return pos_ == data_.size(); }

private:
    // Compares with what is left instead of adding n to pos_, which could overflow.
    void need(std::size_t n) const {
        if (data_.size() - pos_ < n) {
            throw Error("data ends early at byte " + std::to_string(pos_));
        }
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Lower bounds for get_length: a string has at least its 2-byte count, a list its element tag and
// count (1 + 4), a compound its end tag. A figure set too high would reject valid data.
std::size_t min_payload_size(Tag tag) {
    switch (tag) {
        case kEnd: return 0;
        case kByte: return 1;
        case kShort: return 2;
        case kInt:
        case kFloat: return 4;
        case kLong:
        case kDouble: return 8;
        case kString: return 2;
        case kByteArray:
        case kIntArray:
        case kLongArray: return 4;
        case kList: return 5;
        case kCompound: return 1;
    }
    return 1;
}

Tag read_tag(Reader& r) {
    auto t = r.get<std::uint8_t>();
    if (t > kLongArray) {
        throw Error("unknown tag type " + std::to_string(t) + " at byte " +
                    std::to_string(r.pos() - 1));
    }
    return static_cast<Tag>(t);
}

nlohmann::json read_compound(Reader& r, int depth);

// Reads one payload; type_text receives the type's spelling ("list:int").
nlohmann::json read_payload(Reader& r, Tag tag, std::string& type_text, int depth) {
    if (depth > kMaxDepth) {
        throw Error("nested too deeply");
    }
    type_text = std::string(tag_name(tag));
    switch (tag) {
        case kEnd: throw Error("unexpected end tag");
        case kByte: return r.get<std::int8_t>();
        case kShort: return r.get<std::int16_t>();
        case kInt: return r.get<std::int32_t>();
        case kLong: return r.get<std::int64_t>();
        case kFloat: return static_cast<double>(r.get<float>());
        case kDouble: return r.get<double>();
        case kString: return r.get_string();
        case kByteArray:
        case kIntArray:
        case kLongArray: {
            std::size_t n = r.get_length(min_payload_size(tag == kByteArray  ? kByte
                                                          : tag == kIntArray ? kInt
                                                                             : kLong));
            auto a = nlohmann::json::array();
            for (std::size_t i = 0; i < n; ++i) {
                if (tag == kByteArray) {
                    a.push_back(r.get<std::int8_t>());
                } else if (tag == kIntArray) {
                    a.push_back(r.get<std::int32_t>());
                } else {
                    a.push_back(r.get<std::int64_t>());
                }
            }
            return a;
        }
        case kList: {
            Tag element = read_tag(r);
            std::size_t n = r.get_length(min_payload_size(element));
            if (element == kEnd && n != 0) {
                throw Error("non-empty list of end");
            }
            auto a = nlohmann::json::array();
            // an empty list of lists still needs an element type to be written again
            std::string element_text =
                element == kList ? "list:end" : std::string(tag_name(element));
            for (std::size_t i = 0; i < n; ++i) {
                a.push_back(read_payload(r, element, element_text, depth + 1));
            }
            type_text += ":" + element_text;
            return a;
        }
        case kCompound: return read_compound(r, depth + 1);
    }
    return nullptr;
}

// Reads entries up to and including the end tag of this compound. If the data stops before it, the
// Reader throws, which ends the loop.
nlohmann::json read_compound(Reader& r, int depth) {
    auto object = nlohmann::json::object();
    for (;;) {
        Tag tag = read_tag(r);
        if (tag == kEnd) {
            return object;
        }
        std::string name = r.get_string();
        std::string type_text;
        // The value is read before the key is built, because a list's type is known once its
        // element tag has been seen.
        nlohmann::json value = read_payload(r, tag, type_text, depth);
        std::string key = name + ":" + type_text;
        if (object.contains(key)) {
            throw Error("tag \"" + name + "\" appears twice in one compound");
        }
        object[key] = std::move(value);
    }
}

}  // namespace

std::vector<std::uint8_t> encode(const nlohmann::json& root) {
    Writer w;
    w.put(static_cast<std::uint8_t>(kCompound));
    w.put_string("");
    write_compound(w, root, "", 0);
    // A member of a local is not moved on return by itself; without std::move the buffer would be
    // copied.
    return std::move(w.out);
}

nlohmann::json decode(std::span<const std::uint8_t> payload) {
    Reader r(payload);
    if (read_tag(r) != kCompound) {
        throw Error("root tag is not a compound");
    }
    r.get_string();
    nlohmann::json root = read_compound(r, 0);
    if (!r.at_end()) {
        throw Error("extra bytes after the root compound at byte " + std::to_string(r.pos()));
    }
    return root;
}

// The payload is built first because its size goes into the header. A payload of 100 bytes gives a
// file of 108.
std::vector<std::uint8_t> encode_level_dat(std::int32_t storage_version,
                                           const nlohmann::json& root) {
    std::vector<std::uint8_t> payload = encode(root);
    Writer w;
    w.put(storage_version);
    w.put(array_length(payload.size(), "level.dat"));
    w.out.insert(w.out.end(), payload.begin(), payload.end());
    return std::move(w.out);
}

LevelDat decode_level_dat(std::span<const std::uint8_t> file) {
    Reader r(file);
    // Must come before the subtractions of 8 below, which would wrap for a shorter file.
    if (file.size() < 8) {
        throw Error("shorter than its 8-byte header");
    }
    LevelDat level;
    level.storage_version = r.get<std::int32_t>();
    auto length = r.get<std::int32_t>();
    // The sign is tested first, since the cast would make a negative length huge. The match is
    // exact: a 108-byte file must state 100, so missing and surplus bytes are both refused.
    if (length < 0 || static_cast<std::size_t>(length) != file.size() - 8) {
        throw Error("header gives payload length " + std::to_string(length) + " but " +
                    std::to_string(file.size() - 8) + " bytes follow");
    }
    level.root = decode(file.subspan(8));
    return level;
}

}  // namespace nbt
