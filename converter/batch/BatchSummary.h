#pragma once

// What a folder run says at its end, on the terminal and in OUT/rigbridge-report.txt alike.

#include <string>
#include <vector>

#include "converter/batch/ModelJob.h"
#include "converter/batch/ModelList.h"

namespace rigbridge {

inline constexpr std::string_view kReportName = "rigbridge-report.txt";

struct BatchCounts {
    std::size_t converted = 0, upToDate = 0, refused = 0, withWarnings = 0, notStarted = 0;
};

BatchCounts CountOutcomes(const std::vector<ModelOutcome>& outcomes);

// The counts in one line, then every refusal and then every warning as one line "model: reason"
// (PATHs that name nothing first among the refusals), in the order of the models; when a signal
// stopped the run (`stoppedBy`, else 0), a line saying how many models were not started (and,
// when a second signal `abandoned` the models in progress, that they are among them).
std::string SummaryText(const std::vector<ListedModel>& models,
                        const std::vector<ModelOutcome>& outcomes,
                        const std::vector<std::string>& missing, int stoppedBy,
                        bool abandoned = false);

}  // namespace rigbridge
