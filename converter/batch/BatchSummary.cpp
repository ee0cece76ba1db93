/*
 * Builds the end-of-run report from the outcomes. The report has a count line, a stop line when a
 * signal ended the run, and sections for refusals and warnings, one line per entry. Paths listed
 * in missing count and print as refused, without a reason. Control characters in paths are
 * replaced, so each entry stays on one line.
 */
#include "converter/batch/BatchSummary.h"

#include <csignal>
#include <sstream>

namespace rigbridge {

namespace {

// A file name may hold a line break; the report keeps one line per model.
std::string PathLine(const std::filesystem::path& path) {
    std::string line = path.string();
    for (char& c : line) {
        // The cast keeps bytes 0x80 and above, such as UTF-8, unchanged; for example "a\nb.ogf"
        // becomes "a?b.ogf".
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return line;
}

}  // namespace

BatchCounts CountOutcomes(const std::vector<ModelOutcome>& outcomes) {
    BatchCounts counts;
    for (const ModelOutcome& o : outcomes) {
        switch (o.kind) {
            case ModelOutcome::Kind::kConverted:
                ++counts.converted;
                break;
            case ModelOutcome::Kind::kUpToDate:
                ++counts.upToDate;
                break;
            case ModelOutcome::Kind::kRefused:
                ++counts.refused;
                break;
            case ModelOutcome::Kind::kNotStarted:
                ++counts.notStarted;
                break;
        }
        // Counts models with warnings, not warnings; such a model is also counted under its kind.
        if (!o.warnings.empty()) ++counts.withWarnings;
    }
    return counts;
}

std::string SummaryText(const std::vector<ListedModel>& models,
                        const std::vector<ModelOutcome>& outcomes,
                        const std::vector<std::string>& missing, int stoppedBy, bool abandoned) {
    const BatchCounts counts = CountOutcomes(outcomes);
    std::ostringstream text;
    // The model count leaves out missing paths, though the refused count includes them.
    text << "rigbridge: " << models.size() << (models.size() == 1 ? " model: " : " models: ")
         << counts.converted << " converted, " << counts.upToDate << " skipped as up to date, "
         << counts.refused + missing.size() << " refused, " << counts.withWarnings
         << " with warnings\n";
    if (stoppedBy != 0) {
        // Any nonzero value other than SIGINT is printed as SIGTERM.
        text << "rigbridge: stopped by " << (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM") << ", "
             << counts.notStarted << " not started"
             << (abandoned ? " (the models in progress abandoned)" : "") << '\n';
    }
    if (counts.refused + missing.size() > 0) {
        text << "-- refused --\n";
        for (const std::string& line : missing) text << PathLine(line) << '\n';
        // outcomes is indexed like models and must have at least models.size() entries.
        for (std::size_t i = 0; i < models.size(); ++i) {
            if (outcomes[i].kind == ModelOutcome::Kind::kRefused) {
                text << PathLine(models[i].file) << ": " << outcomes[i].reason << '\n';
            }
        }
    }
    if (counts.withWarnings > 0) {
        text << "-- warnings --\n";
        for (std::size_t i = 0; i < models.size(); ++i) {
            // One line per warning, in model order, each prefixed by its model's path.
            for (const std::string& w : outcomes[i].warnings) {
                text << PathLine(models[i].file) << ": " << w << '\n';
            }
        }
    }
    return text.str();
}

}  // namespace rigbridge
