/*
 * Encodes a QImage as JPEG with libjpeg into memory. EncodeJpeg converts the picture to 8-bit RGB,
 * and Compress feeds it to the encoder row by row into a buffer that libjpeg allocates. Fatal
 * encoder errors come back through setjmp and longjmp with their text, which EncodeJpeg turns into
 * ImageEncodeError after freeing the buffer.
 */
#include "viewer/viewport/JpegWriter.h"

#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs the standard C declarations before it.
#include <jpeglib.h>

namespace kestrel {

namespace {

// libjpeg reports fatal errors through error_exit, which would end the process by default; here
// it jumps back to the caller with the message.
struct ErrorManager {
    // The first member, so the jpeg_error_mgr pointer libjpeg hands to JumpBack can be cast back
    // to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the manager, then jumps to the setjmp in Compress, which returns
// false with that text.
extern "C" void JumpBack(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

// Only plain data lives in this function, so the jump back skips no destructor.
bool Compress(const unsigned char* rgb, int width, int height, int stride, int quality,
              unsigned char** out, unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.message[0] = '\0';
    // Nonzero only on arrival from JumpBack; that branch destroys the compressor and copies the
    // message out for the caller.
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the output buffer; out and outSize are left for the caller to
    // free, also when encoding fails part way.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Each scanline starts stride bytes after the previous one, so any padding at the end of
        // QImage rows is skipped; libjpeg only reads the row despite the const_cast.
        JSAMPROW row =
            const_cast<unsigned char*>(rgb + static_cast<long>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

QByteArray EncodeJpeg(const QImage& picture, int quality) {
    if (picture.isNull()) throw ImageEncodeError("There is no picture to encode.");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok =
        Compress(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()),
                 std::clamp(quality, 1, 100), &out, &outSize, message);
    QByteArray bytes;
    if (ok) bytes = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    // Freed on both paths, since libjpeg may have allocated the buffer before failing; freeing a
    // null pointer does nothing.
    std::free(out);
    if (!ok) throw ImageEncodeError(std::string("JPEG encoding failed: ") + message);
    return bytes;
}

}  // namespace kestrel
