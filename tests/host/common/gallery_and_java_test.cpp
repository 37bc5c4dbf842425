#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/common/desktop_java.h"
#include "host/common/folder_gallery.h"
#include "support/temp_folder.h"

using testsupport::TempFolder;

namespace {

using testing::ElementsAre;

TEST(DesktopJava, MapsTheContentOpenerOntoTheDesktopOpener) {
    std::vector<std::string> opened;
    host::DesktopJava java("com.example.plugins.ContentOpener",
                           [&](const std::string& p) { opened.push_back(p); }, {});

    const platform::JavaRef opener = java.FindClass("com.example.plugins.ContentOpener");
    const platform::JavaRef player = java.FindClass(platform::kPlayerClass);
    const platform::JavaRef activity = java.GetStaticObjectField(player, platform::kActivityField);
    java.Release(player);
    java.CallStatic(opener, "OpenContent", {activity, std::string("/data/a b.mcpack")});

    EXPECT_THAT(opened, ElementsAre("/data/a b.mcpack"));
    EXPECT_EQ(java.liveHandles(), 2U);
}

TEST(DesktopJava, RaisesForWhatTheDesktopDoesNotHave) {
    host::DesktopJava java("com.example.plugins.ContentOpener", [](const std::string&) {}, {});
    const platform::JavaRef opener = java.FindClass("com.example.plugins.ContentOpener");

    EXPECT_THROW(java.FindClass("com.example.plugins.Other"), platform::JavaError);
    EXPECT_THROW(java.CallStatic(opener, "OpenContent", {std::string("/x")}), platform::JavaError);
    EXPECT_THROW(java.CallStatic(opener, "Close", {}), platform::JavaError);
    EXPECT_THROW(java.GetStaticObjectField(opener, "currentActivity"), platform::JavaError);
    EXPECT_THROW(java.Call(platform::JavaRef{999}, "startActivity", {}), platform::JavaError);
}

TEST(DesktopJava, TurnsAFailedOpenerIntoAJavaError) {
    host::DesktopJava java("com.example.plugins.ContentOpener",
                           [](const std::string&) { throw std::runtime_error("no xdg-open"); }, {});
    const platform::JavaRef opener = java.FindClass("com.example.plugins.ContentOpener");
    const platform::JavaRef player = java.FindClass(platform::kPlayerClass);
    const platform::JavaRef activity = java.GetStaticObjectField(player, platform::kActivityField);

    EXPECT_THROW(java.CallStatic(opener, "OpenContent", {activity, std::string("/x")}),
                 platform::JavaError);
}

TEST(DesktopJava, OpensTheShareChooserForASendIntent) {
    std::vector<std::string> shared;
    host::DesktopJava java(
        "c.O", [](const std::string&) {},
        [&](std::string_view title, std::string_view mimeType, std::string_view text) {
            shared.push_back(std::string(title) + "|" + std::string(mimeType) + "|" +
                             std::string(text));
        });

    const platform::JavaRef intentClass = java.FindClass("android.content.Intent");
    const platform::JavaRef intent = java.NewObject(intentClass, {});
    java.Call(intent, "setAction", {java.GetStaticStringField(intentClass, "ACTION_SEND")});
    java.Call(intent, "putExtra",
              {java.GetStaticStringField(intentClass, "EXTRA_TEXT"),
               std::string("market://details?id=org.example")});
    java.Call(intent, "setType", {std::string("text/plain")});
    const platform::JavaRef player = java.FindClass(platform::kPlayerClass);
    const platform::JavaRef activity = java.GetStaticObjectField(player, platform::kActivityField);
    const platform::JavaRef chooserIntent =
        java.CallStaticObject(intentClass, "createChooser", {intent, std::string("Share")});
    java.Call(activity, "startActivity", {chooserIntent});

    EXPECT_THAT(shared, ElementsAre("Share|text/plain|market://details?id=org.example"));
}

TEST(FolderGallery, SavesIntoTheAlbumReplacingAPictureOfTheSameName) {
    TempFolder pictures;
    host::FolderGallery gallery(pictures.path());
    std::vector<bool> outcomes;
    const auto record = [&](bool saved) { outcomes.push_back(saved); };

    EXPECT_EQ(
        gallery.SavePicture(platform::BytesContent("one"), "Skins Minecraft", "с (1).png", record),
        platform::GalleryAccess::Granted);
    gallery.SavePicture(platform::BytesContent("two"), "Skins Minecraft", "с (1).png", record);
    EXPECT_TRUE(outcomes.empty());
    gallery.Deliver(platform::NoEngine(), 0);

    EXPECT_THAT(outcomes, ElementsAre(true, true));
    EXPECT_EQ(pictures.Read("Skins Minecraft/с (1).png"), "two");
}

TEST(FolderGallery, ReportsAFailedSaveAndWritesNothingOutsideTheAlbum) {
    TempFolder pictures;
    host::FolderGallery gallery(pictures.path());
    std::vector<bool> outcomes;
    const auto record = [&](bool saved) { outcomes.push_back(saved); };

    gallery.SavePicture(platform::BytesContent("x"), "Skins Minecraft", "../escape.png", record);
    gallery.SavePicture(platform::BytesContent("x"), "..", "escape.png", record);
    gallery.SavePicture(platform::BytesContent("x"), "Skins Minecraft", "", record);
    gallery.Deliver(platform::NoEngine(), 0);

    EXPECT_THAT(outcomes, ElementsAre(false, false, false));
    EXPECT_TRUE(pictures.Names().empty());
}

TEST(FolderGallery, NamesTheAlbumFolderTheFileAndTheReasonOncePerFailedSave) {
    TempFolder pictures;
    pictures.Put("Skins Minecraft", "a file where the album folder should be");
    host::FolderGallery gallery(pictures.path());

    gallery.SavePicture(platform::BytesContent("x"), "Skins Minecraft", "skin1.png", {});
    gallery.SavePicture(platform::BytesContent("x"), "Other", "skin2.png", {});
    gallery.SavePicture(platform::BytesContent("x"), "Skins Minecraft", "skin3.png", {});
    const std::vector<std::string> lines = gallery.TakeErrors();

    EXPECT_THAT(lines, ElementsAre("SavePicture: \"skin1.png\" not saved in album folder " +
                                       pictures / "Skins Minecraft" + ": Not a directory",
                                   "SavePicture: \"skin3.png\" not saved in album folder " +
                                       pictures / "Skins Minecraft" + ": Not a directory"));
    EXPECT_TRUE(gallery.TakeErrors().empty());
}

}  // namespace
