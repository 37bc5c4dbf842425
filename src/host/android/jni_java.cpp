#include "host/android/jni_java.h"

#include <utility>

#include "host/android/utf16.h"

namespace android {
namespace {

using platform::JavaError;

constexpr jint kStatic = 0x0008;     // java.lang.reflect.Modifier.STATIC
constexpr jint kInterface = 0x0200;  // Modifier.INTERFACE
constexpr jint kAbstract = 0x0400;   // Modifier.ABSTRACT

// Member kinds, also the first letter of a cache key.
constexpr char kField = 'f';
constexpr char kStaticMethod = 's';
constexpr char kMethod = 'm';
constexpr char kConstructor = 'c';

std::string Ref(platform::JavaRef r) {
    return "#" + std::to_string(r.id);
}

// Pops the frame however the call ends, so no local reference outlives it.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
        if (env_->PushLocalFrame(capacity) != 0) {
            env_->ExceptionClear();
            throw JavaError("OutOfMemoryError: no room for a local frame");
        }
    }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// A global reference deleted when it goes.
class Global {
public:
    Global(JNIEnv* env, jobject local)
        : env_(env), ref_(local ? env->NewGlobalRef(local) : nullptr) {
        if (local && !ref_) {
            env_->ExceptionClear();
            throw JavaError("OutOfMemoryError: no room for a global reference");
        }
    }
    ~Global() {
        if (ref_) {
            env_->DeleteGlobalRef(ref_);
        }
    }
    Global(Global&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    Global& operator=(Global&& other) noexcept {
        if (this != &other) {
            if (ref_) {
                env_->DeleteGlobalRef(ref_);
            }
            env_ = other.env_;
            ref_ = std::exchange(other.ref_, nullptr);
        }
        return *this;
    }
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    jobject get() const { return ref_; }
    jobject release() { return std::exchange(ref_, nullptr); }

private:
    JNIEnv* env_;
    jobject ref_;
};

jstring NewString(JNIEnv* env, std::string_view utf8) {
    std::u16string units;
    if (!Utf8ToUtf16(utf8, units)) {
        throw JavaError("IllegalArgumentException: a string argument is not UTF-8");
    }
    // jchar and char16_t are both 16-bit code units.
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                               static_cast<jsize>(units.size()));
    if (!s) {
        env->ExceptionClear();
        throw JavaError("OutOfMemoryError: no room for a string argument");
    }
    return s;
}

// Reads through GetStringRegion, which copies the UTF-16 units and needs no
// release (the modified UTF-8 of GetStringUTFChars is not UTF-8 outside the
// Basic Multilingual Plane).
std::string ToUtf8(JNIEnv* env, jstring s) {
    const jsize length = env->GetStringLength(s);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

}  // namespace

// The reflection classes and methods the bridge works with, looked up once.
struct JniJava::Classes {
    Global classClass, stringClass, classNotFound, noSuchField, booleanType, intType;
    jmethodID getName, getMethods, getConstructors, getField, isPrimitive, classModifiers;
    jmethodID methodName, methodParameters, methodReturnType, methodModifiers;
    jmethodID constructorParameters, fieldType, fieldModifiers, throwableMessage;
    jmethodID loadClass;

