#include "converter/export/GltfAnimations.h"

#include <future>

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

// The accessors and animations of `blocks`, whose first accessor will have index `firstAccessor`.
void MakeAnimations(std::span<const AnimationBlock> blocks, std::size_t firstAccessor,
                    Json::array_t& accessors, Json::array_t& animations) {
    std::size_t accessor = firstAccessor;
    for (const AnimationBlock& block : blocks) {
        const Motion& motion = *block.motion;
        const std::size_t bones = motion.bones.size();
        const std::size_t frames = motion.frameCount;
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
                s["output"] = accessor++;
                Json& ch = channels.emplace_back(Object(2));
                ch["sampler"] = samplers.size() - 1;
                Json& target = ch["target"] = Object(2);
                target["node"] = b;
                target["path"] = c.path;
            }
        }
        Json& animation = animations.emplace_back(Object(3));
        animation["name"] = NameText(motion.name);
        animation["samplers"] = std::move(samplers);
        animation["channels"] = std::move(channels);
    }
}

}  // namespace

void AddAnimations(Json& document, std::span<const AnimationBlock> blocks) {
    // A document holds no empty arrays.
    if (blocks.empty()) return;
    auto array = [&document](const char* name) -> Json::array_t& {
        Json& value = document[name];
        if (value.is_null()) value = Json::array();
        return value.get_ref<Json::array_t&>();
    };
    Json::array_t& accessors = array("accessors");
    Json::array_t& animations = array("animations");
    std::size_t count = 0;
    for (const AnimationBlock& block : blocks) count += 2 * block.motion->bones.size();
    const std::size_t half = blocks.size() / 2;
    std::size_t firstHalf = 0;
    for (const AnimationBlock& block : blocks.first(half))
        firstHalf += 2 * block.motion->bones.size();

    Json::array_t laterAccessors, laterAnimations;
    const std::size_t later = accessors.size() + firstHalf;
    std::future<void> second = std::async(std::launch::async, [&] {
        MakeAnimations(blocks.subspan(half), later, laterAccessors, laterAnimations);
    });
    accessors.reserve(accessors.size() + count);
    animations.reserve(animations.size() + blocks.size());
    MakeAnimations(blocks.first(half), accessors.size(), accessors, animations);
    second.get();
    for (Json& a : laterAccessors) accessors.push_back(std::move(a));
    for (Json& a : laterAnimations) animations.push_back(std::move(a));
}

}  // namespace rigbridge
