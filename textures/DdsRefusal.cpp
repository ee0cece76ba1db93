/*
 * Turns a DdsWording and its figures into the English reason of a DdsRefusal. kWordings pairs each
 * wording with a sentence holding one "%s" per figure. DdsWordingText finds the row, Fill puts the
 * figures into it in order, and MakeDdsRefusal builds the refusal from both. AllDdsWordings lists
 * the wordings in table order.
 */
#include "textures/DdsRefusal.h"

namespace kestrel {

namespace {

struct WordingRow {
    DdsWording wording;
    std::string_view english;
};

// One row a wording; the viewer's language files hold the same sentences in each language.
constexpr WordingRow kWordings[] = {
    {DdsWording::kShorterThanHeader, "the file is shorter than the header (%s bytes of %s)"},
    {DdsWording::kNotDds, "not a DDS texture"},
    {DdsWording::kHeaderSize, "header size %s instead of 124"},
    {DdsWording::kPixelFormatSize, "pixel format size %s instead of 32"},
    {DdsWording::kZeroSize, "zero size %s"},
    {DdsWording::kSideTooLarge, "size %s above the allowed %s"},
    {DdsWording::kDepthTooLarge, "depth %s above the allowed %s"},
    {DdsWording::kIncompleteCubeMap, "a cube map with %s faces of six"},
    {DdsWording::kVolumeWithFaces, "a volume texture (depth %s) with cube faces"},
    {DdsWording::kUnsupportedDx10, "unsupported format DX10 (DXGI %s, array of %s)"},
    {DdsWording::kUnsupportedDx10Signed,
     "unsupported format DX10 (signed channels, DXGI %s, array of %s)"},
    {DdsWording::kUnsupportedDx10Float,
     "unsupported format DX10 (BC6H floating point, DXGI %s, array of %s)"},
    {DdsWording::kUnsupportedFourCC, "unsupported format %s"},
    {DdsWording::kUnsupportedUncompressed,
     "unsupported uncompressed format (flags %s, %s bits per pixel)"},
    {DdsWording::kTooManyMipLevels, "%s mip levels, while the size %s allows at most %s"},
    {DdsWording::kStatedSizeMismatch, "the header gives the top level %s bytes, its dimensions %s"},
    {DdsWording::kPitchOfCompressed,
     "a compressed texture states a row pitch of %s instead of the level size %s"},
    {DdsWording::kTooManyBytes, "the texture takes %s bytes, above the allowed %s"},
    {DdsWording::kTruncated, "%s bytes of data, %s needed"},
};

// Each "%s" takes the next figure: "zero size %s" with {"0x4"} gives "zero size 0x4". A place with
// no figure left becomes empty, leftover figures are dropped, and a '%' not followed by 's' is
// copied as it is.
std::string Fill(std::string_view text, const std::vector<std::string>& figures) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next < figures.size()) out += figures[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string_view DdsWordingText(DdsWording wording) {
    // A linear search over the table. A wording without a row gives "refused".
    for (const WordingRow& row : kWordings) {
        if (row.wording == wording) return row.english;
    }
    return "refused";
}

std::vector<DdsWording> AllDdsWordings() {
    std::vector<DdsWording> all;
    for (const WordingRow& row : kWordings) all.push_back(row.wording);
    return all;
}

DdsRefusal MakeDdsRefusal(DdsRefusalKind kind, DdsWording wording,
                          std::vector<std::string> figures) {
    // The reason is filled from `figures` before they are moved into the refusal.
    std::string reason = Fill(DdsWordingText(wording), figures);
    return DdsRefusal{kind, wording, std::move(figures), std::move(reason)};
}

}  // namespace kestrel
