/*
 * Reads and writes the texture viewer's window bounds as four integer keys of the "tex_view"
 * section. Reading starts from a default TexViewBounds and lets each key override its field.
 * Writing loads the file's current contents first, sets the four keys and saves, so the other keys
 * go back out with them.
 */
#include "viewer/core/settings/TexViewBounds.h"

#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/ProfileValues.h"

namespace kestrel {
namespace {

constexpr const char* kSection = "tex_view";

// An absent key and text that ParseProfileInteger rejects both give the fallback, so "top=abc"
// leaves top at 400.
std::int32_t ReadInteger(const ProfileFile& file, const char* key, std::int32_t fallback) {
    const auto text = file.Read(kSection, key);
    if (!text) return fallback;
    return ParseProfileInteger(*text).value_or(fallback);
}

}  // namespace

TexViewBounds ReadTexViewBounds(const std::filesystem::path& path) {
    const ProfileFile file = ProfileFile::Load(path);
    TexViewBounds b;
    b.top = ReadInteger(file, "top", b.top);
    b.left = ReadInteger(file, "left", b.left);
    b.height = ReadInteger(file, "height", b.height);
    b.width = ReadInteger(file, "width", b.width);
    return b;
}

void WriteTexViewBounds(const std::filesystem::path& path, const TexViewBounds& b) {
    ProfileFile file = ProfileFile::Load(path);
    file.WriteString(kSection, "top", FormatProfileInteger(b.top));
    file.WriteString(kSection, "left", FormatProfileInteger(b.left));
    file.WriteString(kSection, "width", FormatProfileInteger(b.width));
    file.WriteString(kSection, "height", FormatProfileInteger(b.height));
    file.Save(path);
}

}  // namespace kestrel
