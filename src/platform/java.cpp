#include "platform/java.h"

namespace platform {
namespace {

void ReleaseQuietly(JavaRef ref) noexcept {
    if (!ref) {
        return;
    }
    try {
        java().Release(ref);
    } catch (...) {
        // No bridge any more: the handle went with it.
    }
}

}  // namespace

ScopedJavaRef& ScopedJavaRef::operator=(ScopedJavaRef&& other) noexcept {
    if (this != &other) {
        ReleaseQuietly(ref_);
        ref_ = std::exchange(other.ref_, {});
    }
    return *this;
}

ScopedJavaRef::~ScopedJavaRef() {
    ReleaseQuietly(ref_);
}

}  // namespace platform
