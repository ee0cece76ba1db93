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

#include "converter/model/ConverterModel.h"

namespace rigbridge {

// The floats of a motion's block.
std::size_t MotionKeyFloats(const Motion& motion);

// The translations of bones [firstBone, endBone) (frames x 3 floats each), one after the other.
void FillTranslations(const Motion& motion, std::size_t firstBone, std::size_t endBone, float* out);

// The rotations of bones [firstBone, endBone) (frames x 4 floats each), one after the other.
void FillRotations(const Motion& motion, std::size_t firstBone, std::size_t endBone, float* out);

// The whole block of a motion.
void FillMotionKeys(const Motion& motion, float* block);

// The rotations of frames [first, first + count) of a bone's keys in the exported space (x, y, z,
// w each): the rotation the SMD line's angles stand for, mirrored. The same decisions as the SMD
// writer's angles on the same float matrix; the half angles are worked out in float, several keys
// at a time, several times faster than one key at a time in double, and the rotation stays within
// 1e-6 of the angles' rotation in every matrix entry.
void ExportedRotations(const ogf::RotationKeyView& keys, std::uint32_t first, std::uint32_t count,
                       float* out);

// Makes the blocks of `motions`, one after the other, on worker threads ahead of the writer, in
// parts of a few ten thousand bytes (a range of bones' translations or rotations) that go into a
// few buffers used again once the writer has taken their part: the writer never waits for a whole
// motion, no fresh memory is touched per motion, and the parts are still in the processor's cache
// when they are written.
class MotionKeyMaker {
  public:
    // Starts `threads` workers (at least one) with `buffers` buffers (at least two).
    MotionKeyMaker(std::vector<const Motion*> motions, std::size_t buffers, unsigned threads);
    MotionKeyMaker(const MotionKeyMaker&) = delete;
    MotionKeyMaker& operator=(const MotionKeyMaker&) = delete;
    // Stops the workers (the parts not taken are not made) and waits for them.
    ~MotionKeyMaker();

    // The next part of the blocks, the calling thread helping to make it; empty after the last
    // one. It stays valid until the next call.
    std::span<const float> Next();

  private:
    struct Job {
        const Motion* motion;
        bool rotations;
        std::size_t firstBone, endBone;
        std::size_t floats;
    };
    // Takes the next job when its buffer is free; mutex_ is held.
    bool TakeJob(std::size_t& job);
    void Run(std::size_t job);
    void Work();

    std::vector<Job> jobs_;
    std::vector<std::unique_ptr<float[]>> buffers_;  // job i goes into buffer i % size
    std::vector<char> done_;                         // of each job

    std::mutex mutex_;
    std::condition_variable jobReady_;  // a buffer was freed, or stop
    std::condition_variable jobDone_;
    std::size_t nextJob_ = 0;
    std::size_t taken_ = 0;  // jobs handed to the writer; the last one's buffer is still in use
    bool stop_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace rigbridge
