#include "host/common/atomic_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "host/common/file_content.h"
#include "support/temp_folder.h"

using testsupport::TempFolder;

namespace {

using host::WriteFault;
using host::WriteStep;
using testing::ElementsAre;
using testing::HasSubstr;

std::unique_ptr<host::FileContent> FileBacked(const std::string& path) {
    host::OpenedFile f = host::OpenFileContent(path);
    EXPECT_TRUE(f.content) << f.error;
    return std::move(f.content);
}

TEST(AtomicWrite, CreatesAndReplacesWholeFiles) {
    TempFolder dir;

    host::WriteFileAtomically(dir / "a.mcpack", platform::BytesContent("first version, long"));
    host::WriteFileAtomically(dir / "a.mcpack", platform::BytesContent("second"));

    EXPECT_EQ(dir.Read("a.mcpack"), "second");
    EXPECT_THAT(dir.Names(), ElementsAre("a.mcpack"));
}

TEST(AtomicWrite, CopiesFileBackedContentWithBlanksAndCyrillicInNames) {
    TempFolder from;
    TempFolder to;
    from.Put("2PlayerRevive ADDON.mcaddon", std::string(3 << 20, 'x') + "end");
    from.Put("с (1).png", "");

    host::WriteFileAtomically(to / "2PlayerRevive ADDON.mcaddon",
                              *FileBacked(from / "2PlayerRevive ADDON.mcaddon"));
    host::WriteFileAtomically(to / "с (1).png", *FileBacked(from / "с (1).png"));

    EXPECT_EQ(to.Read("2PlayerRevive ADDON.mcaddon"), from.Read("2PlayerRevive ADDON.mcaddon"));
    EXPECT_EQ(to.Read("с (1).png"), "");
    EXPECT_THAT(to.Names(), ElementsAre("2PlayerRevive ADDON.mcaddon", "с (1).png"));
}

struct FaultCase {
    WriteStep step;
    int error;
    const char* text;
    bool replaced;  // the failure comes after the rename
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    const char* steps[] = {"create temp", "write",  "writeback",  "sync",
                           "close",       "rename", "sync folder"};
    *os << steps[static_cast<int>(c.step)] << ": " << c.text;
}

class AtomicWriteFault : public testing::TestWithParam<FaultCase> {};

TEST_P(AtomicWriteFault, RaisesAndLeavesNoTemporaryNorTornFile) {
    const FaultCase& c = GetParam();
    TempFolder dir;
    dir.Put("furn.mcpack", "old copy");
    const WriteFault fault{c.step, c.error};

    try {
        host::WriteFileAtomically(dir / "furn.mcpack", platform::BytesContent("new copy"), &fault);
        FAIL() << "no error raised";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Cannot write furn.mcpack: ") + c.text);
    }

    EXPECT_THAT(dir.Names(), ElementsAre("furn.mcpack"));
    EXPECT_EQ(dir.Read("furn.mcpack"), c.replaced ? "new copy" : "old copy");
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, AtomicWriteFault,
    testing::Values(FaultCase{WriteStep::CreateTemp, EACCES, "Permission denied", false},
                    FaultCase{WriteStep::CreateTemp, ENOSPC, "No space left on device", false},
                    FaultCase{WriteStep::Write, ENOSPC, "No space left on device", false},
                    FaultCase{WriteStep::Sync, EIO, "Input/output error", false},
                    FaultCase{WriteStep::Close, EIO, "Input/output error", false},
                    FaultCase{WriteStep::Rename, EACCES, "Permission denied", false},
                    FaultCase{WriteStep::SyncFolder, EIO, "Input/output error", true}));

// Large files go out in slices written back early, from a file and from
// memory: every byte arrives, at sizes around the slices' edges.
TEST(AtomicWrite, WritesLargeFilesWhole) {
    TempFolder from;
    TempFolder to;
    for (const std::size_t size : {(8U << 20U) - 1, 8U << 20U, (40U << 20U) + 3}) {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = static_cast<char>((i * 7919U) >> 13U);
        }
        from.Put("big.mcaddon", data);

        host::WriteFileAtomically(to / "copied.mcaddon", *FileBacked(from / "big.mcaddon"));
        host::WriteFileAtomically(to / "written.mcaddon", platform::BytesContent(data));

        EXPECT_TRUE(to.Read("copied.mcaddon") == data) << size;
        EXPECT_TRUE(to.Read("written.mcaddon") == data) << size;
    }
    EXPECT_THAT(to.Names(), ElementsAre("copied.mcaddon", "written.mcaddon"));
}

// A writeback that fails must fail the write: the fsync after it would not
// hear of that error again.
TEST(AtomicWrite, AFailedEarlyWritebackFailsTheWrite) {
    TempFolder from;
    TempFolder dir;
    from.Put("big.mcaddon", std::string(20U << 20U, 'n'));
    dir.Put("big.mcaddon", "old copy");
    const WriteFault fault{WriteStep::Writeback, EIO};

    for (const bool fromFile : {true, false}) {
        try {
            if (fromFile) {
                host::WriteFileAtomically(dir / "big.mcaddon", *FileBacked(from / "big.mcaddon"),
                                          &fault);
            } else {
                host::WriteFileAtomically(dir / "big.mcaddon",
                                          platform::BytesContent(std::string(20U << 20U, 'n')),
                                          &fault);
            }
            FAIL() << "no error raised";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write big.mcaddon: Input/output error");
        }
        EXPECT_THAT(dir.Names(), ElementsAre("big.mcaddon"));
        EXPECT_EQ(dir.Read("big.mcaddon"), "old copy");
    }
}

TEST(AtomicWrite, FailsCleanlyWhenTheFolderIsMissing) {
    TempFolder dir;

    EXPECT_THROW(host::WriteFileAtomically(dir / "gone/a.mcpack", platform::BytesContent("x")),
                 platform::FileError);

    EXPECT_TRUE(dir.Names().empty());
}

TEST(AtomicWrite, FailsCleanlyWhenAFolderHasTheName) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "a.mcpack");
    dir.Put("a.mcpack/inside", "kept");

    EXPECT_THROW(host::WriteFileAtomically(dir / "a.mcpack", platform::BytesContent("x")),
                 platform::FileError);

    EXPECT_THAT(dir.Names(), ElementsAre("a.mcpack"));
    EXPECT_EQ(dir.Read("a.mcpack/inside"), "kept");
}

TEST(AtomicWrite, RefusesAPathWithoutAFileName) {
    TempFolder dir;

    EXPECT_THROW(host::WriteFileAtomically("", platform::BytesContent("x")), platform::FileError);
    EXPECT_THROW(host::WriteFileAtomically(dir.path() + "/", platform::BytesContent("x")),
                 platform::FileError);
}

TEST(FileExists, AnswersForRegularFilesOnly) {
    TempFolder dir;
    dir.Put("a b.mcpack", "x");
    std::filesystem::create_directory(dir / "folder");

    EXPECT_TRUE(host::FileExists(dir / "a b.mcpack"));
    EXPECT_FALSE(host::FileExists(dir / "missing"));
    EXPECT_FALSE(host::FileExists(dir / "folder"));
    EXPECT_FALSE(host::FileExists(""));
}

TEST(FileContent, ReadsItsBytesOnlyWhenAsked) {
    TempFolder dir;
    dir.Put("a", "bytes");
    auto content = FileBacked(dir / "a");

    std::filesystem::remove(dir / "a");

    ASSERT_EQ(content->size(), 5U);
    const auto bytes = content->bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "bytes");
}

}  // namespace
