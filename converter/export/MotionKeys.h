#pragma once

// The keys of a motion as the glTF file holds them, and their making on worker threads ahead of
// the file's writer.
//
// A motion's block: per bone its translations (frames x 3 floats), then per bone its rotations
// (frames x 4 floats: x, y, z, w), each frame as the SMD file of the motion has it, in the
// exported space (ExportScene.h).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "converter/ConverterModel.h"

namespace rigbridge {

// The floats of a motion's block.
std::size_t MotionKeyFloats(const Motion& motion);

// Fills the keys of bones [firstBone, endBone) into `block` (MotionKeyFloats long); other bones'
// keys are left as they are, so that several threads may fill one block in bone ranges.
void FillMotionKeys(const Motion& motion, std::size_t firstBone, std::size_t endBone, float* block);

// The rotations of frames [first, first + count) of a bone's keys in the exported space (x, y, z,
// w each): the rotation the SMD line's angles stand for, mirrored. The same decisions as the SMD
// writer's angles on the same float matrix; the half angles are worked out in float, several keys
// at a time, which is several times faster than one key in double and stays within a few 1e-7 of
// it.
void ExportedRotations(const ogf::RotationKeyView& keys, std::uint32_t first, std::uint32_t count,
                       float* out);

// Makes the blocks of `motions` in order on worker threads, in bone ranges, into a few buffers
// that are used again once the writer has taken their motion: the writer never waits for a whole
// motion to be worked out after the one before it, and no fresh memory is touched per motion.
class MotionKeyMaker {
  public:
    // Starts `threads` workers (at least one) with `buffers` buffers (at least one).
    MotionKeyMaker(std::vector<const Motion*> motions, std::size_t buffers, unsigned threads);
    MotionKeyMaker(const MotionKeyMaker&) = delete;
    MotionKeyMaker& operator=(const MotionKeyMaker&) = delete;
    // Stops the workers (the blocks not taken are not made) and waits for them.
    ~MotionKeyMaker();

    // The block of the next motion, the calling thread helping to make it. It stays valid until
    // the next call; there are as many calls as motions.
    std::span<const float> Next();

  private:
    struct Job {
        std::size_t motion, firstBone, endBone;
    };
    // Takes the next job when its motion's buffer is free; `lock` holds mutex_.
    bool TakeJob(Job& job);
    void Run(const Job& job);
    void Work();

    std::vector<const Motion*> motions_;
    std::vector<std::unique_ptr<float[]>> buffers_;
    std::vector<Job> jobs_;
    std::vector<std::size_t> unfinished_;  // jobs of each motion not yet done

    std::mutex mutex_;
    std::condition_variable jobReady_;  // a buffer was freed, or stop
    std::condition_variable jobDone_;
    std::size_t nextJob_ = 0;
    std::size_t taken_ = 0;  // motions handed to the writer; the last one's buffer is still in use
    bool stop_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace rigbridge
