/*
 * Handles texture pictures for the texture viewer. It maps file-name extensions to image types,
 * reads a DDS file through the size gate and decodes its top level, and turns the result into an
 * opaque QImage for display. It also saves a picture in a chosen type by writing beside the target
 * before replacing it, and finds where a texture path lives on disk. Failures come back as message
 * texts built from the `MessageSource` rather than as exceptions.
 */
#include "viewer/windows/TextureImage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ogf/AsciiCase.h"
#include "ogf/ReplacingFile.h"
#include "textures/DdsDecode.h"
#include "textures/DdsFile.h"
#include "viewer/core/opening/TextureRefusalText.h"
#include "viewer/model/TextureLoading.h"
#include "viewer/windows/ImageFileWriter.h"

namespace kestrel {

std::optional<ImageType> ImageTypeForFileName(std::string_view fileName) {
    // Both separators are searched for so a Windows-style path also works; "C:\\tex\\Wall.PNG"
    // gives the name "Wall.PNG".
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view name =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // Only the last dot counts, so "a.b.tga" has the extension ".tga". Dots in folder names were
    // already cut off with the path, so "dir.v2/readme" has no extension.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string ext = ogf::ToLowerAscii(name.substr(dot));
    static constexpr std::pair<std::string_view, ImageType> kTypes[] = {
        {".bmp", ImageType::Bmp}, {".dds", ImageType::Dds}, {".jpg", ImageType::Jpg},
        {".pcx", ImageType::Pcx}, {".png", ImageType::Png}, {".pnm", ImageType::Pnm},
        {".psd", ImageType::Psd}, {".raw", ImageType::Raw}, {".sgi", ImageType::Sgi},
        {".tga", ImageType::Tga}, {".tif", ImageType::Tif},
    };
    for (const auto& [known, type] : kTypes) {
        if (ext == known) return type;
    }
    // Any unlisted extension falls back to DDS, including a bare trailing dot: "wall." yields the
    // extension ".", which matches nothing.
    return ImageType::Dds;
}

TexturePicture LoadTexturePicture(const std::string& path, const MessageSource& texts) {
    // The window shows the picture without GL, so only the gate's own cap applies.
    const GatedDds dds = ReadGatedDds(path, kDdsMaxSide);
    // Each failure returns an empty image together with a message naming the path. An unreadable
    // file, a gate refusal and a failed decode are told apart.
    if (!dds.readable) return {{}, texts(msg::kTextureNotRead, {path, "could not open file"})};
    if (!dds.check.accepted()) return {{}, TextureRefusalText(texts, path, *dds.check.refusal)};
    // Per the header, the two zeros select the top mip level of the first face.
    RgbaImage image = DecodeDdsLevel(dds.bytes, dds.check.image, 0, 0);
    if (image.empty()) return {{}, texts(msg::kTextureNotRead, {path, "could not decode"})};
    return {std::move(image), std::nullopt};
}

QImage OpaqueQImage(const RgbaImage& image) {
    if (image.empty()) return {};
    // RGBX8888 keeps the same byte order as the RGBA source, so rows copy straight across. The
    // fourth byte must be 255 for that format, which is why it is overwritten below.
    QImage out(int(image.width), int(image.height), QImage::Format_RGBX8888);
    const std::size_t rowBytes = std::size_t{image.width} * 4;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        unsigned char* line = out.scanLine(int(y));
        // The copy goes row by row into each scan line, following the QImage's own line layout
        // instead of assuming one contiguous block. For width 3, each row is 12 bytes and the
        // alpha bytes sit at offsets 3, 7 and 11.
        std::copy_n(image.pixels.data() + y * rowBytes, rowBytes, line);
        for (std::size_t x = 3; x < rowBytes; x += 4) line[x] = 255;  // shown opaque
    }
    return out;
}

std::optional<std::string> SaveImage(const RgbaImage& image, ImageType type,
                                     const std::string& path, const MessageSource& texts) {
    try {
        ogf::ReplacingFile file{std::filesystem::path(path)};
        // The image is written to the path the replacing file hands out, not to `path` itself. If
        // the writer reports a reason, the function returns before `Commit`, so an existing file
        // at `path` stays as it was.
        if (auto reason = WriteImageFile(image, unsigned(type), file.WriteByName().string())) {
            return texts(msg::kImageNotSaved, {path, *reason});
        }
        file.Commit();
    } catch (const ogf::OutputError& e) {
        return texts(msg::kImageNotSaved, {path, e.reason()});
    }
    return std::nullopt;
}

std::string TextureFileOnDisk(const std::string& path) {
    const std::string native = NativeSeparators(path);
    const std::string found = FindTextureFile(native);
    // An empty result from the lookup means no file was found, and the native-form path is
    // returned instead.
    return found.empty() ? native : found;
}

}  // namespace kestrel
