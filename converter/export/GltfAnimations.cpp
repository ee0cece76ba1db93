/*
 * Makes each motion's accessors and animation JSON apart from the rest of the document. The
 * constructor counts where each block's accessors will start and starts one helper thread. The
 * helper and the caller's AddTo both run Work, taking blocks through the shared atomic `next_`.
 * AddTo joins, rethrows the first error, then appends accessors and animations in block order.
 */
#include "converter/export/GltfAnimations.h"

#include <stdexcept>

#include "converter/export/ExportScene.h"
#include "converter/export/TinyGltf.h"

namespace rigbridge {

namespace {

// An object with room for `members`.
Json Object(std::size_t members) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(members);
    return object;
}

// A motion's accessors (from index `accessor` on) and its animation.
void MakeAnimation(const AnimationBlock& block, std::size_t accessor, Json::array_t& accessors,
                   Json& animation) {
    const Motion& motion = *block.motion;
    const std::size_t bones = motion.bones.size();
    const std::size_t frames = motion.frameCount;
    accessors.reserve(2 * bones);
    Json samplers = Json::array(), channels = Json::array();
    samplers.get_ref<Json::array_t&>().reserve(2 * bones);
    channels.get_ref<Json::array_t&>().reserve(2 * bones);
    for (std::size_t b = 0; b < bones; ++b) {
        const struct {
            const char* path;
            const char* type;
            std::size_t at;
        } paths[] = {
            {"translation", "VEC3", b * frames * 12},
            {"rotation", "VEC4", bones * frames * 12 + b * frames * 16},
        };
        for (const auto& c : paths) {
            Json& a = accessors.emplace_back(Object(5));
            a["bufferView"] = block.view;
            a["byteOffset"] = c.at;
            a["componentType"] = TINYGLTF_COMPONENT_TYPE_FLOAT;
            a["count"] = frames;
            a["type"] = c.type;
            // Linear interpolation is the default.
            Json& s = samplers.emplace_back(Object(2));
            s["input"] = block.times;
            // Bone b's translation output is accessor + 2b and its rotation accessor + 2b + 1,
            // matching the order they are appended.
            s["output"] = accessor++;
            Json& ch = channels.emplace_back(Object(2));
            ch["sampler"] = samplers.size() - 1;
            Json& target = ch["target"] = Object(2);
            // The channel targets node b, so the bone index is used as the node index.
            target["node"] = b;
            target["path"] = c.path;
        }
    }
    animation = Object(3);
    animation["name"] = NameText(motion.name);
    animation["samplers"] = std::move(samplers);
    animation["channels"] = std::move(channels);
}

}  // namespace

AnimationJsonMaker::AnimationJsonMaker(std::vector<AnimationBlock> blocks,
                                       std::size_t firstAccessor)
    : blocks_(std::move(blocks)),
      firstAccessors_(blocks_.size()),
      accessors_(blocks_.size()),
      animations_(blocks_.size()) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        // Each block uses two accessors per bone. Starting from 7, motions with 3 and 5 bones
        // start at 7 and 13.
        firstAccessors_[i] = firstAccessor;
        firstAccessor += 2 * blocks_[i].motion->bones.size();
    }
    // `helper_` is the last member, so it is destroyed first. Its jthread then joins before the
    // vectors it writes are freed.
    if (!blocks_.empty()) helper_ = std::jthread([this] { Work(); });
}

AnimationJsonMaker::~AnimationJsonMaker() {
    // The helper's next fetch then ends its loop.
    next_ = blocks_.size();  // nothing more is started
}

void AnimationJsonMaker::Work() noexcept {
    // Each index is handed out once, whichever thread fetches it.
    for (std::size_t i = next_++; i < blocks_.size(); i = next_++) {
        try {
            MakeAnimation(blocks_[i], firstAccessors_[i], accessors_[i], animations_[i]);
        } catch (...) {
            const std::lock_guard lock(errorLock_);
            if (!error_) error_ = std::current_exception();
            // Only the first exception is kept, and no further blocks are started.
            next_ = blocks_.size();
        }
    }
}

void AnimationJsonMaker::AddTo(Json& document) {
    Work();
    if (helper_.joinable()) helper_.join();
    // `error_` is read after the join, when no other thread can set it.
    if (error_) std::rethrow_exception(error_);
    // A document holds no empty arrays.
    if (blocks_.empty()) return;
    // Members are added first: a new member may move the others (an ordered object keeps them in
    // one array), and with them whatever refers into them.
    document["animations"] = Json::array();
    if (!document.contains("accessors")) {
        throw std::logic_error("the animations' accessors are not where they were counted");
    }
    Json::array_t& accessors = document["accessors"].get_ref<Json::array_t&>();
    Json& animations = document["animations"];
    if (accessors.size() != firstAccessors_.front()) {
        throw std::logic_error("the animations' accessors are not where they were counted");
    }
    // The difference plus the last block's count is the number of accessors added.
    accessors.reserve(accessors.size() + (firstAccessors_.back() - firstAccessors_.front()) +
                      accessors_.back().size());
    animations.get_ref<Json::array_t&>().reserve(blocks_.size());
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        for (Json& a : accessors_[i]) accessors.push_back(std::move(a));
        animations.push_back(std::move(animations_[i]));
    }
}

}  // namespace rigbridge
