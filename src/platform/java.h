#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A handle to a Java class or object held by the bridge; 0 is none. It is a
// plain number that releases nothing by itself (ScopedJavaRef does).
struct JavaRef {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaRef, JavaRef) = default;
};

// An argument of a Java call: a string, an object, a boolean or an int.
using JavaArg = std::variant<std::string, JavaRef, bool, int>;
using JavaArgs = std::vector<JavaArg>;

// A class, field or method that does not exist, or an exception thrown on the
// Java side.
class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bridge to the operating system's Java classes. Every handle it returns
// (classes, objects, results) belongs to the caller until released. Calls are
// made on the main thread and throw JavaError.
class Java {
public:
    virtual ~Java() = default;

    // A handle to the class with this fully qualified name ("a.b.C").
    virtual JavaRef FindClass(std::string_view qualifiedName) = 0;
    virtual JavaRef GetStaticObjectField(JavaRef cls, std::string_view field) = 0;
    virtual std::string GetStaticStringField(JavaRef cls, std::string_view field) = 0;
    virtual JavaRef NewObject(JavaRef cls, const JavaArgs& args) = 0;
    // Static and instance calls; the Object forms return the result's handle
    // (none for a null result), the others drop any result.
    virtual void CallStatic(JavaRef cls, std::string_view method, const JavaArgs& args) = 0;
    virtual JavaRef CallStaticObject(JavaRef cls, std::string_view method,
                                     const JavaArgs& args) = 0;
    virtual void Call(JavaRef object, std::string_view method, const JavaArgs& args) = 0;
    virtual JavaRef CallObject(JavaRef object, std::string_view method, const JavaArgs& args) = 0;
    // Never throws; releasing none does nothing.
    virtual void Release(JavaRef ref) noexcept = 0;
};

// The engine's player class; its static field holds the current activity.
inline constexpr std::string_view kPlayerClass = "org.catalogue.engine.Player";
inline constexpr std::string_view kActivityField = "foregroundActivity";

// Owns one handle and releases it when it goes, exactly once, also when the
// scope is left by an error.
class ScopedJavaRef {
public:
    ScopedJavaRef() = default;
    ScopedJavaRef(Java& java, JavaRef ref) : java_(&java), ref_(ref) {}
    ScopedJavaRef(ScopedJavaRef&& other) noexcept
        : java_(other.java_), ref_(std::exchange(other.ref_, {})) {}
    ScopedJavaRef& operator=(ScopedJavaRef&& other) noexcept;
    ScopedJavaRef(const ScopedJavaRef&) = delete;
    ScopedJavaRef& operator=(const ScopedJavaRef&) = delete;
    ~ScopedJavaRef();

    JavaRef get() const { return ref_; }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    // Gives the handle up without releasing it.
    JavaRef release() { return std::exchange(ref_, {}); }

private:
    Java* java_ = nullptr;
    JavaRef ref_;
};

}  // namespace platform
