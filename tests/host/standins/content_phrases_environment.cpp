// The stand-ins of every test in this binary speak the shipped content's
// phrases, as the app hands them at start.
#include <gtest/gtest.h>

#include "host/standins/phrases.h"

namespace {

class ContentPhrases : public testing::Environment {
public:
    void SetUp() override {
        standins::Phrasebook book;
        const auto err = standins::ReadPhrasesFile(
            std::filesystem::path(CATALOGUE_CONTENT) / standins::kPhrasesFile, book);
        ASSERT_FALSE(err) << *err;
        standins::UsePhrasebook(std::move(book));
    }
};

[[maybe_unused]] testing::Environment* const kContentPhrases =
    testing::AddGlobalTestEnvironment(new ContentPhrases);

}  // namespace
