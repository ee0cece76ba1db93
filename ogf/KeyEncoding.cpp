/*
 * Encodes a model's motions as the bytes of its motion and parameters chunks. EncodeMotionChunk
 * gives each motion a sub-chunk with its name, its frame count and one track per bone. EncodeTrack
 * writes each track as a flags byte, then the rotation keys, then the translation keys. A track
 * whose keys do not vary is stored as one value, and a varying key array is preceded by its
 * CRC-32, computed from a table built at compile time.
 */
#include "ogf/KeyEncoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ogf/ByteWriter.h"
#include "ogf/Format.h"

namespace ogf {
namespace {

// Each entry is the CRC register after shifting one byte value through eight rounds, so Crc32 can
// advance a whole byte with a single lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

using RotationKey = std::array<std::int16_t, 4>;

// Scales a component by kRotationKeyScale and rounds to nearest. Clamping to ±32767 keeps any
// out-of-range product inside int16 and leaves -32768 unused.
std::int16_t QuantizeUnit(float c) {
    const long q = std::lround(double{c} * kRotationKeyScale);
    return static_cast<std::int16_t>(std::clamp(q, -32767L, 32767L));
}

// A key as given when it is (nearly) unit, so that keys read from a file are written back bit for
// bit; a rotation far from unit length is normalised first, and one of no length is no rotation.
RotationKey QuantizeRotation(const Quat& q) {
    const double n =
        std::sqrt(double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z + double{q.w} * q.w);
    if (!(n > 1e-6)) return {0, 0, 0, 32767};
    // A NaN length also fails the test above and yields the identity key. Example: a length of
    // 1.005 is within 0.01 of unit and is kept as given, while (0, 0, 0, 2) has length 2, so s =
    // 0.5 and it becomes (0, 0, 0, 1) before quantising.
    const double s = std::fabs(n - 1) < 0.01 ? 1 : 1 / n;
    return {QuantizeUnit(static_cast<float>(q.x * s)), QuantizeUnit(static_cast<float>(q.y * s)),
            QuantizeUnit(static_cast<float>(q.z * s)), QuantizeUnit(static_cast<float>(q.w * s))};
}

bool SameVec3(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Base and scale of one component so that base + key x scale covers [lo, hi] with int16 keys.
struct Range {
    float base = 0, scale = 0;
};
// Example: lo = -2 and hi = 4 give base 1 and scale 3 / 32767, so -2 maps to key -32767 and 4 to
// key 32767.
Range RangeOf(float lo, float hi) {
    Range r;
    r.base = static_cast<float>((double{lo} + hi) / 2);
    r.scale = static_cast<float>((double{hi} - lo) / 2 / 32767.0);
    return r;
}

std::int16_t TranslationKey(float value, const Range& r) {
    // With a zero scale, base + key x scale is the base whatever the key is, so 0 is written.
    if (r.scale == 0) return 0;
    const long q = std::lround((double{value} - r.base) / r.scale);
    return static_cast<std::int16_t>(std::clamp(q, -32767L, 32767L));
}

// Rotations are read for frames 0 to frames-1, so the track must hold at least that many. The
// translation test and the translation keys run over all of track.translations, whatever its
// length.
void EncodeTrack(const FormTrack& track, std::uint32_t frames, ByteWriter& w) {
    std::vector<RotationKey> rotations;
    rotations.reserve(frames);
    for (std::uint32_t f = 0; f < frames; ++f)
        rotations.push_back(QuantizeRotation(track.rotations[f]));
    // Keys are compared after quantising, so rotations that differ only below key precision still
    // collapse into one stored key.
    const bool singleRotation =
        std::all_of(rotations.begin(), rotations.end(),
                    [&](const RotationKey& k) { return k == rotations.front(); });
    const bool constantTranslation =
        std::all_of(track.translations.begin(), track.translations.end(),
                    [&](const Vec3& t) { return SameVec3(t, track.translations.front()); });

    std::uint8_t flags = 0;
    if (singleRotation) flags |= kKeySingleRotation;
    if (!constantTranslation) flags |= kKeyHasTranslation | kKeyTranslation16;
    w.u8(flags);

    if (singleRotation) {
        for (std::int16_t c : rotations.front()) w.s16(c);
    } else {
        ByteWriter keys;
        for (const RotationKey& k : rotations) {
            for (std::int16_t c : k) keys.s16(c);
        }
        w.u32(Crc32(keys.bytes())).raw(keys.bytes());
    }

    if (constantTranslation) {
        w.vec3(track.translations.front());
        return;
    }
    Vec3 lo = track.translations.front(), hi = lo;
    for (const Vec3& t : track.translations) {
        lo = {std::min(lo.x, t.x), std::min(lo.y, t.y), std::min(lo.z, t.z)};
        hi = {std::max(hi.x, t.x), std::max(hi.y, t.y), std::max(hi.z, t.z)};
    }
    const Range rx = RangeOf(lo.x, hi.x), ry = RangeOf(lo.y, hi.y), rz = RangeOf(lo.z, hi.z);
    ByteWriter keys;
    for (const Vec3& t : track.translations) {
        keys.s16(TranslationKey(t.x, rx)).s16(TranslationKey(t.y, ry)).s16(TranslationKey(t.z, rz));
    }
    w.u32(Crc32(keys.bytes())).raw(keys.bytes());
    w.vec3({rx.scale, ry.scale, rz.scale}).vec3({rx.base, ry.base, rz.base});
}

}  // namespace

// The register starts as all ones and is inverted at the end. Each byte is folded into the low
// eight bits and advanced by a table lookup.
std::uint32_t Crc32(std::span<const std::byte> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::byte b : bytes)
        c = kCrcTable[(c ^ std::to_integer<std::uint32_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Motion m lands in chunk kFirstMotionId + m, so the order of the motions fixes their chunk
// identifiers.
std::vector<std::byte> EncodeMotionChunk(std::span<const FormMotion> motions) {
    ByteWriter w;
    w.chunk(0, ByteWriter().u32(static_cast<std::uint32_t>(motions.size())).take());
    for (std::size_t m = 0; m < motions.size(); ++m) {
        const FormMotion& motion = motions[m];
        ByteWriter body;
        body.str(motion.name).u32(motion.frames);
        for (const FormTrack& track : motion.bones) EncodeTrack(track, motion.frames, body);
        w.chunk(static_cast<std::uint32_t>(kFirstMotionId + m), body.bytes());
    }
    return w.take();
}

std::vector<std::byte> EncodeMotionParamsChunk(std::span<const FormMotion> motions,
                                               std::span<const FormBone> bones) {
    constexpr std::uint16_t kParamsVersion = 4;
    ByteWriter w;
    // The version comes first, then a part count of 1 that matches the single "default" part
    // written next. Each bone is listed with its own index.
    w.u16(kParamsVersion).u16(1);
    w.str("default").u16(static_cast<std::uint16_t>(bones.size()));
    for (std::size_t b = 0; b < bones.size(); ++b) {
        w.str(bones[b].name).u32(static_cast<std::uint32_t>(b));
    }
    w.u16(static_cast<std::uint16_t>(motions.size()));
    // The u16 after the bone part carries m, the same index that sets this motion's chunk
    // identifier in EncodeMotionChunk.
    for (std::size_t m = 0; m < motions.size(); ++m) {
        // No flags, bone part 0, speed 1, power 1, accrue 2, falloff 2, no marks.
        w.str(motions[m].name).u32(0).u16(0).u16(static_cast<std::uint16_t>(m));
        w.f32(1).f32(1).f32(2).f32(2).u32(0);
    }
    return w.take();
}

}  // namespace ogf
