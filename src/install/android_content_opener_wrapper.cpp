#include "install/android_content_opener_wrapper.h"

#include <string>

#include "config/build_settings.h"
#include "platform/engine.h"
#include "platform/files.h"

platform::JavaRef AndroidContentOpenerWrapper::m_ajc;
platform::JavaRef AndroidContentOpenerWrapper::m_context;

void AndroidContentOpenerWrapper::OpenContent(std::string_view filePath) {
    if (filePath.empty() || !platform::files().Exists(filePath)) {
        platform::LogError("File does not exist at path or permission denied: " +
                           std::string(filePath));
        return;
    }
    const platform::JavaRef opener = AJC();
    const platform::JavaArgs args{Context(), std::string(filePath)};
    platform::java().CallStatic(opener, "OpenContent", args);
}

platform::JavaRef AndroidContentOpenerWrapper::AJC() {
    if (!m_ajc) {
        m_ajc = platform::java().FindClass(settings::kContentOpenerClass);
    }
    return m_ajc;
}

// The player class handle is only needed for the read; it goes whether the
// read worked or not, and a failed read leaves m_context empty for a retry.
platform::JavaRef AndroidContentOpenerWrapper::Context() {
    if (!m_context) {
        const platform::ScopedJavaRef player(platform::java().FindClass(platform::kPlayerClass));
        m_context = platform::java().GetStaticObjectField(player.get(), platform::kActivityField);
    }
    return m_context;
}
