#pragma once

#include <string>

#include "config/build_settings.h"
#include "platform/registry.h"

// Demonstrates the hand-off with a downloaded file: a touch downloads the
// picture at downloadURL, stores it as "frogGIF.gif" and hands it to the
// content opener. No shipped scene holds it.
class OpenFileExample : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<OpenFileExample>& b);
    void Update() override;

    platform::Image quad;
    std::string downloadURL = std::string(settings::kDownloadUrl);

private:
    platform::Sequence DownloadFile();
};
