#include "install/open_file_example.h"

#include "install/android_content_opener_wrapper.h"
#include "platform/engine.h"
#include "platform/files.h"

void OpenFileExample::Describe(platform::ClassBuilder<OpenFileExample>& b) {
    b.Field("quad", &OpenFileExample::quad);
}

void OpenFileExample::Update() {
    if (engine().pointerPressed()) {
        StartSequence(DownloadFile());
        quad.SetColor(platform::Color{0.0F, 1.0F, 0.0F, 1.0F});
    }
}

platform::Sequence OpenFileExample::DownloadFile() {
    const platform::FileRequest request = services().files().Get(downloadURL);
    co_await platform::WaitFor(request);
    if (request.failed()) {
        engine().Log(request.error());
        co_return;
    }
    const std::string path = platform::Join(services().files().storageFolder(), "frogGIF.gif");
    services().files().WriteAllBytes(path, request.content());
    AndroidContentOpenerWrapper::OpenContent(engine(), path);
}
