/*
 * Checks how picture headers are judged from their bytes, without decoding any pixels. ReadHeader
 * only extracts the declared size or gives a reason, CheckHeader adds the limit of the picture's
 * use, CheckWhole also walks the chunks of a PNG, and CheckHeaderOfFile starts from a path. The
 * pictures are built in memory by the support helpers, mostly as bare headers, so a huge declared
 * size costs nothing to test.
 */
#include "contentrules/picture_limits.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "support/picture_bytes.h"
#include "support/temp_folder.h"

namespace {

using contentrules::PictureUse;

// The span only points into the string, which must outlive it. A temporary passed within one call
// is fine, as it lasts to the end of that full expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A row with a size must be read, and its fault is ignored; a row without one must be refused with
// a reason containing the fault.
struct HeaderCase {
    const char* what;
    std::string bytes;
    std::optional<contentrules::PictureSize> size;  // nothing: refused
    const char* fault;                              // part of the reason when refused
};

class ReadHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ReadHeader, GivesTheDeclaredSizeOrSaysWhy) {
    const HeaderCase& c = GetParam();

    const auto read = contentrules::ReadHeader(Bytes(c.bytes));

    if (c.size) {
        // Stops here when nothing was read, because the next lines dereference the header.
        ASSERT_TRUE(read.header.has_value()) << c.what << ": " << read.fault;
        EXPECT_EQ(read.header->size.width, c.size->width) << c.what;
        EXPECT_EQ(read.header->size.height, c.size->height) << c.what;
    } else {
        EXPECT_FALSE(read.header.has_value()) << c.what;
        EXPECT_NE(read.fault.find(c.fault), std::string::npos) << c.what << ": " << read.fault;
    }
}

// Works on its own copy, so the caller's bytes stay as they were. The offset must lie inside the
// string. Offset 12 in a PNG is the first letter of the first chunk's type, after 8 bytes of
// signature and 4 of length, so an 'X' there turns IHDR into XHDR.
std::string WithByte(std::string s, std::size_t at, char v) {
    s[at] = v;
    return s;
}

// The 50000 x 50000 picture is accepted because ReadHeader knows no limits; those come with
// CheckHeader. The PNG cut to 20 bytes ends after its width, before its height. 0x80000000 is one
// more than the largest width a PNG may declare. A JPEG segment's length counts its own two bytes,
// so 1 is impossible. Literals with zero bytes are given their length, or they would end at the
// first zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHeader,
    testing::Values(
        HeaderCase{"png", testsupport::PngHeaderOnly(64, 32), {{64, 32}}, ""},
        HeaderCase{"png bomb", testsupport::PngHeaderOnly(50000, 50000), {{50000, 50000}}, ""},
        HeaderCase{"jpeg", testsupport::JpegHeaderOnly(640, 480), {{640, 480}}, ""},
        HeaderCase{"empty", "", std::nullopt, "is empty"},
        HeaderCase{"gif", "GIF89a\x01\x00\x01\x00", std::nullopt, "not a PNG or JPEG"},
        HeaderCase{"png cut short", testsupport::PngHeaderOnly(8, 8).substr(0, 20), std::nullopt,
                   "cut short"},
        HeaderCase{"png zero width", testsupport::PngHeaderOnly(0, 8), std::nullopt,
                   "declares 0 x 8"},
        HeaderCase{"png width past 2^31", testsupport::PngHeaderOnly(0x80000000U, 8), std::nullopt,
                   "damaged PNG"},
        HeaderCase{"png bad colour type", testsupport::PngHeaderOnly(8, 8, 8, 5), std::nullopt,
                   "no known pixel format"},
        HeaderCase{"png bad depth", testsupport::PngHeaderOnly(8, 8, 3, 6), std::nullopt,
                   "no known pixel format"},
        HeaderCase{"png not IHDR first", WithByte(testsupport::PngHeaderOnly(8, 8), 12, 'X'),
                   std::nullopt, "does not begin with its header"},
        HeaderCase{"jpeg cut inside app0", testsupport::JpegHeaderOnly(8, 8).substr(0, 10),
                   std::nullopt, "cut short"},
        HeaderCase{"jpeg data before frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),
                   std::nullopt, "image data comes before"},
        HeaderCase{"jpeg zero height", testsupport::JpegHeaderOnly(8, 0), std::nullopt,
                   "declares 8 x 0"},
        HeaderCase{"jpeg segment length 1", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),
                   std::nullopt, "length is 1"}),
    [](const testing::TestParamInfo<HeaderCase>& tested) {
        // GoogleTest accepts only letters, digits and underscores here, so "png cut short" becomes
        // png_cut_short. The names must also be unique: two rows that differ only in punctuation
        // would clash.
        std::string name = tested.param.what;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for a negative char.
            ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        }
        return name;
    });

// Every prefix of a good header is refused cleanly, never read past.
TEST(ReadHeader, EveryPrefixOfAHeaderIsRefused) {
    for (const std::string& whole :
         {testsupport::PngHeaderOnly(16, 16), testsupport::JpegHeaderOnly(16, 16)}) {
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // A string of its own, so the bytes cut off do not lie behind the prefix where a
            // reader running too far would find them.
            const std::string prefix = whole.substr(0, n);
            const auto read = contentrules::ReadHeader(Bytes(prefix));
            // A PNG needs its whole header; a JPEG its frame header's size fields.
            if (read.header) {
                // A prefix may be accepted only if it lacks no more than the last 6 bytes; any
                // shorter one must be refused with a reason.
                EXPECT_GE(n, whole.size() - 6) << n;
            } else {
                EXPECT_FALSE(read.fault.empty()) << n;
            }
        }
    }
}

