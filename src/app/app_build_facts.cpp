#include "app/app_build_facts.h"

#include <string>

#include "config/build_settings.h"
#include "config/display_language.h"
#include "config/doduvezer.h"
#include "platform/languages.h"

host::BuildFacts AppBuildFacts() {
    host::BuildFacts facts;
    facts.packageId = std::string(settings::kPackageIdentifier);
    facts.adAppKey = std::string(doduvezer::ironsourse);
    facts.analyticsApiKey = std::string(settings::kAnalyticsApiKey);
    facts.contentOpenerClass = std::string(settings::kContentOpenerClass);
    facts.privacyPolicyUrl = std::string(doduvezer::privacyPolicyURL);
    facts.displayLanguage = [](platform::SystemLanguage system) {
        return platform::RowOf(DisplayLanguageFor(system)).system;
    };
    return facts;
}