    explicit Classes(JNIEnv* env)
        : classClass(env, Find(env, "java/lang/Class")),
          stringClass(env, Find(env, "java/lang/String")),
          classNotFound(env, Find(env, "java/lang/ClassNotFoundException")),
          noSuchField(env, Find(env, "java/lang/NoSuchFieldException")),
          booleanType(env, Type(env, "java/lang/Boolean")),
          intType(env, Type(env, "java/lang/Integer")) {
        LocalFrame frame(env, 16);
        auto cls = static_cast<jclass>(classClass.get());
        getName = Id(env, cls, "getName", "()Ljava/lang/String;");
        getMethods = Id(env, cls, "getMethods", "()[Ljava/lang/reflect/Method;");
        getConstructors = Id(env, cls, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
        getField = Id(env, cls, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        isPrimitive = Id(env, cls, "isPrimitive", "()Z");
        classModifiers = Id(env, cls, "getModifiers", "()I");
        jclass method = Find(env, "java/lang/reflect/Method");
        methodName = Id(env, method, "getName", "()Ljava/lang/String;");
        methodParameters = Id(env, method, "getParameterTypes", "()[Ljava/lang/Class;");
        methodReturnType = Id(env, method, "getReturnType", "()Ljava/lang/Class;");
        methodModifiers = Id(env, method, "getModifiers", "()I");
        jclass constructor = Find(env, "java/lang/reflect/Constructor");
        constructorParameters = Id(env, constructor, "getParameterTypes", "()[Ljava/lang/Class;");
        jclass field = Find(env, "java/lang/reflect/Field");
        fieldType = Id(env, field, "getType", "()Ljava/lang/Class;");
        fieldModifiers = Id(env, field, "getModifiers", "()I");
        throwableMessage =
            Id(env, Find(env, "java/lang/Throwable"), "getMessage", "()Ljava/lang/String;");
        loadClass = Id(env, Find(env, "java/lang/ClassLoader"), "loadClass",
                       "(Ljava/lang/String;)Ljava/lang/Class;");
    }

    static jclass Find(JNIEnv* env, const char* name) {
        jclass cls = env->FindClass(name);
        if (!cls) {
            env->ExceptionClear();
            throw JavaError(std::string("NoClassDefFoundError: ") + name);
        }
        return cls;
    }
    static jmethodID Id(JNIEnv* env, jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetMethodID(cls, name, signature);
        if (!id) {
            env->ExceptionClear();
            throw JavaError(std::string("NoSuchMethodError: ") + name + signature);
        }
        return id;
    }
    // The primitive class behind a box: Integer.TYPE is int.
    static jobject Type(JNIEnv* env, const char* box) {
        jclass cls = Find(env, box);
        jfieldID id = env->GetStaticFieldID(cls, "TYPE", "Ljava/lang/Class;");
        if (!id) {
            env->ExceptionClear();
            throw JavaError(std::string("NoSuchFieldError: ") + box + ".TYPE");
        }
        jobject type = env->GetStaticObjectField(cls, id);
        env->DeleteLocalRef(cls);
        return type;
    }
};

// A resolved field, method or constructor. Its class (and the classes of its
// object arguments) are held globally: they are what a later call is matched
// against, and holding them keeps the IDs valid.
struct JniJava::Member {
    char kind = kField;
    std::string name;
    std::string argKinds;  // per argument: S string, L object, N null, Z bool, I int
    Global owner;
    std::vector<Global> argClasses;  // for L arguments, else empty
    jfieldID field = nullptr;
    jmethodID method = nullptr;
    char result = 'V';  // the JNI letter of the return (L for any object)

    Member(JNIEnv* env, jclass cls) : owner(env, cls) {}
};

namespace {

// "its.Class: message" of a thrown exception (none pending).
std::string Describe(JNIEnv* env, const JniJava::Classes& c, jthrowable thrown) {
    if (!thrown) {
        return "java.lang.Error: unknown failure";
    }
    LocalFrame frame(env, 8);
    std::string text = "java.lang.Throwable";
    jclass cls = env->GetObjectClass(thrown);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, c.getName));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (name) {
        text = ToUtf8(env, name);
    }
    auto message = static_cast<jstring>(env->CallObjectMethod(thrown, c.throwableMessage));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (message) {
        text += ": " + ToUtf8(env, message);
    }
    return text;
}

// The pending exception, cleared.
jthrowable TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    return thrown;
}

[[noreturn]] void ThrowPending(JNIEnv* env, const JniJava::Classes& c) {
    throw JavaError(Describe(env, c, TakeException(env)));
}

void Check(JNIEnv* env, const JniJava::Classes& c) {
    if (env->ExceptionCheck()) {
        ThrowPending(env, c);
    }
}

jobject Reflect(JNIEnv* env, const JniJava::Classes& c, jobject target, jmethodID id,
                const jvalue* args = nullptr) {
    jobject result = env->CallObjectMethodA(target, id, args);
    Check(env, c);
    return result;
}

jint ReflectInt(JNIEnv* env, const JniJava::Classes& c, jobject target, jmethodID id) {
    const jint result = env->CallIntMethod(target, id);
    Check(env, c);
    return result;
}

bool IsPrimitive(JNIEnv* env, const JniJava::Classes& c, jobject type) {
    const bool result = env->CallBooleanMethod(type, c.isPrimitive) == JNI_TRUE;
    Check(env, c);
    return result;
}

std::string ClassName(JNIEnv* env, const JniJava::Classes& c, jclass cls) {
    LocalFrame frame(env, 4);
    return ToUtf8(env, static_cast<jstring>(Reflect(env, c, cls, c.getName)));
}

// The JNI letter of a class used as a return type.
char Letter(JNIEnv* env, const JniJava::Classes& c, jclass type) {
    if (!IsPrimitive(env, c, type)) {
        return 'L';
    }
    const std::string name = ClassName(env, c, type);
    if (name == "void")
        return 'V';
    if (name == "boolean")
        return 'Z';
    if (name == "byte")
        return 'B';
    if (name == "char")
        return 'C';
    if (name == "short")
        return 'S';
    if (name == "int")
        return 'I';
    if (name == "long")
        return 'J';
    if (name == "float")
        return 'F';
    return 'D';
}

char ArgKind(const platform::JavaArg& arg) {
    if (std::holds_alternative<std::string>(arg)) {
        return 'S';
    }
    if (const auto* r = std::get_if<platform::JavaRef>(&arg)) {
        return *r ? 'L' : 'N';
    }
    return std::holds_alternative<bool>(arg) ? 'Z' : 'I';
}

// Whether a parameter of type `param` takes an argument of kind `kind` (and
// class `argClass` for an object).
bool Accepts(JNIEnv* env, const JniJava::Classes& c, jclass param, char kind, jclass argClass) {
    switch (kind) {
        case 'S': return env->IsAssignableFrom(static_cast<jclass>(c.stringClass.get()), param);
        case 'L': return env->IsAssignableFrom(argClass, param);
        case 'N': return !IsPrimitive(env, c, param);
        case 'Z': return env->IsSameObject(param, c.booleanType.get());
        default: return env->IsSameObject(param, c.intType.get());
    }
}

// One method or constructor that takes the arguments.
struct Candidate {
    Global executable;
    std::vector<Global> params;
    Global returnType;
};

// Whether every parameter of `a` may be passed where `b` takes one.
bool AtLeastAsSpecific(JNIEnv* env, const Candidate& a, const Candidate& b) {
    for (std::size_t i = 0; i < a.params.size(); ++i) {
        if (!env->IsAssignableFrom(static_cast<jclass>(a.params[i].get()),
                                   static_cast<jclass>(b.params[i].get()))) {
            return false;
        }
    }
    return true;
}

// `a` is to be chosen over `b`: its parameters are narrower, or they are the
// same and its return type is narrower (an override's covariant return, where
// the other is the compiler's bridge method).
bool Better(JNIEnv* env, const Candidate& a, const Candidate& b) {
    if (!AtLeastAsSpecific(env, a, b)) {
        return false;
    }
    if (!AtLeastAsSpecific(env, b, a)) {
        return true;
    }
    return a.returnType.get() && b.returnType.get() &&
           env->IsAssignableFrom(static_cast<jclass>(a.returnType.get()),
                                 static_cast<jclass>(b.returnType.get()));
}

}  // namespace

