#include "host/desktop/desktop_services.h"

#include "platform/path_text.h"

namespace desktop {

DesktopServices::DesktopServices(platform::Services& table, const Setup& setup)
    : opener_(setup.wake),
      // A finished read wakes the window, whose sequence waits for it.
      files_(platform::Utf8Path(setup.packaged), platform::Utf8Path(setup.storage), setup.wake),
      gallery_(host::DesktopPicturesFolder()) {
    standins::ServiceSetup s;
    s.contentOpenerClass = setup.build.contentOpenerClass;
    s.settings = setup.settings;
    s.clock = setup.clock;
    s.storage = setup.storage;
    s.outputs.openFile = [this](const std::string& path) { opener_.OpenFile(path); };
    s.outputs.copyText = setup.copyText;
    s.privacyPolicyUrl = setup.build.privacyPolicyUrl;
    s.outputs.openAddress = [this](const std::string& address) { opener_.OpenAddress(address); };
    s.outputs.takeOpenErrors = [this] { return opener_.TakeErrors(); };
    s.files = &files_;
    s.gallery = &gallery_;
    s.galleryAnswers = &gallery_;
    set_ = std::make_unique<standins::ServiceSet>(table, std::move(s));
}

DesktopServices::~DesktopServices() = default;

}  // namespace desktop
