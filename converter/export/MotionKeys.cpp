#include "converter/export/MotionKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "converter/export/ExportScene.h"
#include "ogf/Format.h"

namespace rigbridge {

namespace {

// Keys worked out together: the loops over a block are simple enough for the compiler to run
// several keys in one instruction, and the block's arrays stay in the first-level cache.
constexpr std::uint32_t kBlock = 128;

// Keys in a part of MotionKeyMaker.
constexpr std::size_t kPartKeys = 4096;

// The SMD writer tests double{d} > 0.016 on a float d: the same as d > the float just below 0.016.
const float kPoleLimit = [] {
    const auto f = static_cast<float>(0.016);
    return double{f} > 0.016 ? std::nextafter(f, 0.0f) : f;
}();

struct Halves {
    float s[kBlock], c[kBlock];
};

// The sine and cosine of half of atan2(a, b), from a and b alone: cos(t/2) = sqrt((1 + cos t) / 2)
// and sin(t) = 2 sin(t/2) cos(t/2), taking the root of whichever of the two is far from 0. Both
// ways are worked out and one is chosen, so that there is no branch in the loop.
void HalfOfAtan2(const float* a, const float* b, std::uint32_t n, Halves& h) {
    for (std::uint32_t i = 0; i < n; ++i) {
        const float r = std::sqrt(a[i] * a[i] + b[i] * b[i]);
        const float c = b[i] / r, s = a[i] / r;
        const bool nearCos = c > -0.5f;
        // Near a half turn atan2 gives +pi or -pi by the sign of a (of a zero too).
        const float root = std::sqrt(0.5f * (1 + (nearCos ? c : -c)));
        const float signedRoot = nearCos ? root : std::copysign(root, a[i]);
        const float other = s / (2 * signedRoot);
        const bool some = r > 0;
        h.c[i] = some ? (nearCos ? signedRoot : other) : 1.0f;
        h.s[i] = some ? (nearCos ? other : signedRoot) : 0.0f;
    }
}

// Keys [first, first + n) of a bone (n <= kBlock) into out (x, y, z, w each).
void RotationBlock(const ogf::RotationKeyView& keys, std::uint32_t first, std::uint32_t n,
                   float* out) {
    // The key's components as ogf::RotationKeyView gives them.
    float qx[kBlock]{}, qy[kBlock]{}, qz[kBlock]{}, qw[kBlock]{};
    const std::byte* bytes = keys.keys.data() + std::size_t{first} * ogf::kRotationKeySize;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::byte* p = bytes + ogf::kRotationKeySize * i;
        qx[i] = ogf::RotationKeyView::Component(p);
        qy[i] = ogf::RotationKeyView::Component(p + 2);
        qz[i] = ogf::RotationKeyView::Component(p + 4);
        qw[i] = ogf::RotationKeyView::Component(p + 6);
    }
    // The matrix entries as the SMD writer has them (ogf::RotationRows), one array per entry.
    float m00[kBlock]{}, m01[kBlock]{}, m02[kBlock]{}, m11[kBlock]{}, m12[kBlock]{}, m21[kBlock]{},
        m22[kBlock]{}, d[kBlock]{};
    std::int32_t pole[kBlock]{};
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto rows = ogf::RotationRows({qx[i], qy[i], qz[i], qw[i]});
        m00[i] = rows[0][0], m01[i] = rows[0][1], m02[i] = -rows[0][2];
        m11[i] = rows[1][1], m12[i] = rows[1][2];
        m21[i] = -rows[2][1], m22[i] = rows[2][2];
    }
    // The same float values and the same test as the SMD writer's angles: near the poles the z
    // angle is taken as 0 and the whole turn about the other axes goes into x. (The root of a
    // float taken in double and rounded is the float root.)
    for (std::uint32_t i = 0; i < n; ++i) {
        d[i] = static_cast<float>(double{m00[i]} * m00[i] + double{m01[i]} * m01[i]);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        d[i] = std::sqrt(d[i]);
        pole[i] = !(d[i] > kPoleLimit);
    }
    // x from (m12, m22), or (-m21, m11) at a pole; y from (-m02, d); z from (m01, m00), or 0.
    float xa[kBlock]{}, xb[kBlock]{};
    for (std::uint32_t i = 0; i < n; ++i) {
        xa[i] = pole[i] ? m21[i] : m12[i];
        xb[i] = pole[i] ? m11[i] : m22[i];
    }
    Halves x, y, z;
    HalfOfAtan2(xa, xb, n, x);
    HalfOfAtan2(m02, d, n, y);
    HalfOfAtan2(m01, m00, n, z);
    // The angles are read from the transpose of Rz(z) Ry(y) Rx(x): the quaternion is the
    // conjugate of qz qy qx, whose x and y change sign once more in the exported space.
    for (std::uint32_t i = 0; i < n; ++i) {
        const float zs = pole[i] ? 0.0f : z.s[i], zc = pole[i] ? 1.0f : z.c[i];
        const float xs = x.s[i], xc = x.c[i], ys = y.s[i], yc = y.c[i];
        float* o = out + 4 * std::size_t{i};
        o[0] = zc * yc * xs - zs * ys * xc;
        o[1] = xc * zc * ys + yc * zs * xs;
        o[2] = -(xc * yc * zs - zc * ys * xs);
        o[3] = zc * yc * xc + zs * ys * xs;
    }
}

}  // namespace