JniJava::JniJava(JavaVM* vm, jobject classLoader) : vm_(vm) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 32);
    classes_ = std::make_unique<Classes>(env);
    jobject loader = classLoader;
    if (!loader) {
        jclass loaderClass = Classes::Find(env, "java/lang/ClassLoader");
        jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader",
                                                  "()Ljava/lang/ClassLoader;");
        Check(env, *classes_);
        loader = env->CallStaticObjectMethod(loaderClass, system);
        Check(env, *classes_);
    }
    loader_ = Global(env, loader).release();
}

JniJava::~JniJava() {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        // No thread to delete them from: the references go with the VM. The
        // holders below must not try either.
        for (auto& m : members_) {
            m->owner.release();
            for (auto& a : m->argClasses) {
                a.release();
            }
        }
        members_.clear();
        classes_.release();  // NOLINT: leaked on purpose, as above
        return;
    }
    for (const auto& [id, ref] : handles_) {
        env->DeleteGlobalRef(ref);
    }
    members_.clear();
    if (loader_) {
        env->DeleteGlobalRef(loader_);
    }
    classes_.reset();
}

JNIEnv* JniJava::Env() const {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        throw JavaError("IllegalStateException: the calling thread is not attached to the Java VM");
    }
    return env;
}

platform::JavaRef JniJava::Hold(JNIEnv* env, jobject local) {
    if (!local) {
        return {};
    }
    const platform::JavaRef ref{next_++};
    handles_.emplace(ref.id, Global(env, local).release());
    return ref;
}

