/*
 * Converts each glTF animation into a motion of the skeleton. ReadChannels checks one animation's
 * translation, rotation and scale channels and copies their keys, and Sample evaluates a channel
 * at a given time. ReadMotions writes the sampled values into a copy of the stored node transforms
 * each frame. It then recomputes world matrices for the joints and the nodes above them, and
 * stores every bone relative to its parent bone in model space. A frame cap per motion and a key
 * count running across all animations are checked before any track is filled.
 */
#include "converter/import/GltfMotions.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "converter/import/GltfAccessors.h"
#include "converter/import/GltfError.h"

namespace rigbridge::gltfin {

namespace {

// Frame f sits at f / 30 seconds, so an animation whose last key is at 2 s gets floor(60 + 0.5) +
// 1 = 61 frames.
constexpr double kFramesPerSecond = 30;
// The most keys (bones, or nodes placed, x frames) all motions together may hold: well above any
// model of the game (100 bones x 33,333 frames), and about 450 MB of keys.
constexpr double kMaxKeys = 16 * 1024 * 1024;

// Which part of a node's transform a channel drives.
enum class Path { kTranslation, kRotation, kScale };

// One glTF channel with its sampler's keys. ReadChannels guarantees non-negative, non-decreasing
// times and values.count == times.size() x keys per element.
struct Channel {
    int node = 0;
    Path path = Path::kTranslation;
    std::vector<float> times;
    AccessorValues values;  // per key: 1 or (cubic) 3 elements
    // A sampler whose interpolation is neither STEP nor CUBICSPLINE keeps the linear default.
    enum class Kind { kLinear, kStep, kCubic } kind = Kind::kLinear;
};

// The channel's value at time t (3 or 4 components).
std::array<double, 4> Sample(const Channel& c, double t) {
    // width is 3 or 4; lanes past width stay 0.
    const std::size_t n = c.times.size();
    const std::size_t width = c.values.components;
    const std::size_t perKey = c.kind == Channel::Kind::kCubic ? 3 : 1;
    auto value = [&](std::size_t key) {
        std::array<double, 4> v{0, 0, 0, 0};
        // A cubic key stores in-tangent, value and out-tangent in that order, so its value is the
        // middle element: key 2 reads element 7.
        const float* e = c.values.Element(key * perKey + (perKey == 3 ? 1 : 0));
        for (std::size_t k = 0; k < width; ++k) v[k] = e[k];
        return v;
    };
    // Times outside the keys hold the end values. A single-key channel always returns here,
    // because its front equals its back.
    if (t <= c.times.front()) return value(0);
    if (t >= c.times.back()) return value(n - 1);
    // upper_bound finds the first key after t, and the key before it starts the segment: for times
    // {0, 1, 2} and t = 1.5, next = 2, k = 1 and s = 0.5.
    const std::size_t next = static_cast<std::size_t>(
        std::upper_bound(c.times.begin(), c.times.end(), static_cast<float>(t)) - c.times.begin());
    const std::size_t k = std::min(next, n - 1) - 1;
    const double t0 = c.times[k], t1 = c.times[k + 1], span = t1 - t0;
    // Two keys at the same time give span 0, and s = 0 then yields the earlier key's value.
    const double s = span > 0 ? std::clamp((t - t0) / span, 0.0, 1.0) : 0.0;
    // A step key holds its value until the next key.
    if (c.kind == Channel::Kind::kStep) return value(k);
    const std::array<double, 4> a = value(k), b = value(k + 1);
    if (c.kind == Channel::Kind::kLinear) {
        // Rotations are blended on the sphere from normalised ends. The other paths blend all four
        // lanes linearly, and the unused fourth lane stays 0.
        if (c.path == Path::kRotation) return Slerp(Normalised(a), Normalised(b), s);
        std::array<double, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) v[i] = a[i] + (b[i] - a[i]) * s;
        return v;
    }
    // Cubic Hermite spline: the out-tangent of key k and the in-tangent of key k + 1.
    const float* out = c.values.Element(k * 3 + 2);
    const float* in = c.values.Element((k + 1) * 3);
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
                 h11 = s3 - s2;
    std::array<double, 4> v{};
    for (std::size_t i = 0; i < width; ++i) {
        v[i] = h00 * a[i] + h10 * span * out[i] + h01 * b[i] + h11 * span * in[i];
    }
    // A cubic blend of rotations does not keep unit length, so it is normalised.
    return c.path == Path::kRotation ? Normalised(v) : v;
}

// Reads one animation's channels in document order. It skips morph-weight channels and those
// without a target node, and names `where` and the channel index in every error.
std::vector<Channel> ReadChannels(const tinygltf::Model& model, const tinygltf::Animation& anim,
                                  const std::string& where) {
    std::vector<Channel> channels;
    for (std::size_t i = 0; i < anim.channels.size(); ++i) {
        const tinygltf::AnimationChannel& ch = anim.channels[i];
        const std::string at = where + ", channel " + std::to_string(i);
        Channel c;
        if (ch.target_path == "translation")
            c.path = Path::kTranslation;
        else if (ch.target_path == "rotation")
            c.path = Path::kRotation;
        else if (ch.target_path == "scale")
            c.path = Path::kScale;
        else
            continue;                      // morph weights: left out with the morph targets
        if (ch.target_node < 0) continue;  // a channel for an extension's object
        if (static_cast<std::size_t>(ch.target_node) >= model.nodes.size()) {
            throw GltfError(at + ": node " + std::to_string(ch.target_node) + " does not exist");
        }
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size()) {
            throw GltfError(at + ": sampler " + std::to_string(ch.sampler) + " does not exist");
        }
        c.node = ch.target_node;
        const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
        if (s.interpolation == "STEP")
            c.kind = Channel::Kind::kStep;
        else if (s.interpolation == "CUBICSPLINE")
            c.kind = Channel::Kind::kCubic;
        c.times = ReadFloats(model, s.input, {TINYGLTF_TYPE_SCALAR}, at + ", key times").values;
        if (c.times.empty()) throw GltfError(at + ": no keys");
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            // Equal neighbouring times are accepted; only negative or decreasing ones are refused.
            if (c.times[k] < 0 || (k > 0 && c.times[k] < c.times[k - 1])) {
                throw GltfError(at + ": key time " + std::to_string(k) + " goes back");
            }
        }
        // Rotations must be VEC4 and translation and scale VEC3; this is the only type passed to
        // ReadFloats.
        const int type = c.path == Path::kRotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
        c.values = ReadFloats(model, s.output, {type}, at + ", key values");
        const std::size_t perKey = c.kind == Channel::Kind::kCubic ? 3 : 1;
        // This count check keeps every Element index Sample uses, up to key x 3 + 2, within the
        // values.
        if (c.values.count != c.times.size() * perKey) {
            throw GltfError(at + ": " + std::to_string(c.values.count) + " key values for " +
                            std::to_string(c.times.size()) + " key times");
        }
        channels.push_back(std::move(c));
    }
    return channels;
}

}  // namespace

