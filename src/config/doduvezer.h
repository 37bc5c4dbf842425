#pragma once

#include <string_view>

// The configuration record: every per-build value, filled at build time from
// the content folder's catalogue.json and the build settings, constant at run
// time. Fields in declaration order.
struct doduvezer {
    static const std::string_view ButtonColor;
    static const std::string_view TitleColor;
    static const std::string_view LoadingBarColor;
    static const std::string_view LoadingBack;
    static const std::string_view ModName1;
    static const std::string_view ModName2;
    static const std::string_view ModName3;
    static const std::string_view ModName4;
    static const bool TESTADS;
    static const std::string_view ModName1EN;
    static const std::string_view ModName1RU;
    static const std::string_view ModName1ESP;
    static const std::string_view ModName1POR;
    static const std::string_view ModName1ARA;
    static const std::string_view ModName2EN;
    static const std::string_view ModName2RU;
    static const std::string_view ModName2ESP;
    static const std::string_view ModName2POR;
    static const std::string_view ModName2ARA;
    static const std::string_view ModName3EN;
    static const std::string_view ModName3RU;
    static const std::string_view ModName3ESP;
    static const std::string_view ModName3POR;
    static const std::string_view ModName3ARA;
    static const std::string_view ModName4EN;
    static const std::string_view ModName4RU;
    static const std::string_view ModName4ESP;
    static const std::string_view ModName4POR;
    static const std::string_view ModName4ARA;
    static const std::string_view AboutModeEN1;
    static const std::string_view AboutModeRU1;
    static const std::string_view AboutModeSpanish1;
    static const std::string_view AboutModePortuguese1;
    static const std::string_view AboutModeArabic1;
    static const std::string_view AboutModeEN2;
    static const std::string_view AboutModeRU2;
    static const std::string_view AboutModeSpanish2;
    static const std::string_view AboutModePortuguese2;
    static const std::string_view AboutModeArabic2;
    static const std::string_view AboutModeEN3;
    static const std::string_view AboutModeRU3;
    static const std::string_view AboutModeSpanish3;
    static const std::string_view AboutModePortuguese3;
    static const std::string_view AboutModeArabic3;
    static const std::string_view AboutModeEN4;
    static const std::string_view AboutModeRU4;
    static const std::string_view AboutModeSpanish4;
    static const std::string_view AboutModePortuguese4;
    static const std::string_view AboutModeArabic4;
    static const std::string_view privacyPolicyURL;  // build setting
    static const std::string_view ironsourse;        // build setting; a secret, never logged
    static const std::string_view FileName1;
    static const std::string_view FileName2;
    static const std::string_view FileName3;
    static const std::string_view FileName4;
    static const std::string_view Skin1;
    static const std::string_view Skin2;
    static const std::string_view Skin3;
    static const std::string_view Skin4;
    static const std::string_view Skin5;
    static const std::string_view Skin6;
};