jobject JniJava::Object(platform::JavaRef ref) const {
    auto it = handles_.find(ref.id);
    if (it == handles_.end()) {
        throw JavaError("NullPointerException: " + Ref(ref) + " is no object");
    }
    return it->second;
}

jclass JniJava::Class(JNIEnv* env, platform::JavaRef ref) const {
    auto it = handles_.find(ref.id);
    if (it == handles_.end() ||
        !env->IsInstanceOf(it->second, static_cast<jclass>(classes_->classClass.get()))) {
        throw JavaError("NullPointerException: " + Ref(ref) + " is no class handle");
    }
    return static_cast<jclass>(it->second);
}

platform::JavaRef JniJava::FindClass(std::string_view qualifiedName) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 8);
    jstring name = NewString(env, qualifiedName);
    jvalue arg;
    arg.l = name;
    jobject cls = env->CallObjectMethodA(loader_, classes_->loadClass, &arg);
    if (env->ExceptionCheck()) {
        jthrowable thrown = TakeException(env);
        if (env->IsInstanceOf(thrown, static_cast<jclass>(classes_->classNotFound.get()))) {
            throw JavaError("ClassNotFoundException: " + std::string(qualifiedName));
        }
        throw JavaError(Describe(env, *classes_, thrown));
    }
    return Hold(env, cls);
}

const JniJava::Member& JniJava::Field(JNIEnv* env, jclass cls, std::string_view name) {
    for (const auto& m : members_) {
        if (m->kind == kField && m->name == name && env->IsSameObject(m->owner.get(), cls)) {
            return *m;
        }
    }
    const Classes& c = *classes_;
    LocalFrame frame(env, 8);
    jvalue arg;
    arg.l = NewString(env, name);
    jobject field = env->CallObjectMethodA(cls, c.getField, &arg);
    if (env->ExceptionCheck()) {
        jthrowable thrown = TakeException(env);
        if (!env->IsInstanceOf(thrown, static_cast<jclass>(c.noSuchField.get()))) {
            throw JavaError(Describe(env, c, thrown));
        }
        throw JavaError("NoSuchFieldError: " + ClassName(env, c, cls) + "." + std::string(name));
    }
    const bool isStatic = (ReflectInt(env, c, field, c.fieldModifiers) & kStatic) != 0;
    auto type = static_cast<jclass>(Reflect(env, c, field, c.fieldType));
    if (!isStatic || IsPrimitive(env, c, type)) {
        throw JavaError("NoSuchFieldError: " + ClassName(env, c, cls) + "." + std::string(name) +
                        " is no static object field");
    }
    auto member = std::make_unique<Member>(env, cls);
    member->kind = kField;
    member->name = std::string(name);
    member->field = env->FromReflectedField(field);
    Check(env, c);  // the class's static initialiser runs here
    members_.push_back(std::move(member));
    return *members_.back();
}

