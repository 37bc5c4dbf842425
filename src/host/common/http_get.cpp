#include "host/common/http_get.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "host/common/shared_library.h"

namespace host {
namespace {

struct Transfer {
    std::vector<std::byte> body;
    const std::atomic<bool>* cancelled = nullptr;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    t->body.insert(t->body.end(), bytes, bytes + n);
    return n;
}

// Called about once a second even while nothing arrives, so a cancelled
// read ends within a second.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const Transfer*>(user);
    return t->cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// libcurl and the TLS stack behind it are loaded on the first web read, not
// at start: they are several MiB that most runs never use.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*init)() = nullptr;
    void (*cleanup)(CURL*) = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*perform)(CURL*) = nullptr;
    CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*strerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be loaded
};

template <typename F>
bool Find(const SharedLibrary& library, const char* name, F& into) {
    into = reinterpret_cast<F>(FindSymbol(library, name));
    return into != nullptr;
}

const Curl& LoadCurl() {
    static const Curl curl = [] {
        Curl c;
        const SharedLibrary library = LoadSharedLibrary(CurlLibraryName());
        if (library.handle == nullptr) {
            c.error = "Cannot start a web request: " + library.error;
            return c;
        }
        if (!Find(library, "curl_global_init", c.globalInit) ||
            !Find(library, "curl_easy_init", c.init) ||
            !Find(library, "curl_easy_cleanup", c.cleanup) ||
            !Find(library, "curl_easy_setopt", c.setopt) ||
            !Find(library, "curl_easy_perform", c.perform) ||
            !Find(library, "curl_easy_getinfo", c.getinfo) ||
            !Find(library, "curl_easy_strerror", c.strerror)) {
            c = Curl{};
            c.error = std::string("Cannot start a web request: ") + CurlLibraryName() +
                      " lacks a function";
            return c;
        }
        // Once, before any transfer; kept loaded for the rest of the run.
        c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return curl;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    auto starts = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = address[i];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

bool HasScheme(std::string_view address) {
    const auto colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) {
            return false;
        }
    }
    return true;
}

HttpAnswer HttpGet(const std::string& url, const std::atomic<bool>& cancelled) {
    const Curl& api = LoadCurl();
    HttpAnswer answer;
    if (api.init == nullptr) {
        answer.error = api.error;
        return answer;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api.init(), api.cleanup);
    if (!curl) {
        answer.error = "Cannot start a web request";
        return answer;
    }
    Transfer transfer;
    transfer.cancelled = &cancelled;
    char message[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    api.setopt(c, CURLOPT_URL, url.c_str());
    api.setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(c, CURLOPT_MAXREDIRS, 10L);
    api.setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    api.setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    api.setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending ends the read instead of holding it forever.
    api.setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    api.setopt(c, CURLOPT_WRITEFUNCTION, &Append);
    api.setopt(c, CURLOPT_WRITEDATA, &transfer);
    api.setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    api.setopt(c, CURLOPT_XFERINFODATA, &transfer);
    api.setopt(c, CURLOPT_NOPROGRESS, 0L);
    api.setopt(c, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = api.perform(c);
    if (code != CURLE_OK) {
        answer.error = message[0] != '\0' ? std::string(message) : api.strerror(code);
        return answer;
    }
    long status = 0;
    api.getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        answer.result = platform::RequestResult::ProtocolError;
        answer.error = "HTTP error " + std::to_string(status);
        return answer;
    }
    answer.result = platform::RequestResult::Success;
    answer.body = std::move(transfer.body);
    return answer;
}

}  // namespace host