void ExportedRotations(const ogf::RotationKeyView& keys, std::uint32_t first, std::uint32_t count,
                       float* out) {
    for (std::uint32_t done = 0; done < count; done += kBlock) {
        const std::uint32_t n = std::min(kBlock, count - done);
        RotationBlock(keys, first + done, n, out + 4 * std::size_t{done});
    }
}

std::size_t MotionKeyFloats(const Motion& motion) {
    return motion.bones.size() * std::size_t{motion.frameCount} * 7;
}

void FillTranslations(const Motion& motion, std::size_t firstBone, std::size_t endBone,
                      float* out) {
    for (std::size_t b = firstBone; b < endBone; ++b) {
        const BoneTrack& track = motion.bones[b];
        for (std::uint32_t k = 0; k < motion.frameCount; ++k, out += 3) {
            const ogf::Vec3 v = Mirrored(track.Translation(k));
            out[0] = v.x, out[1] = v.y, out[2] = v.z;
        }
    }
}

void FillRotations(const Motion& motion, std::size_t firstBone, std::size_t endBone, float* out) {
    const std::uint32_t frames = motion.frameCount;
    for (std::size_t b = firstBone; b < endBone; ++b, out += std::size_t{frames} * 4) {
        const BoneTrack& track = motion.bones[b];
        if (track.rotations.single) {
            ExportedRotations(track.rotations, 0, 1, out);
            for (std::size_t k = 1; k < frames; ++k)
                std::memcpy(out + 4 * k, out, 4 * sizeof(float));
        } else {
            ExportedRotations(track.rotations, 0, frames, out);
        }
    }
}

void FillMotionKeys(const Motion& motion, float* block) {
    FillTranslations(motion, 0, motion.bones.size(), block);
    FillRotations(motion, 0, motion.bones.size(),
                  block + motion.bones.size() * std::size_t{motion.frameCount} * 3);
}

MotionKeyMaker::MotionKeyMaker(std::vector<const Motion*> motions, std::size_t buffers,
                               unsigned threads) {
    // Parts of some four thousand keys: many enough for the threads to share a motion evenly and
    // for the buffers to stay in the cache, few enough that taking one costs nothing beside its
    // work.
    std::size_t largest = 0;
    for (const Motion* m : motions) {
        const std::size_t bones = m->bones.size();
        const std::size_t frames = std::max<std::size_t>(m->frameCount, 1);
        const std::size_t step = std::max<std::size_t>(1, kPartKeys / frames);
        for (const bool rotations : {false, true}) {
            for (std::size_t b = 0; b < bones; b += step) {
                const std::size_t end = std::min(bones, b + step);
                jobs_.push_back({m, rotations, b, end, (end - b) * frames * (rotations ? 4 : 3)});
                largest = std::max(largest, jobs_.back().floats);
            }
        }
    }
    done_.assign(jobs_.size(), 0);
    buffers = std::clamp<std::size_t>(buffers, 2, std::max<std::size_t>(jobs_.size(), 2));
    for (std::size_t i = 0; i < buffers; ++i)
        buffers_.push_back(std::make_unique_for_overwrite<float[]>(largest));
    for (unsigned t = 0; t < std::max(threads, 1u); ++t) workers_.emplace_back([this] { Work(); });
}

MotionKeyMaker::~MotionKeyMaker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    jobReady_.notify_all();
    workers_.clear();  // joins
}

bool MotionKeyMaker::TakeJob(std::size_t& job) {
    if (nextJob_ >= jobs_.size()) return false;
    // The writer holds the buffer of job taken_ - 1; the ones after it are free.
    const std::size_t held = taken_ > 0 ? taken_ - 1 : 0;
    if (nextJob_ >= held + buffers_.size()) return false;
    job = nextJob_++;
    return true;
}

void MotionKeyMaker::Run(std::size_t job) {
    const Job& j = jobs_[job];
    float* out = buffers_[job % buffers_.size()].get();
    if (j.rotations) {
        FillRotations(*j.motion, j.firstBone, j.endBone, out);
    } else {
        FillTranslations(*j.motion, j.firstBone, j.endBone, out);
    }
}

void MotionKeyMaker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::size_t job = 0;
        jobReady_.wait(lock, [&] { return stop_ || TakeJob(job); });
        if (stop_) return;
        lock.unlock();
        Run(job);
        lock.lock();
        done_[job] = 1;
        jobDone_.notify_all();
    }
}

std::span<const float> MotionKeyMaker::Next() {
    std::unique_lock lock(mutex_);
    if (taken_ == jobs_.size()) return {};
    const std::size_t part = taken_++;
    // The buffer of the part before is free now.
    if (part > 0) jobReady_.notify_all();
    while (!done_[part]) {
        std::size_t job = 0;
        if (TakeJob(job)) {
            lock.unlock();
            Run(job);
            lock.lock();
            done_[job] = 1;
            jobDone_.notify_all();
        } else {
            jobDone_.wait(lock);
        }
    }
    return {buffers_[part % buffers_.size()].get(), jobs_[part].floats};
}

}  // namespace rigbridge