const JniJava::Member& JniJava::Resolve(JNIEnv* env, jclass cls, char kind, std::string_view name,
                                        const platform::JavaArgs& args,
                                        const std::vector<jobject>& values) {
    const Classes& c = *classes_;
    std::string kinds;
    for (const auto& a : args) {
        kinds += ArgKind(a);
    }
    // The classes of the object arguments, for matching and for the key.
    LocalFrame frame(env, static_cast<jint>(8 + args.size()));
    std::vector<jclass> argClasses(args.size(), nullptr);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (kinds[i] == 'L') {
            argClasses[i] = env->GetObjectClass(values[i]);
        }
    }
    for (const auto& m : members_) {
        if (m->kind != kind || m->name != name || m->argKinds != kinds ||
            !env->IsSameObject(m->owner.get(), cls)) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < args.size() && same; ++i) {
            same = kinds[i] != 'L' || env->IsSameObject(m->argClasses[i].get(), argClasses[i]);
        }
        if (same) {
            return *m;
        }
    }

    const std::string what = ClassName(env, c, cls) + "." + std::string(name);
    const char* missing = kind == kConstructor ? "InstantiationException: " : "NoSuchMethodError: ";
    if (kind == kConstructor &&
        (ReflectInt(env, c, cls, c.classModifiers) & (kAbstract | kInterface)) != 0) {
        throw JavaError(missing + ClassName(env, c, cls) + " is abstract");
    }
    auto all = static_cast<jobjectArray>(
        Reflect(env, c, cls, kind == kConstructor ? c.getConstructors : c.getMethods));
    const jsize count = env->GetArrayLength(all);
    std::vector<Candidate> candidates;
    for (jsize i = 0; i < count; ++i) {
        LocalFrame inner(env, 8);
        jobject executable = env->GetObjectArrayElement(all, i);
        Check(env, c);
        if (kind != kConstructor) {
            auto n = static_cast<jstring>(Reflect(env, c, executable, c.methodName));
            const bool isStatic =
                (ReflectInt(env, c, executable, c.methodModifiers) & kStatic) != 0;
            if (ToUtf8(env, n) != name || isStatic != (kind == kStaticMethod)) {
                continue;
            }
        }
        auto params = static_cast<jobjectArray>(
            Reflect(env, c, executable,
                    kind == kConstructor ? c.constructorParameters : c.methodParameters));
        if (env->GetArrayLength(params) != static_cast<jsize>(args.size())) {
            continue;
        }
        Candidate candidate{Global(env, executable), {}, Global(env, nullptr)};
        bool accepts = true;
        for (std::size_t p = 0; p < args.size() && accepts; ++p) {
            auto param =
                static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(p)));
            Check(env, c);
            accepts = Accepts(env, c, param, kinds[p], argClasses[p]);
            candidate.params.emplace_back(env, param);
            env->DeleteLocalRef(param);
        }
        if (!accepts) {
            continue;
        }
        if (kind != kConstructor) {
            candidate.returnType = Global(env, Reflect(env, c, executable, c.methodReturnType));
        }
        candidates.push_back(std::move(candidate));
    }
    if (candidates.empty()) {
        throw JavaError(missing + what);
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (Better(env, candidates[i], candidates[best])) {
            best = i;
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i != best && !AtLeastAsSpecific(env, candidates[best], candidates[i])) {
            throw JavaError(missing + what + ": more than one overload takes these arguments");
        }
    }

    auto member = std::make_unique<Member>(env, cls);
    member->kind = kind;
    member->name = std::string(name);
    member->argKinds = kinds;
    for (std::size_t i = 0; i < args.size(); ++i) {
        member->argClasses.emplace_back(env, argClasses[i]);
    }
    member->method = env->FromReflectedMethod(candidates[best].executable.get());
    Check(env, c);  // the class's static initialiser runs here
    member->result = kind == kConstructor
                         ? 'V'
                         : Letter(env, c, static_cast<jclass>(candidates[best].returnType.get()));
    members_.push_back(std::move(member));
    return *members_.back();
}

// A local reference: the caller's frame holds it.
jobject JniJava::StaticField(JNIEnv* env, jclass cls, std::string_view name) {
    const Member& m = Field(env, cls, name);
    jobject value = env->GetStaticObjectField(cls, m.field);
    Check(env, *classes_);
    return value;
}

platform::JavaRef JniJava::GetStaticObjectField(platform::JavaRef cls, std::string_view field) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 8);
    return Hold(env, StaticField(env, Class(env, cls), field));
}

std::string JniJava::GetStaticStringField(platform::JavaRef cls, std::string_view field) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 8);
    jclass target = Class(env, cls);
    jobject value = StaticField(env, target, field);
    const std::string what = "." + std::string(field);
    if (!value) {
        throw JavaError("NullPointerException: " + ClassName(env, *classes_, target) + what +
                        " is null");
    }
    if (!env->IsInstanceOf(value, static_cast<jclass>(classes_->stringClass.get()))) {
        throw JavaError("ClassCastException: " + ClassName(env, *classes_, target) + what +
                        " holds no string");
    }
    return ToUtf8(env, static_cast<jstring>(value));
}

