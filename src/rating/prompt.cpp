#include "rating/prompt.h"

#include "platform/engine.h"

std::string StorePageAddress(std::string_view packageId) {
    return "market://details?id=" + std::string(packageId);
}

void Rat::Describe(platform::ClassBuilder<Rat>& b) {
    b.Field("rat", &Rat::rat);
}

void Rat::Start() {
    rat.SetActive(true);
}

void CloseRat::Describe(platform::ClassBuilder<CloseRat>& b) {
    b.Field("rat", &CloseRat::rat)
        .Field("grey", &CloseRat::grey)
        .Handler("CloseRate", &CloseRat::CloseRate)
        .Handler("Open", &CloseRat::Open);
}

void CloseRat::CloseRate() {
    rat.SetActive(false);
    grey.SetActive(false);
}

// The prompt stays as it is behind the store; a missing store app is the
// system's business.
void CloseRat::Open() {
    engine().OpenURL(StorePageAddress(engine().packageIdentifier()));
}

void CloseRatImage::Describe(platform::ClassBuilder<CloseRatImage>& b) {
    b.Field("rat", &CloseRatImage::rat)
        .Handler("CloseRate", &CloseRatImage::CloseRate)
        .Handler("Open", &CloseRatImage::Open);
}

void CloseRatImage::CloseRate() {
    rat.SetActive(false);
}

void CloseRatImage::Open() {
    engine().OpenURL(StorePageAddress(engine().packageIdentifier()));
}
