#include "converter/ConverterModel.h"

namespace rigbridge {

namespace {

// The key component as a fraction of 32767. Dividing in float gives, for every int16, the same
// bits as dividing in double and rounding to float (a test checks all of them), without a table
// that would compete with the key data for the cache.
float DecodeComponent(const std::byte* p) {
    return static_cast<float>(static_cast<std::int16_t>(ogf::LoadU16(p))) / 32767.0f;
}

}  // namespace

Quaternion RotationKeyView::operator[](std::uint32_t frame) const {
    const std::byte* p = keys.data() + (single ? 0 : std::size_t{frame} * ogf::kRotationKeySize);
    return {DecodeComponent(p), DecodeComponent(p + 2), DecodeComponent(p + 4),
            DecodeComponent(p + 6)};
}

ogf::Vec3 TranslationKeyView::operator[](std::uint32_t frame) const {
    if (keys.empty()) return {1, 1, 1};
    const std::byte* p = keys.data() + std::size_t{frame} * keySize;
    if (keySize == ogf::kTranslationKeySize16) {
        return {static_cast<float>(static_cast<std::int16_t>(ogf::LoadU16(p))),
                static_cast<float>(static_cast<std::int16_t>(ogf::LoadU16(p + 2))),
                static_cast<float>(static_cast<std::int16_t>(ogf::LoadU16(p + 4)))};
    }
    auto s8 = [](std::byte b) { return static_cast<float>(static_cast<std::int8_t>(b)); };
    return {s8(p[0]), s8(p[1]), s8(p[2])};
}

ogf::Vec3 BoneTrack::Translation(std::uint32_t frame) const {
    const ogf::Vec3 key = TranslationKeys[frame];
    auto f = [](float scale, float k, float base) {
        return static_cast<float>(double{scale} * k + base);
    };
    return {f(TranslationScale.x, key.x, TranslationBase.x),
            f(TranslationScale.y, key.y, TranslationBase.y),
            f(TranslationScale.z, key.z, TranslationBase.z)};
}

}  // namespace rigbridge
