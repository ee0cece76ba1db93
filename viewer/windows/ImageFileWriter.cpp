/*
 * Writes an RGBA picture through DevIL. The function checks the pixel count, serialises all use of
 * the library's single current image behind one mutex, and starts the library once. It copies the
 * rows bottom-first into a new library image, saves it in the requested type, and returns the
 * library's error text on failure. Errors left pending before and after the call are drained, so a
 * stale error is not reported as this call's reason.
 */
#include "viewer/windows/ImageFileWriter.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace kestrel {
namespace {

std::string ErrorText(ILenum error) {
    const char* text = iluErrorString(error);
    return text != nullptr ? text : "unknown error";
}

void DrainErrors() {
    while (ilGetError() != IL_NO_ERROR) {
    }
}

}  // namespace

std::optional<std::string> WriteImageFile(const RgbaImage& image, unsigned type,
                                          const std::string& path) {
    // Four bytes per pixel. A 10 by 3 image has 40-byte rows and needs exactly 120 bytes, or the
    // call returns "empty image".
    const std::size_t rowBytes = std::size_t{image.width} * 4;
    if (image.empty() || image.pixels.size() != rowBytes * image.height) return "empty image";
    // The library keeps one current image for the whole program.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    // The static initialiser runs on the first call only: it starts IL and ILU and lets ilSave
    // replace an existing file.
    static const bool started = [] {
        ilInit();
        iluInit();
        ilEnable(IL_FILE_OVERWRITE);
        return true;
    }();
    (void)started;
    DrainErrors();

    // The library's images keep the bottom row first.
    std::vector<ILubyte> flipped(image.pixels.size());
    // Row y goes to row height-1-y. For height 3, row 0 lands at row 2 and row 2 at row 0.
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.data() + y * rowBytes, rowBytes,
                    flipped.data() + (image.height - 1 - y) * rowBytes);
    }
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    bool ok = ilTexImage(image.width, image.height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE,
                         flipped.data()) == IL_TRUE;
    ok = ok && ilSave(ILenum(type), path.c_str()) == IL_TRUE;
    std::optional<std::string> reason;
    // The reason is the first error queued after the failing ilTexImage or ilSave.
    if (!ok) reason = ErrorText(ilGetError());
    // The image is deleted and unbound on both the success and failure paths, so no library image
    // outlives the call.
    ilDeleteImages(1, &name);
    ilBindImage(0);
    DrainErrors();
    return reason;
}

}  // namespace kestrel
