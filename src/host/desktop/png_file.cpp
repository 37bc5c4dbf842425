#include "host/desktop/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/path_text.h"

namespace desktop {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// PNG stores every number big-endian.
void PutWord(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

// Whether every pixel is opaque: then the file need not carry alpha at all.
bool Opaque(const ArgbPixels& pixels) {
    std::uint32_t all = 0xFF000000U;
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(pixels.data) +
                          static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        for (int x = 0; x < pixels.width; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            all &= v;
        }
        if ((all & 0xFF000000U) != 0xFF000000U) {
            return false;
        }
    }
    return true;
}

// One row as PNG wants it, R, G, B (and A) bytes from the renderer's ARGB
// words, filtered: a row that repeats the one above becomes zeros ("up"),
// any other is stored as differences from the pixel on its left ("sub").
// Both turn flat colour into runs of zeros, which compress fast and well.
// Returns true for a repeated row.
template <int Channels>
bool FilterRow(const std::uint8_t* src, const std::uint8_t* above, int width, std::uint8_t* out) {
    const auto words = static_cast<std::size_t>(width);
    if (above != nullptr && std::memcmp(src, above, words * 4) == 0) {
        out[0] = 2;
        std::memset(out + 1, 0, words * Channels);
        return true;
    }
    out[0] = 1;
    std::uint8_t* at = out + 1;
    std::uint32_t left = 0;
    for (std::size_t x = 0; x < words; ++x) {
        std::uint32_t v = 0;
        std::memcpy(&v, src + x * 4, 4);
        // v - left byte by byte, each byte modulo 256.
        const std::uint32_t d =
            ((v | 0x80808080U) - (left & 0x7F7F7F7FU)) ^ ((v ^ ~left) & 0x80808080U);
        at[0] = static_cast<std::uint8_t>(d >> 16);
        at[1] = static_cast<std::uint8_t>(d >> 8);
        at[2] = static_cast<std::uint8_t>(d);
        if constexpr (Channels == 4) {
            at[3] = static_cast<std::uint8_t>(d >> 24);
        }
        at += Channels;
        left = v;
    }
    return false;
}

// The zlib stream's checksum, kept here rather than by the compressor: a
// repeated row, all zeros after its filter byte, costs one step.
class Adler32 {
public:
    void Add(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const std::size_t k = std::min<std::size_t>(n, 5552);  // no overflow before the modulo
            for (std::size_t i = 0; i < k; ++i) {
                a_ += p[i];
                b_ += a_;
            }
            a_ %= kBase;
            b_ %= kBase;
            p += k;
            n -= k;
        }
    }
    void AddZeros(std::size_t n) { b_ = (b_ + (n % kBase) * a_) % kBase; }
    std::uint32_t value() const { return static_cast<std::uint32_t>((b_ << 16) | a_); }

private:
    static constexpr std::uint64_t kBase = 65521;
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
};

class ChunkWriter {
public:
    explicit ChunkWriter(std::FILE* f) : f_(f) {}

    void Write(const char (&type)[5], const std::uint8_t* data, std::size_t size) {
        std::uint8_t head[8];
        PutWord(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (size > 0) {
            crc = crc32(crc, data, static_cast<uInt>(size));
        }
        std::uint8_t tail[4];
        PutWord(tail, static_cast<std::uint32_t>(crc));
        ok_ = ok_ && std::fwrite(head, 1, 8, f_) == 8 &&
              (size == 0 || std::fwrite(data, 1, size, f_) == size) &&
              std::fwrite(tail, 1, 4, f_) == 4;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

}  // namespace

std::optional<std::string> WritePng(const std::filesystem::path& file, const ArgbPixels& pixels) {
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0) {
        return platform::Utf8Path(file) + ": nothing to write";
    }
    std::unique_ptr<std::FILE, FileCloser> f(platform::OpenStdioFile(file, "wb"));
    if (!f) {
        return platform::Utf8Path(file) + ": " + std::strerror(errno);
    }
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(kSignature, 1, sizeof kSignature, f.get()) == sizeof kSignature;
    ChunkWriter chunks(f.get());
    std::uint8_t header[13] = {};
    PutWord(header, static_cast<std::uint32_t>(pixels.width));
    PutWord(header + 4, static_cast<std::uint32_t>(pixels.height));
    const bool opaque = Opaque(pixels);
    header[8] = 8;               // bits per channel
    header[9] = opaque ? 2 : 6;  // RGB or RGBA
    chunks.Write("IHDR", header, sizeof header);

    // A raw deflate stream at the fastest level inside the zlib wrapping
    // written here. On filtered flat colour it still packs a 1080 x 1920
    // shot into a few hundred kilobytes.
    z_stream z{};
    ok = ok && deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    static const std::uint8_t kZlibHeader[2] = {0x78, 0x01};
    chunks.Write("IDAT", kZlibHeader, sizeof kZlibHeader);
    Adler32 adler;
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * (opaque ? 3 : 4);
    std::vector<std::uint8_t> filtered(rowBytes + 1);
    std::vector<std::uint8_t> out(1 << 18);
    const auto* base = static_cast<const std::uint8_t*>(pixels.data);
    for (int y = 0; ok && y < pixels.height; ++y) {
        const auto* src = base + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        const auto* above = y > 0 ? src - pixels.pitch : nullptr;
        const bool repeated = opaque ? FilterRow<3>(src, above, pixels.width, filtered.data())
                                     : FilterRow<4>(src, above, pixels.width, filtered.data());
        if (repeated) {
            adler.Add(filtered.data(), 1);
            adler.AddZeros(rowBytes);
        } else {
            adler.Add(filtered.data(), filtered.size());
        }
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(filtered.size());
        const bool last = y + 1 == pixels.height;
        for (;;) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (const std::size_t produced = out.size() - z.avail_out; produced > 0) {
                chunks.Write("IDAT", out.data(), produced);
            }
            if (last ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) {
                break;
            }
        }
        ok = ok && chunks.ok();
    }
    deflateEnd(&z);
    std::uint8_t trailer[4];
    PutWord(trailer, adler.value());
    chunks.Write("IDAT", trailer, sizeof trailer);
    chunks.Write("IEND", nullptr, 0);
    ok = ok && chunks.ok();
    const int writeError = errno;
    const bool closed = std::fclose(f.release()) == 0;
    if (!ok || !closed) {
        const int error = ok ? errno : writeError;
        std::error_code removeError;
        std::filesystem::remove(file, removeError);
        return platform::Utf8Path(file) + ": " +
               (error != 0 ? std::strerror(error) : "cannot be written");
    }
    return std::nullopt;
}

}  // namespace desktop
