#include "host/common/temp_names.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>

namespace host {
namespace {

constexpr std::size_t kStemBytes = 200;
constexpr std::size_t kRandomDigits = 12;
constexpr std::string_view kTempMark = ".tmp-";

}  // namespace

std::string TempName(const std::string& name, long pid) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string stem = name.substr(0, std::min(name.size(), kStemBytes));
    const char* digits = "0123456789abcdef";
    std::string suffix;
    std::uint64_t r = random();
    for (std::size_t i = 0; i < kRandomDigits; ++i) {
        suffix += digits[r & 15U];
        r >>= 4U;
    }
    return "." + stem + std::string(kTempMark) + std::to_string(pid) + "-" + suffix;
}

long TempWriter(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') {
        return 0;
    }
    const auto dash = name.rfind('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != kRandomDigits) {
        return 0;
    }
    for (const char c : name.substr(dash + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return 0;
        }
    }
    const auto mark = name.rfind(kTempMark, dash);
    if (mark == std::string_view::npos || mark < 2 || mark - 1 > kStemBytes) {
        return 0;
    }
    const std::string_view pid =
        name.substr(mark + kTempMark.size(), dash - mark - kTempMark.size());
    long value = 0;
    auto [p, ec] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    if (ec != std::errc() || p != pid.data() + pid.size() || value <= 0 || pid.front() == '0') {
        return 0;
    }
    return value;
}

}  // namespace host
