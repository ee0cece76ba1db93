/*
 * Runs jobs on threads that each take the next index from one shared atomic counter, the calling
 * thread among them. The first exception is kept under a lock and rethrown after all threads join.
 */
#include "converter/smd/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rigbridge {

void RunJobs(std::span<const std::function<void()>> jobs) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
            try {
                jobs[i]();
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> threads;
        // One thread fewer than workers starts here, as the calling thread runs work itself; with
        // no jobs none start.
        for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
        work();
    }  // joins the threads
    if (error) std::rethrow_exception(error);
}

}  // namespace rigbridge
