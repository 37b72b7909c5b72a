/*
 * Converts between packed RGB pictures and JPEG bytes held in memory, one row at a time. Both
 * directions install the same error trap before creating their libjpeg object, so a fatal library
 * error jumps back into the calling function, which destroys the object and returns an empty
 * result.
 */
#include "platform/linux/jpeg_codec.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace tolvane {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back out of it.
struct ErrorTrap {
    // Must stay the first member: libjpeg holds only a pointer to mgr, and JumpOut casts it back
    // to the whole ErrorTrap.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

// 33,554,432 pixels, so 8192 x 4096 just passes; at three bytes each that is 96 MiB of RGB.
constexpr unsigned long long kMaxPixels = 32ull << 20;

}  // namespace

std::string EncodeJpegBytes(const Picture& picture, int quality) {
    // Rows are read straight out of rgb, so its size must fit exactly: a 4 x 2 picture needs 24
    // bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return {};
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = JumpOut;
    trap.mgr.output_message = Quiet;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The direct call yields 0 and falls through; an error in a later libjpeg call arrives here a
    // second time with 1.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            &picture.rgb[static_cast<std::size_t>(info.next_scanline) * picture.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copy only after jpeg_finish_compress, which writes the last bytes and sets out and size. The
    // library allocated the buffer, but the caller has to free it.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

std::optional<Picture> DecodeJpegBytes(const std::string& bytes) {
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = JumpOut;
    trap.mgr.output_message = Quiet;
    // Declared before the jump point: a longjmp must not skip its construction.
    Picture picture;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Assets are small; a header that claims a giant picture is refused before any memory is taken.
    if (static_cast<unsigned long long>(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Must come between the header, which sets a default colour space, and the start of decoding.
    // It makes a grey JPEG fill three bytes per pixel too, as the buffer size below assumes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &picture.rgb[static_cast<std::size_t>(info.output_scanline) * picture.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

}  // namespace tolvane
