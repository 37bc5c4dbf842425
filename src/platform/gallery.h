#pragma once

#include <functional>
#include <string_view>

#include "platform/files.h"

namespace platform {

enum class GalleryAccess { Granted, Denied };

// The photo gallery.
class Gallery {
public:
    virtual ~Gallery() = default;

    // Called once per save with whether the picture was written.
    using Completion = std::function<void(bool saved)>;

    // Saves `picture` into `album` under `fileName`, replacing a picture of
    // that name. Without permission nothing is saved and Denied comes back.
    // `done`, when given, is called once for every save, denied ones too, in
    // the engine's service-callback phase. The saver keeps no reference to
    // `picture` after it returns.
    virtual GalleryAccess SavePicture(const Content& picture, std::string_view album,
                                      std::string_view fileName, Completion done) = 0;
};

}  // namespace platform
