#pragma once

#include <string_view>
#include <vector>

// Build settings (CMake cache variables CATALOGUE_*), compiled in. The keys
// are secrets: never write them to a log.
namespace settings {
extern const std::string_view kPackageIdentifier;
extern const std::string_view kContentOpenerClass;
extern const std::string_view kAnalyticsApiKey;
extern const std::string_view kDownloadUrl;
// The record fields catalogue.json holds (all but the two build settings).
extern const std::vector<std::string_view> kRecordFieldsInFile;
}  // namespace settings
