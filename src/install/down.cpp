#include "install/down.h"

#include "config/doduvezer.h"
#include "install/android_content_opener_wrapper.h"
#include "install/select_mod.h"
#include "platform/engine.h"
#include "platform/files.h"

void down::Describe(platform::ClassBuilder<down>& b) {
    b.Handler("OpenFile1", &down::OpenFile1)
        .Handler("OpenFile2", &down::OpenFile2)
        .Handler("OpenFile3", &down::OpenFile3);
}

void down::OpenFile1() {
    switch (SelectMod::MOD) {
        case 1: StartSequence(BeginDownloadingContent1()); break;
        case 2: StartSequence(BeginDownloadingContent2()); break;
        case 3: StartSequence(BeginDownloadingContent3()); break;
        case 4: StartSequence(BeginDownloadingContent4()); break;
        default: break;
    }
}

void down::OpenFile2() {
    StartSequence(BeginDownloadingContent2());
}

void down::OpenFile3() {
    StartSequence(BeginDownloadingContent3());
}

platform::Sequence down::BeginDownloadingContent1() {
    return BeginDownloadingContent(doduvezer::FileName1);
}
platform::Sequence down::BeginDownloadingContent2() {
    return BeginDownloadingContent(doduvezer::FileName2);
}
platform::Sequence down::BeginDownloadingContent3() {
    return BeginDownloadingContent(doduvezer::FileName3);
}
platform::Sequence down::BeginDownloadingContent4() {
    return BeginDownloadingContent(doduvezer::FileName4);
}

// The file name is both the packaged name and the stored copy's. The request
// is released when the sequence ends, however it ends; an error raised by the
// write or the hand-off goes to the engine's log after that.
platform::Sequence down::BeginDownloadingContent(std::string_view fileName) {
    platform::Files& files = services().files();
    const std::string source = platform::Join(files.packagedFolder(), fileName);
    const platform::FileRequest request = files.Get(source);
    co_await platform::WaitFor(request);
    if (request.failed()) {
        engine().Log(request.error());
        co_return;
    }
    const std::string destination = platform::Join(files.storageFolder(), fileName);
    files.WriteAllBytes(destination, request.content());
    LoadContent(destination);
}

void down::LoadContent(const std::string& path) {
    AndroidContentOpenerWrapper::OpenContent(engine(), path);
}
