#include "platform/node.h"

namespace platform {

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->active_) {
            return false;
        }
    }
    return true;
}

void Node::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy();
    active_ = active;
    if (parentActive && observer_ != nullptr) {
        if (active) {
            observer_->OnBecameActive(*this);
        } else {
            observer_->OnBecameInactive(*this);
        }
    }
}

void Node::AddChild(Node& child) {
    child.parent_ = this;
    children_.push_back(&child);
}

}  // namespace platform
