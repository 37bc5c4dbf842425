#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/java.h"

// The one place the app calls the content opener, which opens a file with
// the app registered for its type. Both handles are fetched on first use and
// kept for the life of the process.
class AndroidContentOpenerWrapper {
public:
    // Hands `filePath` to the content opener, or logs an error line and does
    // nothing when no file is there. Bridge failures are raised to the caller.
    // `engine` is that of the calling script: its log, files and bridge.
    static void OpenContent(platform::EngineApi& engine, std::string_view filePath);

private:
    static platform::JavaRef AJC(platform::Java& java);
    static platform::JavaRef Context(platform::Java& java);

    static platform::JavaRef m_ajc;
    static platform::JavaRef m_context;
};
