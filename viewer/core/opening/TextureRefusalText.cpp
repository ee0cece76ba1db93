/*
 * Turns a DdsRefusal from the texture library into a sentence in the interface's language.
 * DdsWordingMessage maps each wording to a message with "%s" slots. DdsReasonText fills those
 * slots from the refusal's figures. TextureRefusalText puts that reason after the texture's name.
 * Every text comes through the MessageSource the caller passes in, so the caller decides the
 * language.
 */
#include "viewer/core/opening/TextureRefusalText.h"

namespace kestrel {

// Each enumerator has its own message, so adding a wording needs a case here and a text in the
// language files.
const MessageText& DdsWordingMessage(DdsWording wording) {
    switch (wording) {
        case DdsWording::kShorterThanHeader:
            return msg::kDdsShorterThanHeader;
        case DdsWording::kNotDds:
            return msg::kDdsNotDds;
        case DdsWording::kHeaderSize:
            return msg::kDdsHeaderSize;
        case DdsWording::kPixelFormatSize:
            return msg::kDdsPixelFormatSize;
        case DdsWording::kZeroSize:
            return msg::kDdsZeroSize;
        case DdsWording::kSideTooLarge:
            return msg::kDdsSideTooLarge;
        case DdsWording::kDepthTooLarge:
            return msg::kDdsDepthTooLarge;
        case DdsWording::kIncompleteCubeMap:
            return msg::kDdsIncompleteCubeMap;
        case DdsWording::kVolumeWithFaces:
            return msg::kDdsVolumeWithFaces;
        case DdsWording::kUnsupportedDx10:
            return msg::kDdsUnsupportedDx10;
        case DdsWording::kUnsupportedDx10Signed:
            return msg::kDdsUnsupportedDx10Signed;
        case DdsWording::kUnsupportedDx10Float:
            return msg::kDdsUnsupportedDx10Float;
        case DdsWording::kUnsupportedFourCC:
            return msg::kDdsUnsupportedFourCC;
        case DdsWording::kUnsupportedUncompressed:
            return msg::kDdsUnsupportedUncompressed;
        case DdsWording::kTooManyMipLevels:
            return msg::kDdsTooManyMipLevels;
        case DdsWording::kStatedSizeMismatch:
            return msg::kDdsStatedSizeMismatch;
        case DdsWording::kPitchOfCompressed:
            return msg::kDdsPitchOfCompressed;
        case DdsWording::kTooManyBytes:
            return msg::kDdsTooManyBytes;
        case DdsWording::kTruncated:
            return msg::kDdsTruncated;
    }
    // Reached only for a value outside the listed enumerators; such a refusal is worded as not a
    // DDS file.
    return msg::kDdsNotDds;
}

std::string DdsReasonText(const MessageSource& texts, const DdsRefusal& refusal) {
    // The figures are numbers and format names: the same in every language.
    const std::vector<std::string>& f = refusal.figures;
    // A missing figure becomes an empty view. A refusal with two figures fills the third slot with
    // "".
    const auto figure = [&](std::size_t i) { return i < f.size() ? std::string_view(f[i]) : ""; };
    // Exactly three figures are always passed, so figures beyond the third are dropped.
    return texts(DdsWordingMessage(refusal.wording), {figure(0), figure(1), figure(2)});
}

std::string TextureRefusalText(const MessageSource& texts, const std::string& name,
                               const DdsRefusal& refusal) {
    // The name comes first and the reason second, as in "Текстура skin.dds отклонена: размер
    // 1431655766x3 больше допустимого 16384".
    return texts(msg::kTextureRefused, {name, DdsReasonText(texts, refusal)});
}

}  // namespace kestrel
