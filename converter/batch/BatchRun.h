#pragma once

// The models of a folder run converted side by side, with progress, until done or stopped.

#include <signal.h>

#include <functional>
#include <vector>

#include "converter/batch/BatchProgress.h"
#include "converter/batch/ModelJob.h"
#include "converter/batch/ModelList.h"

namespace rigbridge {

// While it lives, SIGINT and SIGTERM (and SIGUSR1, the workers' "all done") are blocked in the
// thread that made it and in every thread started meanwhile, and are taken by Wait instead of
// ending the process; what is still pending at its end is dropped.
class SignalWatch {
  public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The signal taken within `milliseconds`, or 0.
    int Wait(long milliseconds);

  private:
    sigset_t set_{};
    sigset_t previous_{};
};

// Converts every model whose outcome is still kNotStarted on `jobs` threads (a queue of paths:
// no more than `jobs` models are in memory at once) and fills in its outcome. SIGINT and SIGTERM
// are taken through `signals` while it runs (one made before the models were listed, so that a
// signal meanwhile is seen here): the first lets the models in progress finish (each output is
// whole or not there) and starts no more; a second abandons them: it waits for the outputs being
// put in place (ogf::StopCommits), removes the temporary files of the models in progress, calls
// `abandon` with the signal and the outcomes as they are (the models in progress still
// kNotStarted) and ends the process at once with 128 + the signal's number. Returns the signal
// that stopped the run, or 0.
int ConvertAll(const BatchSettings& settings, const std::vector<ListedModel>& models,
               std::vector<ModelOutcome>& outcomes, unsigned jobs, BatchProgress& progress,
               SignalWatch& signals, const std::function<void(int signal)>& abandon);

// Removes the temporary files and folders that runs which have ended left beside the outputs of
// `models` (a run killed outright leaves them).
void RemoveStaleTemporaries(const BatchSettings& settings, const std::vector<ListedModel>& models);

}  // namespace rigbridge
