/*
 * Reports the state of a file request by querying the backend it owns, joins path parts, and
 * copies raw bytes into a content object. The state queries build on one another: failed() and
 * content() both rely on result(), which handles a missing backend and one still at work.
 */
#include "platform/files.h"

#include <cstring>

#include "platform/enum_names.h"

namespace platform {
namespace {

constexpr detail::NameTable<RequestResult, 4> kResultNames{{{
    {RequestResult::InProgress, "InProgress"},
    {RequestResult::Success, "Success"},
    {RequestResult::ConnectionError, "ConnectionError"},
    {RequestResult::ProtocolError, "ProtocolError"},
}}};
static_assert(kResultNames.Dense(RequestResult::ProtocolError));

}  // namespace

std::string_view Name(RequestResult result) {
    return kResultNames.Name(result);
}

FileRequest::FileRequest(std::unique_ptr<RequestBackend> backend) : backend_(std::move(backend)) {}

// A request without a backend counts as done, so a loop waiting on it ends.
bool FileRequest::isDone() const {
    return !backend_ || backend_->done();
}

// The backend's own result is read only once it is done; until then the answer is InProgress.
RequestResult FileRequest::result() const {
    if (!backend_) {
        return RequestResult::ConnectionError;
    }
    return backend_->done() ? backend_->result() : RequestResult::InProgress;
}

bool FileRequest::failed() const {
    const RequestResult r = result();
    return r == RequestResult::ConnectionError || r == RequestResult::ProtocolError;
}

std::string_view FileRequest::error() const {
    if (!backend_) {
        return "request already released";
    }
    return backend_->done() ? std::string_view(backend_->error()) : std::string_view();
}

// Callers must see Success first, as a request still in progress throws too. That check also
// guarantees a backend for the return below.
const Content& FileRequest::content() const {
    if (result() != RequestResult::Success) {
        throw std::logic_error("the content of a request that did not succeed");
    }
    return backend_->content();
}

// Puts exactly one slash at the seam: "data//" and "/a.txt" give "data/a.txt". With an empty
// folder the name is returned untouched, including any leading slash.
std::string Join(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    // Stopping at one character keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    std::string out(folder);
    if (out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

BytesContent::BytesContent(std::string_view bytes) : bytes_(bytes.size()) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    }
}

}  // namespace platform
