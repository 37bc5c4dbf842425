// What the POSIX-only tests hold, in the forms Windows has: a file another
// process holds open, a sharing violation, a folder held by a live run, the
// shell that has no program for a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/common/atomic_write.h"
#include "host/common/file_content.h"
#include "host/common/folder_lock.h"
#include "host/common/opener.h"
#include "host/common/temp_names.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "support/temp_folder.h"

namespace {

using platform::PathFromUtf8;
using platform::Utf8Path;

// A handle as another program would hold it: reading, sharing what `shares` says.
class Held {
public:
    // Opens the existing file for reading and keeps the handle until the object dies. `shares` is
    // what other openers may do meanwhile: with FILE_SHARE_READ alone, a second open that asks to
    // write or delete ends in a sharing violation. A failed open throws nothing, so each test
    // asserts valid() before relying on the hold.
    Held(const std::filesystem::path& file, DWORD shares)
        : h_(::CreateFileW(file.c_str(), GENERIC_READ, shares, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~Held() {
        if (h_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h_);
        }
    }
    // A copy would close the same handle a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// The name's bytes outside ASCII are written as escapes, so the test does not depend on the
// encoding the compiler takes the source to be in. The same bytes are expected back in the error
// message.
std::string Utf8Name() {
    return "\xd0\xa1\xd0\xba\xd0\xb8\xd0\xbd \xd8\xb3\xd9\x83\xd9\x86.mcpack";
}

// Windows replaces no file that another program holds open, even one opened
// to share its removal: the write fails, says why, and leaves the old file
// whole and no temporary behind. Once the other program lets go it succeeds.
TEST(WindowsWrite, AFileAnotherProgramHoldsOpenStaysWholeAndTheWriteSaysWhy) {
    testsupport::TempFolder folder("win-write");
    const std::string file = Utf8Path(folder.dir() / PathFromUtf8(Utf8Name()));
    host::WriteFileAtomically(file, platform::BytesContent("old"));

    // Both ends of the range: a holder that shares reading alone, and one that shares all three
    // rights. Each value is spelled as a DWORD because the braced list needs one common type for
    // the loop to deduce.
    for (const DWORD shares :
         {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        // Lives for one round, so its handle is closed before the next round opens its own, and
        // none is left by the last write of the test.
        const Held reader(PathFromUtf8(file), shares);
        ASSERT_TRUE(reader.valid());
        try {
            host::WriteFileAtomically(file, platform::BytesContent("lost"));
            ADD_FAILURE() << "replaced a file held open, shares " << shares;
        } catch (const platform::FileError& e) {
            // The message carries the file's name without its folder, though the write was given
            // the full path.
            EXPECT_EQ(std::string(e.what()), "Cannot write " + Utf8Name() + ": Permission denied");
        }
    }
    std::string text;
    // The read's result tests false when it worked and otherwise holds the reason, hence
    // ASSERT_FALSE for a success.
    ASSERT_FALSE(platform::ReadRegularFile(PathFromUtf8(file), 100, text));
    EXPECT_EQ(text, "old");
    // One entry is the file itself; a temporary left by either failed write would make it two or
    // more.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.dir())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    host::WriteFileAtomically(file, platform::BytesContent("new"));
    ASSERT_FALSE(platform::ReadRegularFile(PathFromUtf8(file), 100, text));
    EXPECT_EQ(text, "new");
}

TEST(WindowsSweep, TakesADeadWritersTemporaryUnlessSomeoneHoldsItOpen) {
    testsupport::TempFolder folder("win-sweep");
    // A process id no process has: above what Windows hands out.
    const auto temp = folder.dir() / host::TempName("furn.mcpack", 0x7ffffff0);
    folder.Put(Utf8Path(temp.filename()), "half");

    {
        // This holder shares even deletion, so the share mode alone would not stop the sweep from
        // removing the file.
        const Held open(temp, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(open.valid());
        EXPECT_EQ(host::SweepTemporaries(folder.path()), 0);
    }
    // Also shows that the first sweep left the file in place: had it gone then, there would be
    // nothing to count now.
    EXPECT_EQ(host::SweepTemporaries(folder.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(WindowsFolderLock, AHeldFolderCannotBeTakenAndAFreeOneCanBeRemovedByItsTaker) {
    testsupport::TempFolder folder("win-lock");
    const auto run = folder.dir() / "run";
    std::filesystem::create_directory(run);
    folder.Put("run/file", "x");

    {
        const host::FolderLock holder = host::FolderLock::Hold(run);
        ASSERT_TRUE(holder.held());
        // The second attempt comes from the same process, so the lock has to shut out its own
        // process as well as others.
        EXPECT_FALSE(host::FolderLock::TryHold(run).held());
    }
    // Stays in scope to the end of the test, so the folder is removed while its lock is still
    // held.
    const host::FolderLock taken = host::FolderLock::TryHold(run);
    ASSERT_TRUE(taken.held());
    // With an error code remove_all reports a failure here instead of throwing past the
    // expectation.
    std::error_code ec;
    std::filesystem::remove_all(run, ec);
    EXPECT_FALSE(ec) << ec.message();
}

TEST(WindowsRegularFile, RefusesDevicesAndFoldersAndNamesAMissingFile) {
    testsupport::TempFolder folder("win-regular");
    std::string text;

    // NUL is the Windows null device: it can be opened by name like a file, yet it is not one.
    EXPECT_EQ(platform::ReadRegularFile("NUL", 100, text), "is not a regular file");
    EXPECT_EQ(platform::ReadRegularFile(folder.dir(), 100, text), "is a folder, not a file");
    EXPECT_EQ(platform::ReadRegularFile(folder.dir() / "none", 100, text),
              "cannot be read: No such file or directory");
    EXPECT_EQ(host::OpenFileContent(Utf8Path(folder.dir() / "none")).error,
              "Cannot open none: No such file or directory");
}

TEST(WindowsOpener, AFileNoProgramOpensComesBackAsAFailureOfThatFile) {
    testsupport::TempFolder folder("win-opener");
    const std::string file = Utf8Path(folder.dir() / "nothing-opens.catalogue-test-kind");
    folder.Put("nothing-opens.catalogue-test-kind", "x");
    host::Opener opener;

    opener.OpenFile(file);
    std::vector<host::Opener::Failure> failures;
    // The failure is not expected by the time OpenFile returns, so it is polled for: at most 200
    // waits of 50 ms, about ten seconds, ending with the first round that brings one.
    for (int i = 0; i < 200 && failures.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        failures = opener.TakeFailures();
    }

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, host::Opener::Kind::File);
    // Compared as normalised paths, not as text, so a difference in separators alone does not fail
    // the test.
    EXPECT_EQ(PathFromUtf8(failures[0].target), PathFromUtf8(file).lexically_normal());
}

TEST(WindowsOpener, RefusesWhatIsNoAddress) {
    host::Opener opener;

    opener.OpenAddress("C:\\Windows\\System32\\calc.exe");
    opener.OpenAddress("file:///C:/Windows/System32/calc.exe");

    // Taken without any wait: both refusals must be there as soon as OpenAddress returns.
    const auto failures = opener.TakeFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].kind, host::Opener::Kind::Address);
}

}  // namespace