jobject JniJava::Invoke(JNIEnv* env, jobject target, jclass cls, bool isStatic,
                        std::string_view method, const platform::JavaArgs& args, bool wantObject) {
    std::vector<jobject> objects(args.size(), nullptr);
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto* s = std::get_if<std::string>(&args[i])) {
            values[i].l = NewString(env, *s);
        } else if (const auto* r = std::get_if<platform::JavaRef>(&args[i])) {
            objects[i] = *r ? Object(*r) : nullptr;
            values[i].l = objects[i];
        } else if (const auto* b = std::get_if<bool>(&args[i])) {
            values[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            values[i].i = static_cast<jint>(std::get<int>(args[i]));
        }
    }
    const char kind = target ? kMethod : isStatic ? kStaticMethod : kConstructor;
    const Member& m = Resolve(env, cls, kind, method, args, objects);
    if (wantObject && kind != kConstructor && m.result != 'L') {
        throw JavaError("NoSuchMethodError: " + ClassName(env, *classes_, cls) + "." +
                        std::string(method) + " returns no object");
    }
    const jvalue* v = values.data();
    jobject result = nullptr;
    if (kind == kConstructor) {
        result = env->NewObjectA(cls, m.method, v);
    } else if (kind == kStaticMethod) {
        switch (m.result) {
            case 'V': env->CallStaticVoidMethodA(cls, m.method, v); break;
            case 'L': result = env->CallStaticObjectMethodA(cls, m.method, v); break;
            case 'Z': env->CallStaticBooleanMethodA(cls, m.method, v); break;
            case 'B': env->CallStaticByteMethodA(cls, m.method, v); break;
            case 'C': env->CallStaticCharMethodA(cls, m.method, v); break;
            case 'S': env->CallStaticShortMethodA(cls, m.method, v); break;
            case 'I': env->CallStaticIntMethodA(cls, m.method, v); break;
            case 'J': env->CallStaticLongMethodA(cls, m.method, v); break;
            case 'F': env->CallStaticFloatMethodA(cls, m.method, v); break;
            default: env->CallStaticDoubleMethodA(cls, m.method, v); break;
        }
    } else {
        switch (m.result) {
            case 'V': env->CallVoidMethodA(target, m.method, v); break;
            case 'L': result = env->CallObjectMethodA(target, m.method, v); break;
            case 'Z': env->CallBooleanMethodA(target, m.method, v); break;
            case 'B': env->CallByteMethodA(target, m.method, v); break;
            case 'C': env->CallCharMethodA(target, m.method, v); break;
            case 'S': env->CallShortMethodA(target, m.method, v); break;
            case 'I': env->CallIntMethodA(target, m.method, v); break;
            case 'J': env->CallLongMethodA(target, m.method, v); break;
            case 'F': env->CallFloatMethodA(target, m.method, v); break;
            default: env->CallDoubleMethodA(target, m.method, v); break;
        }
    }
    Check(env, *classes_);
    return result;
}

namespace {
jint Capacity(const platform::JavaArgs& args) {
    return static_cast<jint>(16 + 2 * args.size());
}
}  // namespace

platform::JavaRef JniJava::NewObject(platform::JavaRef cls, const platform::JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, Capacity(args));
    return Hold(env, Invoke(env, nullptr, Class(env, cls), false, "<init>", args, true));
}

void JniJava::CallStatic(platform::JavaRef cls, std::string_view method,
                         const platform::JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, Capacity(args));
    Invoke(env, nullptr, Class(env, cls), true, method, args, false);
}

platform::JavaRef JniJava::CallStaticObject(platform::JavaRef cls, std::string_view method,
                                            const platform::JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, Capacity(args));
    return Hold(env, Invoke(env, nullptr, Class(env, cls), true, method, args, true));
}

void JniJava::Call(platform::JavaRef object, std::string_view method,
                   const platform::JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, Capacity(args));
    jobject target = Object(object);
    Invoke(env, target, env->GetObjectClass(target), false, method, args, false);
}

platform::JavaRef JniJava::CallObject(platform::JavaRef object, std::string_view method,
                                      const platform::JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, Capacity(args));
    jobject target = Object(object);
    return Hold(env, Invoke(env, target, env->GetObjectClass(target), false, method, args, true));
}

void JniJava::Release(platform::JavaRef ref) noexcept {
    auto it = handles_.find(ref.id);
    if (it == handles_.end()) {
        return;
    }
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        env->DeleteGlobalRef(it->second);
    }
    handles_.erase(it);
}

}  // namespace android
