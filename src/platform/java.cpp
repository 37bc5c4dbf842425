#include "platform/java.h"

namespace platform {

ScopedJavaRef& ScopedJavaRef::operator=(ScopedJavaRef&& other) noexcept {
    if (this != &other) {
        if (ref_) {
            java_->Release(ref_);
        }
        java_ = other.java_;
        ref_ = std::exchange(other.ref_, {});
    }
    return *this;
}

ScopedJavaRef::~ScopedJavaRef() {
    if (ref_) {
        java_->Release(ref_);
    }
}

}  // namespace platform
