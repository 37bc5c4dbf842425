#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

namespace host {

struct HttpAnswer {
    platform::RequestResult result = platform::RequestResult::ConnectionError;
    std::string error;
    std::vector<std::byte> body;
};

// True for the addresses the web reader takes: http:// and https://.
bool IsWebAddress(std::string_view address);
// True for "scheme://..." of any scheme.
bool HasScheme(std::string_view address);

// Reads `url` with certificates verified, following redirects within http
// and https. Blocks; run it off the frame thread. Gives up soon after
// `cancelled` becomes true.
HttpAnswer HttpGet(const std::string& url, const std::atomic<bool>& cancelled);

}  // namespace host