// A document without skin bones gives no motions, whatever animations it holds.
std::vector<ogf::FormMotion> ReadMotions(const tinygltf::Model& model, const NodeTree& tree,
                                         const Skeleton& skeleton, const std::string& name) {
    std::vector<ogf::FormMotion> motions;
    if (skeleton.bones.empty()) return motions;
    const std::size_t bones = skeleton.bones.size();
    // The nodes whose world matrices the bones need: the joints and every node above one.
    std::vector<char> needed(model.nodes.size(), 0);
    for (const int n : skeleton.node) {
        for (int k = n; k >= 0 && !needed[static_cast<std::size_t>(k)];
             k = tree.parent[static_cast<std::size_t>(k)]) {
            needed[static_cast<std::size_t>(k)] = 1;
        }
    }
    // Filtering allOrder keeps parents before children, which WorldMatrices needs.
    std::vector<int> order;
    for (const int n : tree.allOrder) {
        if (needed[static_cast<std::size_t>(n)]) order.push_back(n);
    }
    std::set<std::string> names;
    // Keys are counted in a double across all animations so the product cannot overflow.
    double keys = 0;
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& anim = model.animations[a];
        const std::string where = name + ": animation " + std::to_string(a);
        const std::vector<Channel> channels = ReadChannels(model, anim, where);
        double end = 0;
        // The latest key of any channel ends the animation. An animation with no usable channels
        // has end 0 and one frame.
        for (const Channel& c : channels) end = std::max(end, double{c.times.back()});
        // The end is rounded to the nearest frame, and frame 0 is added: a last key at 1.01 s
        // gives floor(30.3 + 0.5) + 1 = 31 frames.
        const double frames = std::floor(end * kFramesPerSecond + 0.5) + 1;
        if (frames > ogf::kMaxMotionFrames) {
            throw GltfError(where + ": " + std::to_string(end) + " seconds, more than " +
                            std::to_string(ogf::kMaxMotionFrames) + " frames");
        }
        // Each frame places every bone and every node above one.
        keys += frames * static_cast<double>(std::max(bones, order.size()));
        if (keys > kMaxKeys) {
            throw GltfError(where + ": more than " + std::to_string(static_cast<long>(kMaxKeys)) +
                            " keys (bones x frames) in the animations so far");
        }
        ogf::FormMotion motion;
        // The name is cut at a NUL; an empty name becomes "motion". Repeats get numbers from 2, so
        // two "walk" animations become "walk" and "walk_2".
        std::string base = anim.name.substr(0, anim.name.find('\0'));
        if (base.empty()) base = "motion";
        motion.name = base;
        for (int k = 2; names.contains(motion.name); ++k)
            motion.name = base + "_" + std::to_string(k);
        names.insert(motion.name);
        motion.frames = static_cast<std::uint32_t>(frames);
        motion.bones.resize(bones);
        for (ogf::FormTrack& t : motion.bones) {
            t.rotations.reserve(motion.frames);
            t.translations.reserve(motion.frames);
        }
        // The pose starts at the stored transforms, and a node or path no channel drives keeps its
        // stored value every frame. When two channels drive the same node and path, the later one
        // in channel order wins.
        std::vector<NodeTransform> pose = tree.local;
        // Only nodes in `order` are recomputed; the other entries of world are never read.
        std::vector<Matrix> local(model.nodes.size()), world(model.nodes.size(), Identity());
        for (std::uint32_t f = 0; f < motion.frames; ++f) {
            const double t = f / kFramesPerSecond;
            for (const Channel& c : channels) {
                NodeTransform& p = pose[static_cast<std::size_t>(c.node)];
                const std::array<double, 4> v = Sample(c, t);
                if (c.path == Path::kTranslation)
                    p.translation = {v[0], v[1], v[2]};
                else if (c.path == Path::kRotation)
                    p.rotation = {v[0], v[1], v[2], v[3]};
                else
                    p.scale = {v[0], v[1], v[2]};
            }
            for (const int n : order)
                local[static_cast<std::size_t>(n)] = pose[static_cast<std::size_t>(n)].Local();
            WorldMatrices(tree, local, order, world);
            for (std::size_t b = 0; b < bones; ++b) {
                const int n = skeleton.node[b];
                // The added root sits at the origin, unrotated. RigidPart drops any scale of the
                // world matrix.
                const Rigid self = n < 0 ? Rigid{} : RigidPart(world[static_cast<std::size_t>(n)]);
                const int p = skeleton.parent[b];
                const int pn = p < 0 ? -1 : skeleton.node[static_cast<std::size_t>(p)];
                // The root bone keeps its world transform. Any other bone is taken relative to its
                // parent bone's world, so a bone under the added root keeps its world transform
                // too.
                const Rigid rel =
                    p < 0 ? self
                          : Relative(
                                pn < 0 ? Rigid{} : RigidPart(world[static_cast<std::size_t>(pn)]),
                                self);
                // Converted into the model's space, where Z is mirrored.
                ogf::Quat q = ModelRotation(rel.rotation);
                ogf::FormTrack& track = motion.bones[b];
                // Neighbouring keys on the same side of the sphere, so a blend between them takes
                // the short way.
                if (!track.rotations.empty()) {
                    const ogf::Quat& last = track.rotations.back();
                    // A negative dot product means the new key lies on the far side of the sphere
                    // from the last one; negating it gives the same rotation.
                    if (last.x * q.x + last.y * q.y + last.z * q.z + last.w * q.w < 0) {
                        q = {-q.x, -q.y, -q.z, -q.w};
                    }
                }
                track.rotations.push_back(q);
                // Translation goes into model space with Z negated, as ModelTranslation does.
                track.translations.push_back(ModelTranslation(rel.translation));
            }
        }
        motions.push_back(std::move(motion));
    }
    return motions;
}

}  // namespace rigbridge::gltfin
