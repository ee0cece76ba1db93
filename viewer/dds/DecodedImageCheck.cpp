/*
 * Compares what the image library reports about a decoded image with the sides the header gate
 * accepted. When they disagree, it returns a kDecodedMismatch refusal whose reason lists both sets
 * of figures.
 */
#include "viewer/dds/DecodedImageCheck.h"

#include <string>

namespace kestrel {

std::optional<DdsRefusal> CheckDecodedImage(const DecodedImage& decoded,
                                            const DdsImageInfo& gated) {
    // Only a single layer whose sides equal the header's sides passes.
    const bool sidesMatch = decoded.width == std::int64_t{gated.width} &&
                            decoded.height == std::int64_t{gated.height} && decoded.depth == 1;
    // A pixel size outside 1 to 16 bytes is refused before it is used in the product.
    const bool pixelSizeKnown = decoded.bytesPerPixel >= 1 && decoded.bytesPerPixel <= 16;
    // Sides are at most kDdsMaxSide here, so the product cannot overflow 64 bits.
    if (sidesMatch && pixelSizeKnown && decoded.sizeOfData >= 0 &&
        decoded.sizeOfData >= decoded.width * decoded.height * decoded.bytesPerPixel) {
        return std::nullopt;
    }
    using std::to_string;
    return DdsRefusal{DdsRefusalKind::kDecodedMismatch,
                      "прочитано изображение " + to_string(decoded.width) + "x" +
                          to_string(decoded.height) + "x" + to_string(decoded.depth) + ", " +
                          to_string(decoded.bytesPerPixel) + " байт на пиксель, " +
                          to_string(decoded.sizeOfData) + " байт данных, а в заголовке " +
                          to_string(gated.width) + "x" + to_string(gated.height)};
}

}  // namespace kestrel
