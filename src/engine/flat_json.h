#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonRef;

// Where and why a text is not JSON: the byte the parser stopped at and its
// message.
struct JsonError {
    std::size_t byte = 0;
    std::string what;
};

// A JSON document held in a few flat arrays instead of a tree of maps and
// strings: a scene of ten thousand nodes is read in one pass with few
// allocations. Objects list their members sorted by key, the last of equal
// keys kept, as the JSON library's own objects do, so whatever walks them
// meets the keys in the same order.
class FlatJson {
public:
    enum class Type : std::uint8_t {
        Null,
        Boolean,
        Integer,
        Unsigned,
        Float,
        String,
        Array,
        Object
    };

    // Reads `text` strictly: one JSON value and nothing after it. A number
    // no double holds is an error like any other.
    std::optional<JsonError> Parse(std::string_view text);

    // The document's value; only after a successful Parse.
    JsonRef root() const;

private:
    friend class JsonRef;
    friend class FlatJsonBuilder;

    struct Value {
        Type type = Type::Null;
        bool boolean = false;
        std::uint32_t first = 0;  // string: offset in text_; array: in items_; object: in members_
        std::uint32_t count = 0;  // string: its length; array or object: its elements
        std::uint64_t bits = 0;   // a number's bits, as its type says
    };
    struct Member {
        std::uint32_t key = 0;  // offset in text_
        std::uint32_t keyLength = 0;
        std::uint32_t value = 0;
    };

    std::vector<Value> values_;
    std::vector<Member> members_;
    std::vector<std::uint32_t> items_;
    std::string text_;
};

// A value of a FlatJson document; valid as long as the document is.
class JsonRef {
public:
    JsonRef(const FlatJson& doc, std::uint32_t index) : doc_(&doc), index_(index) {}

    FlatJson::Type type() const { return value().type; }
    bool isNull() const { return type() == FlatJson::Type::Null; }
    bool isBoolean() const { return type() == FlatJson::Type::Boolean; }
    bool isString() const { return type() == FlatJson::Type::String; }
    bool isArray() const { return type() == FlatJson::Type::Array; }
    bool isObject() const { return type() == FlatJson::Type::Object; }
    bool isInteger() const {
        return type() == FlatJson::Type::Integer || type() == FlatJson::Type::Unsigned;
    }
    bool isNumber() const { return isInteger() || type() == FlatJson::Type::Float; }

    bool boolean() const { return value().boolean; }
    // A number as a double, whichever way it was written.
    double number() const;
    // A whole number, wrapped to 64 bits.
    std::int64_t integer() const;
    std::string_view text() const;

    // Elements of an array, or members of an object (in key order).
    std::size_t size() const { return value().count; }
    JsonRef operator[](std::size_t i) const;
    std::string_view keyAt(std::size_t i) const;
    JsonRef valueAt(std::size_t i) const;

private:
    const FlatJson::Value& value() const { return doc_->values_[index_]; }

    const FlatJson* doc_;
    std::uint32_t index_;
};

}  // namespace engine
