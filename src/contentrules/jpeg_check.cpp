/*
 * Decodes a JPEG row by row and throws the pixels away, keeping only what libjpeg complains about.
 * Fail and Warn replace two of libjpeg's handlers and store the message in the Errors object
 * around its error manager. An error jumps back to JpegFault at once, while a warning lets
 * decoding go on and is looked at after the end.
 */
#include "contentrules/jpeg_check.h"

#include <csetjmp>
#include <cstdio>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace contentrules {
namespace {

struct Errors {
    // Must stay the first member: the handlers cast libjpeg's err pointer back to Errors.
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    std::string fault;
};

std::string MessageOf(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    return text;
}

[[noreturn]] void Fail(j_common_ptr info) {
    // libjpeg requires that error_exit does not return, hence the jump.
    auto* errors = reinterpret_cast<Errors*>(info->err);
    errors->fault = MessageOf(info);
    std::longjmp(errors->jump, 1);
}

void Warn(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    // Negative levels are warnings, the others trace messages. The first warning is kept.
    if (level < 0 && errors->fault.empty()) {
        errors->fault = MessageOf(info);
    }
}

}  // namespace

std::optional<std::string> JpegFault(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info{};
    Errors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Fail;
    errors.base.emit_message = Warn;
    // Nothing below holds memory of ours across the jump: the row is libjpeg's,
    // freed by jpeg_destroy_decompress.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return "is a damaged JPEG: " + errors.fault;
    }
    // Creating the decoder can fail too, so the jump target is set before it.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows, 1);
    }
    // This reads on to the end marker and can still warn, so the fault is tested afterwards.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!errors.fault.empty()) {
        return "is a damaged or cut-short JPEG: " + errors.fault;
    }
    return std::nullopt;
}

}  // namespace contentrules
