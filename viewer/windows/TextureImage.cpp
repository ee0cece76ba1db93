#include "viewer/windows/TextureImage.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "viewer/dds/DdsFile.h"
#include "viewer/model/TextureLoading.h"
#include "viewer/viewport/DevilDds.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Binds an image for the length of a scope and then gives DevIL's default image back to the
// model loader, which loads into it.
class Bound {
  public:
    explicit Bound(unsigned name) { ilBindImage(name); }
    ~Bound() { ilBindImage(0); }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
};

std::string ErrorText(ILenum error) {
    const char* text = iluErrorString(error);
    return text != nullptr ? text : "unknown error";
}

std::string DevilReason() {
    std::string reason = ErrorText(ilGetError());
    while (ilGetError() != IL_NO_ERROR) {
    }
    return reason;
}

// A name beside `target` that no file has.
fs::path SiblingName(const fs::path& target) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(random() % 1000000);
        std::error_code ec;
        if (!fs::exists(candidate, ec)) return candidate;
    }
    return target.string() + ".tmp";
}

}  // namespace

std::optional<ImageType> ImageTypeForFileName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view name =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    static constexpr std::pair<std::string_view, ImageType> kTypes[] = {
        {".bmp", ImageType::Bmp}, {".dds", ImageType::Dds}, {".jpg", ImageType::Jpg},
        {".pcx", ImageType::Pcx}, {".png", ImageType::Png}, {".pnm", ImageType::Pnm},
        {".psd", ImageType::Psd}, {".raw", ImageType::Raw}, {".sgi", ImageType::Sgi},
        {".tga", ImageType::Tga}, {".tif", ImageType::Tif},
    };
    for (const auto& [known, type] : kTypes) {
        if (ext == known) return type;
    }
    return ImageType::Dds;
}

DevilImage::DevilImage() {
    ILuint name = 0;
    ilGenImages(1, &name);
    name_ = name;
}

DevilImage::~DevilImage() {
    ILuint name = name_;
    ilDeleteImages(1, &name);
    ilBindImage(0);
}

std::optional<std::string> DevilImage::LoadDds(const std::string& path,
                                               const MessageSource& texts) {
    auto unreadable = [&](ILenum error) {
        return texts(msg::kTextureNotRead, {path, ErrorText(error)});
    };
    // The window shows the picture without GL, so only the gate's own cap applies.
    const GatedDds dds = ReadGatedDds(path, kDdsMaxSide);
    if (!dds.readable) return unreadable(IL_COULD_NOT_OPEN_FILE);
    if (!dds.check.accepted()) return DdsRefusalMessage(path, *dds.check.refusal);
    Bound bound(name_);
    const TextureLoadResult result = DecodeGatedDds(dds.bytes, dds.check.image);
    if (result.refusal) return DdsRefusalMessage(path, *result.refusal);
    if (result.error != 0) return unreadable(static_cast<ILenum>(result.error));
    return std::nullopt;
}

QImage DevilImage::ToQImage() const {
    Bound bound(name_);
    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGBX8888);
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
    ilCopyPixels(0, 0, 0, ILuint(width), ILuint(height), 1, IL_RGBA, IL_UNSIGNED_BYTE,
                 pixels.data());
    const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const int row = bottomUp ? height - 1 - y : y;
        unsigned char* line = image.scanLine(y);
        std::copy_n(pixels.data() + std::size_t(row) * rowBytes, rowBytes, line);
        for (std::size_t x = 3; x < rowBytes; x += 4) line[x] = 255;  // shown opaque
    }
    while (ilGetError() != IL_NO_ERROR) {
    }
    return image;
}

std::optional<std::string> DevilImage::Save(ImageType type, const std::string& path,
                                            const MessageSource& texts) const {
    Bound bound(name_);
    while (ilGetError() != IL_NO_ERROR) {
    }
    const fs::path target(path);
    const fs::path temporary = SiblingName(target);
    if (ilSave(ILenum(type), temporary.c_str()) == IL_FALSE) {
        const std::string reason = DevilReason();
        std::error_code ec;
        fs::remove(temporary, ec);
        return texts(msg::kImageNotSaved, {path, reason});
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return texts(msg::kImageNotSaved, {path, ec.message()});
    }
    return std::nullopt;
}

std::string TextureFileOnDisk(const std::string& path) {
    const std::string native = NativeSeparators(path);
    const std::string found = FindTextureFile(native);
    return found.empty() ? native : found;
}

}  // namespace kestrel