// The rows sit on both sides of a limit, such as 128 and 129 for a skin. Width and height are each
// held to it, not the area: 64 x 256 has as many pixels as 128 x 128 and is still refused, as is a
// background of 4097 x 1.
TEST(CheckHeader, HoldsEachUseToItsLimit) {
    const struct {
        PictureUse use;
        std::uint32_t width, height;
        bool refused;
    } cases[] = {
        {PictureUse::Skin, 128, 128, false},     {PictureUse::Skin, 129, 128, true},
        {PictureUse::Skin, 64, 256, true},       {PictureUse::Icon, 2048, 2048, false},
        {PictureUse::Icon, 2049, 16, true},      {PictureUse::Background, 4096, 4096, false},
        {PictureUse::Background, 4097, 1, true}, {PictureUse::Interface, 50000, 50000, true},
        {PictureUse::Texture, 1, 4097, true},    {PictureUse::Shot, 3840, 2160, false},
    };
    for (const auto& c : cases) {
        const auto fault =
            contentrules::CheckHeader(Bytes(testsupport::PngHeaderOnly(c.width, c.height)), c.use);

        EXPECT_EQ(fault.has_value(), c.refused)
            << c.width << " x " << c.height << " as " << contentrules::NameOf(c.use);
    }
}

TEST(CheckHeader, SaysTheDeclaredSizeAndTheLimit) {
    const auto fault = contentrules::CheckHeader(Bytes(testsupport::PngHeaderOnly(50000, 50000)),
                                                 PictureUse::Background);

    ASSERT_TRUE(fault.has_value());
    // Compared whole, since the message has to give both the declared size and the limit.
    EXPECT_EQ(*fault, "declares 50000 x 50000 pixels: a background is at most 4096 x 4096");
}

// A decoder trusts a chunk's length and reads on past the end of the file.
TEST(CheckWhole, RefusesAPngWhoseChunksAreNotAllInsideTheFile) {
    using testsupport::PngChunk;
    const std::string head = testsupport::PngHeaderOnly(4, 4);
    // Two bytes are no complete image stream, yet the row "whole" passes: the check follows the
    // chunks and does not unpack the data.
    const std::string data = PngChunk("IDAT", std::string("\x78\x01", 2));
    const std::string end = PngChunk("IEND", "");
    // Cutting the data chunk to 9 bytes leaves its length, its type and one of its two data bytes.
    // In the last row the chunks are sound and only the width of 5000 breaks the background's
    // limit of 4096, so CheckWhole must apply the limits too.
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;  // nullptr: sound
    } cases[] = {
        {"whole", head + data + end, nullptr},
        {"header alone", head, "stop before the closing one"},
        {"no image data", head + end, "holds no image data"},
        {"cut inside the data", head + data.substr(0, 9), "stop before the closing one"},
        {"data longer than the file", head + testsupport::Big32(1023410734) + "IDAT" + end,
         "declares 1023410734 bytes, past the end"},
        {"over its limit", testsupport::PngHeaderOnly(5000, 5) + data + end, "declares 5000 x 5"},
    };
    for (const auto& c : cases) {
        const auto fault = contentrules::CheckWhole(Bytes(c.bytes), PictureUse::Background);

        if (c.fault == nullptr) {
            // value_or keeps the message printable when there is no fault to show.
            EXPECT_EQ(fault, std::nullopt) << c.what << ": " << fault.value_or("");
        } else {
            ASSERT_TRUE(fault.has_value()) << c.what;
            EXPECT_NE(fault->find(c.fault), std::string::npos) << c.what << ": " << *fault;
        }
    }
}

TEST(CheckHeaderOfFile, RefusesWhatIsNoRegularFileWithoutReadingIt) {
    testsupport::TempFolder folder("limits");
    // A file of a few bytes that declares far more than the 2048 an icon may have: the declared
    // size counts, not the file's.
    folder.Put("bomb.png", testsupport::PngHeaderOnly(20000, 20000));
    folder.Put("fine.png", testsupport::PngHeaderOnly(20, 20));

    EXPECT_EQ(contentrules::CheckHeaderOfFile(folder.dir() / "fine.png", PictureUse::Icon),
              std::nullopt);
    EXPECT_NE(contentrules::CheckHeaderOfFile(folder.dir() / "bomb.png", PictureUse::Icon),
              std::nullopt);
    EXPECT_EQ(contentrules::CheckHeaderOfFile(folder.dir() / "gone.png", PictureUse::Icon),
              "is missing");
    // A folder exists, so it gets a different reason from the missing file above.
    EXPECT_EQ(contentrules::CheckHeaderOfFile(folder.dir(), PictureUse::Icon),
              "is not a regular file");
}

}  // namespace

// A PNG is read only with all 13 bytes of its header there: one short is cut short.
TEST(ReadHeader, APngHeaderIsReadOnlyWhole) {
    const std::string whole = testsupport::PngHeaderOnly(16, 16);
    // 29 bytes in all. What the helper writes after them is not needed to read the size.
    const std::size_t header = 8 + 8 + 13;  // signature, IHDR's length and type, its data
    ASSERT_GE(whole.size(), header);

    // These 28 bytes already hold width and height, at offsets 16 to 23, and must still be refused
    // for the one missing byte.
    const auto shortByOne = contentrules::ReadHeader(Bytes(whole.substr(0, header - 1)));
    const auto exact = contentrules::ReadHeader(Bytes(whole.substr(0, header)));

    EXPECT_FALSE(shortByOne.header.has_value());
    EXPECT_NE(shortByOne.fault.find("cut short"), std::string::npos) << shortByOne.fault;
    ASSERT_TRUE(exact.header.has_value()) << exact.fault;
    EXPECT_EQ(exact.header->size.width, 16);
}
