#pragma once

// The models of a folder run converted side by side, with progress, until done or stopped.

#include <vector>

#include "converter/batch/BatchProgress.h"
#include "converter/batch/ModelJob.h"
#include "converter/batch/ModelList.h"

namespace rigbridge {

// Converts every model whose outcome is still kNotStarted on `jobs` threads (a queue of paths:
// no more than `jobs` models are in memory at once) and fills in its outcome. SIGINT and SIGTERM
// are taken while it runs: the first lets the models in progress finish (each output is whole or
// not there) and starts no more; a second abandons them, removes their temporary files and ends
// the process at once with 128 + the signal's number. Returns the signal that stopped the run,
// or 0.
int ConvertAll(const BatchSettings& settings, const std::vector<ListedModel>& models,
               std::vector<ModelOutcome>& outcomes, unsigned jobs, BatchProgress& progress);

}  // namespace rigbridge
