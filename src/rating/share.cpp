#include "rating/share.h"

#include "platform/java.h"
#include "rating/prompt.h"

void Share::Describe(platform::ClassBuilder<Share>& b) {
    b.Handler("OnShareClicked", &Share::OnShareClicked);
}

// Every handle is taken for this press and released when it ends, also when
// the bridge throws half-way (the engine logs the error).
void Share::OnShareClicked() {
    platform::Java& java = services().java();

    const platform::ScopedJavaRef intentClass(java, java.FindClass("android.content.Intent"));
    const platform::ScopedJavaRef player(java, java.FindClass(platform::kPlayerClass));
    const platform::ScopedJavaRef intent(java, java.NewObject(intentClass.get(), {}));

    const std::string action = java.GetStaticStringField(intentClass.get(), "ACTION_SEND");
    java.Call(intent.get(), "setAction", {action});
    const std::string extraText = java.GetStaticStringField(intentClass.get(), "EXTRA_TEXT");
    java.Call(intent.get(), "putExtra",
              {extraText, StorePageAddress(engine().packageIdentifier())});
    java.Call(intent.get(), "setType", {std::string("text/plain")});

    const platform::ScopedJavaRef activity(
        java, java.GetStaticObjectField(player.get(), platform::kActivityField));
    const platform::ScopedJavaRef chooser(
        java, java.CallStaticObject(intentClass.get(), "createChooser",
                                    {intent.get(), std::string("Share")}));
    java.Call(activity.get(), "startActivity", {chooser.get()});
}
