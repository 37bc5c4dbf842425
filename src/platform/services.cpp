#include <stdexcept>

#include "platform/ads.h"
#include "platform/consent.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/java.h"

namespace platform {
namespace {

template <class T>
T& Installed(T* service, const char* what) {
    if (service == nullptr) {
        throw std::logic_error(what);
    }
    return *service;
}

Ads* g_ads = nullptr;
ConsentManager* g_consent = nullptr;
Files* g_files = nullptr;
Java* g_java = nullptr;
Gallery* g_gallery = nullptr;

}  // namespace

void SetAds(Ads* ads) {
    g_ads = ads;
}
Ads& ads() {
    return Installed(g_ads, "no advertising service installed");
}

void SetConsentManager(ConsentManager* manager) {
    g_consent = manager;
}
ConsentManager& consentManager() {
    return Installed(g_consent, "no consent service installed");
}

void SetFiles(Files* files) {
    g_files = files;
}
Files& files() {
    return Installed(g_files, "no file service installed");
}

void SetJava(Java* java) {
    g_java = java;
}
Java& java() {
    return Installed(g_java, "no Java bridge installed");
}

void SetGallery(Gallery* gallery) {
    g_gallery = gallery;
}
Gallery& gallery() {
    return Installed(g_gallery, "no gallery saver installed");
}

}  // namespace platform
