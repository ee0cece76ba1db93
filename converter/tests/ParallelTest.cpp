/*
 * Tests RunJobs. Each job in a list of 200 runs exactly once, and an empty list returns without
 * error. When a job throws, that exception reaches the caller unchanged and some later jobs are
 * never started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "converter/smd/Parallel.h"

namespace {

TEST(RunJobs, RunsEveryJobOnce) {
    std::vector<std::atomic<int>> runs(200);
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < runs.size(); ++i) jobs.push_back([&runs, i] { ++runs[i]; });
    rigbridge::RunJobs(jobs);
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    rigbridge::RunJobs({});
}

TEST(RunJobs, TheFirstFailureComesBackAndStopsLaterJobs) {
    std::atomic<int> started{0};
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&] {
        ++started;
        throw std::runtime_error("smd/a.smd: cannot create");
    });
    // Slow enough that the other threads cannot get through all of them while the first job's
    // failure is recorded.
    for (int i = 0; i < 500; ++i) {
        jobs.push_back([&] {
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }
    try {
        rigbridge::RunJobs(jobs);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "smd/a.smd: cannot create");
    }
    // There are 501 jobs in all, so a count below 501 shows that some jobs never started.
    EXPECT_LT(started.load(), 501) << "jobs after the failure were not all started";
}

}  // namespace
