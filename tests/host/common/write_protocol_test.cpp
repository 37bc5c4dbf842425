// The atomic write's calls to the system, seen in the order they are made:
// the test binary puts its own fsync, rename and mkdir in front of the C
// library's, noting each call while a test listens and passing it on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host/common/atomic_write.h"
#include "host/common/file_content.h"
#include "support/temp_folder.h"

namespace {

std::mutex g_lock;
std::vector<std::string>* g_calls = nullptr;  // listening while set

template <class Fn>
Fn Real(const char* name) {
    void* f = ::dlsym(RTLD_NEXT, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof f);
    std::memcpy(&fn, &f, sizeof fn);
    return fn;
}

std::string PathOf(int fd) {
    std::array<char, 4096> buffer{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    return n < 0 ? "fd " + std::to_string(fd)
                 : std::string(buffer.data(), static_cast<std::size_t>(n));
}

void Note(const std::string& call) {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_calls != nullptr) {
        g_calls->push_back(call);
    }
}

// Listens to the calls for the life of the object.
class Calls {
public:
    Calls() {
        const std::lock_guard<std::mutex> hold(g_lock);
        g_calls = &calls_;
    }
    ~Calls() {
        const std::lock_guard<std::mutex> hold(g_lock);
        g_calls = nullptr;
    }
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;
    std::vector<std::string> Take() {
        const std::lock_guard<std::mutex> hold(g_lock);
        return std::move(calls_);
    }

private:
    std::vector<std::string> calls_;
};

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    Note("fsync " + PathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    Note(std::string("rename ") + from + " " + to);
    return real(from, to);
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
    Note(std::string("mkdir ") + path);
    return real(path, mode);
}

namespace {

using testsupport::TempFolder;

std::string Real(const TempFolder& dir) {
    return std::filesystem::canonical(dir.path()).string();
}

// Bytes and a file the kernel copies: the file's data reaches the disk
// before its name, and the folder's new entry after it.
TEST(WriteProtocol, DataIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file-backed" : "bytes");
        TempFolder dir;
        TempFolder source;
        source.Put("src.mcpack", "the add-on's bytes");
        const std::string folder = Real(dir);
        std::unique_ptr<platform::Content> content;
        if (fromFile) {
            content = std::move(host::OpenFileContent(source / "src.mcpack").content);
        } else {
            content = std::make_unique<platform::BytesContent>("the add-on's bytes");
        }
        std::vector<std::string> seen;

        {
            Calls calls;
            host::WriteFileAtomically(folder + "/a.mcpack", *content);
            seen = calls.Take();
        }

        ASSERT_EQ(seen.size(), 3U) << testing::PrintToString(seen);
        const std::string temp = seen[0].substr(std::strlen("fsync "));
        EXPECT_EQ(seen[0].rfind("fsync " + folder + "/.a.mcpack.tmp-", 0), 0U) << seen[0];
        EXPECT_EQ(seen[1], "rename " + temp + " " + folder + "/a.mcpack");
        EXPECT_EQ(seen[2], "fsync " + folder);
        EXPECT_EQ(dir.Read("a.mcpack"), "the add-on's bytes");
    }
}

// Each folder made has its entry synced in its parent before the next one
// is made inside it.
TEST(WriteProtocol, EachNewFoldersEntryIsSyncedInItsParent) {
    TempFolder dir;
    const std::string root = Real(dir);
    std::vector<std::string> seen;

    {
        Calls calls;
        host::MakeFolders(root + "/skins/saved");
        seen = calls.Take();
    }

    EXPECT_EQ(seen, (std::vector<std::string>{"mkdir " + root + "/skins", "fsync " + root,
                                              "mkdir " + root + "/skins/saved",
                                              "fsync " + root + "/skins"}));
}

// A write that fails before its rename has synced nothing it would leave
// behind, and renames nothing.
TEST(WriteProtocol, AFailedSyncRenamesNothing) {
    TempFolder dir;
    const std::string folder = Real(dir);
    const host::WriteFault fault{host::WriteStep::Sync, EIO};
    std::vector<std::string> seen;

    {
        Calls calls;
        EXPECT_THROW(
            host::WriteFileAtomically(folder + "/a.mcpack", platform::BytesContent("x"), &fault),
            platform::FileError);
        seen = calls.Take();
    }

    EXPECT_TRUE(seen.empty()) << testing::PrintToString(seen);
}

}  // namespace
