#include "host/android/jvm.h"

#include <jvmti.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace jvmtest {
namespace {

// The JVM's own threads outlive main() and may still print while the
// process exits, after static objects are destroyed: these two never are.
std::mutex& outputMutex = *new std::mutex;
std::string& printed = *new std::string;
bool quietly = false;

// The JVM prints through this hook once it is given one.
extern "C" jint Print(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return 0;
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    const std::lock_guard lock(outputMutex);
    printed.append(text.data(), static_cast<std::size_t>(length));
    if (!quietly) {
        std::fputs(text.data(), stream == stdout ? stdout : stderr);
    }
    return length;
}

JavaVM* Start() {
    std::string classPath = std::string("-Djava.class.path=") + CATALOGUE_JAVA_LOADER;
    std::vector<JavaVMOption> options(3);
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&Print);
    if (CATALOGUE_UNDER_EMULATOR) {
        // Under the emulator the JIT's start costs half of each test's
        // second; a test's few calls run as fast interpreted.
        options.push_back(JavaVMOption{const_cast<char*>("-Xint"), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        throw std::runtime_error("the JVM did not start");
    }
    return created;
}

}  // namespace

JavaVM* vm() {
    static JavaVM* const started = Start();
    return started;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (vm()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) != JNI_OK) {
        throw std::runtime_error("this thread is not attached to the JVM");
    }
    return e;
}

void SetQuiet(bool quiet) {
    const std::lock_guard lock(outputMutex);
    quietly = quiet;
}

namespace {

jvmtiEnv* Jvmti() {
    static jvmtiEnv* const started = [] {
        jvmtiEnv* j = nullptr;
        if (vm()->GetEnv(reinterpret_cast<void**>(&j), JVMTI_VERSION_1_2) != JNI_OK) {
            throw std::runtime_error("the JVM offers no JVMTI");
        }
        // Heap walks need the right to tag objects, though we tag none.
        jvmtiCapabilities wanted{};
        wanted.can_tag_objects = 1;
        if (j->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) {
            throw std::runtime_error("the JVM does not walk its heap for us");
        }
        return j;
    }();
    return started;
}

// Under -Xcheck:jni every call that may throw is followed by a check.
void ThrowIfPending(JNIEnv* e, const char* what) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        throw std::runtime_error(what);
    }
}

jlong ThisThreadsId() {
    JNIEnv* e = env();
    jclass cls = e->FindClass("java/lang/Thread");
    ThrowIfPending(e, "no java.lang.Thread");
    jmethodID current = e->GetStaticMethodID(cls, "currentThread", "()Ljava/lang/Thread;");
    ThrowIfPending(e, "no Thread.currentThread");
    jmethodID getId = e->GetMethodID(cls, "getId", "()J");
    ThrowIfPending(e, "no Thread.getId");
    jobject thread = e->CallStaticObjectMethod(cls, current);
    ThrowIfPending(e, "Thread.currentThread failed");
    const jlong id = e->CallLongMethod(thread, getId);
    ThrowIfPending(e, "Thread.getId failed");
    e->DeleteLocalRef(thread);
    e->DeleteLocalRef(cls);
    return id;
}

struct RootCount {
    jlong thread;
    long refs = 0;
};

jint JNICALL CountRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info,
                       jlong /*classTag*/, jlong /*referrerClassTag*/, jlong /*size*/,
                       jlong* /*tag*/, jlong* /*referrerTag*/, jint /*length*/, void* data) {
    auto* count = static_cast<RootCount*>(data);
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info->jni_local.thread_id == count->thread) {
        ++count->refs;
    }
    return 0;  // roots only: nothing they reach is visited
}

}  // namespace

long LocalRefsHeld() {
    RootCount count{ThisThreadsId()};
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &CountRoot;
    if (Jvmti()->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) {
        throw std::runtime_error("the JVM's heap walk failed");
    }
    return count.refs;
}

std::string output() {
    const std::lock_guard lock(outputMutex);
    return printed;
}

jobject NewCaseLoader(const std::vector<std::string>& variants) {
    JNIEnv* e = env();
    std::string paths;
    for (const auto& v : variants) {
        paths += std::string(CATALOGUE_JAVA_VARIANTS) + "/" + v + ":";
    }
    paths += CATALOGUE_JAVA_CLASSES;
    jclass cls = e->FindClass("org/catalogue/test/CaseLoader");
    jmethodID init = cls ? e->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V") : nullptr;
    if (!init) {
        e->ExceptionDescribe();
        throw std::runtime_error("no test case loader");
    }
    jstring p = e->NewStringUTF(paths.c_str());
    jobject loader = e->NewObject(cls, init, p);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        throw std::runtime_error("the test case loader did not start");
    }
    jobject global = e->NewGlobalRef(loader);
    e->DeleteLocalRef(loader);
    e->DeleteLocalRef(p);
    e->DeleteLocalRef(cls);
    return global;
}

void Hide(jobject loader, const std::string& names) {
    JNIEnv* e = env();
    jclass cls = e->GetObjectClass(loader);
    jmethodID hide = e->GetMethodID(cls, "hide", "(Ljava/lang/String;)V");
    jstring n = e->NewStringUTF(names.c_str());
    e->CallVoidMethod(loader, hide, n);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        throw std::runtime_error("the test case loader hides nothing");
    }
    e->DeleteLocalRef(n);
    e->DeleteLocalRef(cls);
}

}  // namespace jvmtest
