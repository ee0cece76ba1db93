/*
 * Runs the conversions on worker threads while the calling thread waits for signals and shows
 * progress. Workers take indices from a shared atomic counter and mark each in running under the
 * mutex. They convert it, store the outcome, and queue the index in finished. The last worker to
 * go idle sends SIGUSR1 to the waiting thread. The waiting thread polls SignalWatch in 100 ms
 * steps and drains finished into the progress display each time. A first SIGINT or SIGTERM sets
 * stop; a second abandons the run. New threads inherit the blocked mask, so the SignalWatch must
 * exist before the workers start.
 */
#include "converter/batch/BatchRun.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace fs = std::filesystem;

namespace {

// Removes the temporary files and folders that `whose` picks beside the outputs of the given
// models.
template <typename Pick>
void RemoveTemporaries(const BatchSettings& settings, const std::vector<ListedModel>& models,
                       const std::set<std::size_t>& indices, Pick whose) {
    // Many outputs share a folder; the set visits each folder once.
    std::set<fs::path> folders;
    for (std::size_t i : indices)
        folders.insert(OutputOf(settings, models[i].relative).parent_path());
    for (const fs::path& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> temporaries;
        // The error_code forms never throw; an error ends the scan of that folder silently.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // Paths are gathered first and removed afterwards, so the folder is not changed while
            // it is being read.
            if (whose(it->path().filename().string())) temporaries.push_back(it->path());
        }
        // remove_all, because a temporary may be a folder; failures are ignored.
        for (const fs::path& t : temporaries) fs::remove_all(t, ec);
    }
}

std::string_view Word(const ModelOutcome& outcome) {
    switch (outcome.kind) {
        case ModelOutcome::Kind::kConverted:
            return outcome.warnings.empty() ? "converted" : "converted with warnings";
        case ModelOutcome::Kind::kUpToDate:
            return "up to date";
        case ModelOutcome::Kind::kRefused:
            return "refused";
        case ModelOutcome::Kind::kNotStarted:
            break;
    }
    // kNotStarted breaks out of the switch to reach this line.
    return "not started";
}

}  // namespace

SignalWatch::SignalWatch() {
    sigemptyset(&set_);
    // SIGUSR1 is included so the workers' wake-up is taken by Wait instead of its default action,
    // which ends the process.
    for (int s : {SIGINT, SIGTERM, SIGUSR1}) sigaddset(&set_, s);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
}

SignalWatch::~SignalWatch() {
    // What came after the end must not end the process once unblocked.
    const timespec none{};
    // A zero timeout only polls: each pending signal is taken and dropped until none is left.
    while (sigtimedwait(&set_, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int SignalWatch::Wait(long milliseconds) {
    // For example, 100 ms gives {0 s, 100000000 ns}.
    const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    const int signal = sigtimedwait(&set_, nullptr, &timeout);
    // A timeout or an interruption returns -1, reported here as 0.
    return signal > 0 ? signal : 0;
}

int ConvertAll(const BatchSettings& settings, const std::vector<ListedModel>& models,
               std::vector<ModelOutcome>& outcomes, unsigned jobs, BatchProgress& progress,
               SignalWatch& signals, const std::function<void(int signal)>& abandon) {
    const pthread_t waiter = pthread_self();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::set<std::size_t> running;      // guarded by lock
    std::vector<std::size_t> finished;  // guarded by lock: done, not yet shown
    // models.size() means no model has started yet, so show names no file.
    std::size_t latest = models.size();
    // At least one worker, and no more than there are models: jobs 0 gives 1, and 8 jobs on 3
    // models gives 3.
    const unsigned workers =
        static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, models.size())));
    std::atomic<unsigned> idle{0};

    auto work = [&] {
        // next++ hands each index to exactly one thread. An index taken after stop is set is left
        // as it was and is not queued.
        for (std::size_t i = next++; i < models.size() && !stop; i = next++) {
            // Models already decided before the run are only queued for display.
            if (outcomes[i].kind == ModelOutcome::Kind::kNotStarted) {
                {
                    const std::lock_guard guard(lock);
                    running.insert(i);
                    latest = i;
                }
                // The conversion runs outside the lock, so workers proceed side by side.
                ModelOutcome outcome = ConvertModel(settings, models[i]);
                const std::lock_guard guard(lock);
                // The outcome is stored under the lock before its index reaches finished. show
                // takes the index under the same lock, so it sees the whole outcome when it reads
                // outcomes[i] afterwards.
                outcomes[i] = std::move(outcome);
                running.erase(i);
            }
            const std::lock_guard guard(lock);
            finished.push_back(i);
        }
        // This wakes the waiting thread at once instead of after its 100 ms timeout.
        if (++idle == workers) pthread_kill(waiter, SIGUSR1);
    };
    std::size_t shown = 0;
    auto show = [&] {
        std::vector<std::size_t> now;
        std::string current;
        {
            const std::lock_guard guard(lock);
            now.swap(finished);
            if (latest < models.size()) current = models[latest].file.string();
        }
        for (std::size_t i : now)
            progress.ModelDone(++shown, models[i].file.string(), Word(outcomes[i]));
        progress.Flush();
        progress.Update(shown, current);
    };

    int stoppedBy = 0;
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
        while (idle < workers) {
            const int signal = signals.Wait(100);
            if (signal == SIGINT || signal == SIGTERM) {
                if (stoppedBy == 0) {
                    stoppedBy = signal;
                    stop = true;
                    progress.Note(
                        "rigbridge: stopping once the models in progress are written (signal "
                        "again to abandon them)");
                } else {
                    // The outputs being put in place are let finish, then nothing moves: each
                    // output is whole or as it was.
                    ogf::StopCommits();
                    // Holding the lock keeps running fixed while temporaries are removed; workers
                    // block at their next insert or erase.
                    const std::lock_guard guard(lock);
                    RemoveTemporaries(settings, models, running, ogf::IsOwnTemporary);
                    progress.Note("rigbridge: abandoned the models in progress");
                    progress.Finish();
                    abandon(signal);
                    // _Exit skips destructors: threads are not joined and the signal mask is not
                    // restored. SIGINT (2) gives exit code 130.
                    std::_Exit(128 + signal);
                }
            }
            show();
        }
    }  // joins the workers
    // Shows the indices that finished after the last poll, now that all workers are joined.
    show();
    progress.Finish();
    return stoppedBy;
}

void RemoveStaleTemporaries(const BatchSettings& settings, const std::vector<ListedModel>& models) {
    std::set<std::size_t> all;
    // Indices ascend, so the end hint makes each insertion cheap.
    for (std::size_t i = 0; i < models.size(); ++i) all.insert(all.end(), i);
    RemoveTemporaries(settings, models, all, ogf::IsStaleTemporary);
}

}  // namespace rigbridge
