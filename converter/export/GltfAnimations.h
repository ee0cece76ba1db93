#pragma once

// The JSON of the glTF file's animations: per motion, per bone a translation and a rotation
// channel keyed at every frame, with a sampler and an accessor each. Thousands of these are put
// into the document's JSON directly: made as glTF library objects they would cost more than the
// rest of the export together.

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// Members keep the order they are given in, and an object is one allocation rather than one per
// member: the document's tens of thousands of small objects are made, written and freed faster.
using Json = nlohmann::ordered_json;

// Where one motion's keys go in the file's buffer (MotionKeys.h): one view for all of them.
struct AnimationBlock {
    const Motion* motion = nullptr;
    int view = -1;   // of the keys
    int times = -1;  // the accessor of the key times
};

// Makes the animations' JSON on a thread of its own from the start, while the caller makes the
// rest of the document; the caller joins in when it has done so. Each motion is made apart, the
// threads taking the motions in turn.
class AnimationJsonMaker {
  public:
    // The blocks' accessors will follow the document's first `firstAccessor` ones.
    AnimationJsonMaker(std::vector<AnimationBlock> blocks, std::size_t firstAccessor);
    AnimationJsonMaker(const AnimationJsonMaker&) = delete;
    AnimationJsonMaker& operator=(const AnimationJsonMaker&) = delete;
    ~AnimationJsonMaker();

    // Helps to make what is left, then appends each block's accessors to document["accessors"]
    // (which must hold `firstAccessor` of them) and its animation to document["animations"], in
    // order. Once only.
    void AddTo(Json& document);

  private:
    void Work() noexcept;

    std::vector<AnimationBlock> blocks_;
    std::vector<std::size_t> firstAccessors_;  // of each block
    std::vector<Json::array_t> accessors_;     // of each block
    std::vector<Json> animations_;             // of each block
    std::atomic<std::size_t> next_{0};
    std::mutex errorLock_;
    std::exception_ptr error_;
    std::jthread helper_;
};

}  // namespace rigbridge
