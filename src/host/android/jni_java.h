#pragma once

// JniJava is made from JNI's own types, which cannot be declared ahead
// (docs/architecture.md).
#include <jni.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java.h"

namespace android {

// platform::Java over the standard JNI interface, in any JVM (the phone's, or
// one a test starts). Classes are looked up by their dotted name (a nested
// class as "a.b.Outer$Inner", as Class.getName gives it) through a
// class loader: the app's on the phone, since a native thread's FindClass
// sees only the system's classes there. Fields, methods and constructors are
// found by reflection from the name and the kinds of the arguments, and the
// IDs found are kept. Every handle is a global reference of its own, deleted
// when the handle is released or the bridge goes. Each call runs in a local
// frame of its own, so no local reference outlives it, and leaves no Java
// exception pending: a thrown one becomes JavaError("its.Class: message").
class JniJava final : public platform::Java {
public:
    // `classLoader` may be null: the system class loader is used. Calls must
    // come from a thread attached to `vm`.
    explicit JniJava(JavaVM* vm, jobject classLoader = nullptr);
    ~JniJava() override;
    JniJava(const JniJava&) = delete;
    JniJava& operator=(const JniJava&) = delete;

    platform::JavaRef FindClass(std::string_view qualifiedName) override;
    platform::JavaRef GetStaticObjectField(platform::JavaRef cls, std::string_view field) override;
    std::string GetStaticStringField(platform::JavaRef cls, std::string_view field) override;
    platform::JavaRef NewObject(platform::JavaRef cls, const platform::JavaArgs& args) override;
    void CallStatic(platform::JavaRef cls, std::string_view method,
                    const platform::JavaArgs& args) override;
    platform::JavaRef CallStaticObject(platform::JavaRef cls, std::string_view method,
                                       const platform::JavaArgs& args) override;
    void Call(platform::JavaRef object, std::string_view method,
              const platform::JavaArgs& args) override;
    platform::JavaRef CallObject(platform::JavaRef object, std::string_view method,
                                 const platform::JavaArgs& args) override;
    void Release(platform::JavaRef ref) noexcept override;

    // Handles given out and not yet released.
    std::size_t liveHandles() const { return handles_.size(); }
    // Fields, methods and constructors resolved so far.
    std::size_t resolvedMembers() const { return members_.size(); }

    struct Member;
    struct Classes;

private:
    JNIEnv* Env() const;
    platform::JavaRef Hold(JNIEnv* env, jobject local);
    jobject Object(platform::JavaRef ref) const;
    jclass Class(JNIEnv* env, platform::JavaRef ref) const;
    const Member& Resolve(JNIEnv* env, jclass cls, char kind, std::string_view name,
                          const platform::JavaArgs& args, const std::vector<jobject>& values);
    const Member& Field(JNIEnv* env, jclass cls, std::string_view name);
    jobject StaticField(JNIEnv* env, jclass cls, std::string_view name);
    jobject Invoke(JNIEnv* env, jobject target, jclass cls, bool isStatic, std::string_view method,
                   const platform::JavaArgs& args, bool wantObject);

    JavaVM* vm_;
    jobject loader_ = nullptr;  // global
    std::unique_ptr<Classes> classes_;
    std::map<std::uint64_t, jobject> handles_;  // global references
    std::uint64_t next_ = 1;
    std::vector<std::unique_ptr<Member>> members_;
};

}  // namespace android
