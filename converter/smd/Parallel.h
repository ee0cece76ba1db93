#pragma once

#include <functional>
#include <span>

namespace rigbridge {

// Runs independent jobs on up to as many threads as the processor has cores, in the order given
// as far as they start. After a job fails no further job starts; once the running ones have ended
// the first failure is thrown again.
void RunJobs(std::span<const std::function<void()>> jobs);

}  // namespace rigbridge
