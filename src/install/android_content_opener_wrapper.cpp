#include "install/android_content_opener_wrapper.h"

#include <string>

#include "config/build_settings.h"
#include "platform/files.h"
#include "platform/services.h"

platform::JavaRef AndroidContentOpenerWrapper::m_ajc;
platform::JavaRef AndroidContentOpenerWrapper::m_context;

void AndroidContentOpenerWrapper::OpenContent(platform::EngineApi& engine,
                                              std::string_view filePath) {
    if (filePath.empty() || !engine.services().files().Exists(filePath)) {
        engine.LogError("File does not exist at path or permission denied: " +
                        std::string(filePath));
        return;
    }
    platform::Java& java = engine.services().java();
    const platform::JavaRef opener = AJC(java);
    const platform::JavaArgs args{Context(java), std::string(filePath)};
    java.CallStatic(opener, "OpenContent", args);
}

platform::JavaRef AndroidContentOpenerWrapper::AJC(platform::Java& java) {
    if (!m_ajc) {
        m_ajc = java.FindClass(settings::kContentOpenerClass);
    }
    return m_ajc;
}

// The player class handle is only needed for the read; it goes whether the
// read worked or not, and a failed read leaves m_context empty for a retry.
platform::JavaRef AndroidContentOpenerWrapper::Context(platform::Java& java) {
    if (!m_context) {
        const platform::ScopedJavaRef player(java, java.FindClass(platform::kPlayerClass));
        m_context = java.GetStaticObjectField(player.get(), platform::kActivityField);
    }
    return m_context;
}
