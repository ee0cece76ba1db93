/*
 * Parses and runs the converter's folder runs. ParseBatch walks the arguments once into a
 * BatchRequest and then checks which options go together. RunBatch then builds the settings, reads
 * the edits' user data and creates the output folder. After that it lists the models, refuses
 * models whose outputs collide and hands the rest to ConvertAll with a worker count. The summary
 * plus one line per edit goes to `out` and to a report file in the output folder: once from
 * ConvertAll's callback when a signal stops the run, and once at the end. The exit code comes from
 * the stopping signal, the report's write, and the refused models, missing inputs and unused
 * edits.
 */
#include "converter/BatchCommand.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>
#include <thread>

#include "converter/CommandText.h"
#include "converter/batch/BatchProgress.h"
#include "converter/batch/BatchRun.h"
#include "converter/batch/BatchSummary.h"
#include "converter/batch/ModelJob.h"
#include "converter/batch/ModelList.h"
#include "ogf/ReplacingFile.h"

namespace rigbridge {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBatchUsage =
    "usage: rigbridge --gltf-dir OUT | --obj-dir OUT | --smd-dir OUT  [--textures DIR] "
    "[--meshes DIR] [-j N] PATH...  |  rigbridge --ogf-dir OUT [--texture OLD=NEW]... "
    "[--shader OLD=NEW]... [--motion-refs a,b,c] [--user-data FILE] [-j N] PATH...\n";
// The upper bound the parser allows for -j; 0 and anything above it are refused.
constexpr unsigned kMostJobs = 1024;

}  // namespace

// Returned from here so callers outside this file print the same usage line as RunBatch's own
// errors.
std::string_view BatchUsage() {
    return kBatchUsage;
}

namespace {

// Only these four exact spellings name a folder run; "--gltf" and the other single-file options
// give nothing, which keeps the two command forms apart.
std::optional<BatchFormat> FormatOption(std::string_view a) {
    if (a == "--gltf-dir") return BatchFormat::kGltf;
    if (a == "--obj-dir") return BatchFormat::kObj;
    if (a == "--smd-dir") return BatchFormat::kSmd;
    if (a == "--ogf-dir") return BatchFormat::kOgf;
    return std::nullopt;
}

// One line per edit: the models it changed. An edit that changed none is a typo or a wrong
// folder, and fails the run.
std::string EditCountsText(const OgfEditSet& edits, const std::vector<ModelOutcome>& outcomes,
                           bool& unused) {
    // Each edit is counted across all outcomes, so the same text is built from whatever outcomes
    // exist when the report is made.
    std::string text;
    for (std::size_t i = 0; i < edits.labels.size(); ++i) {
        // An outcome whose editsApplied is shorter than the edit list counts as unchanged for the
        // missing edits. Example: outcomes {true,false}, {false,true} and {} give 1 model for edit
        // 0 and 1 model for edit 1.
        const std::size_t changed = static_cast<std::size_t>(std::count_if(
            outcomes.begin(), outcomes.end(),
            [i](const ModelOutcome& o) { return i < o.editsApplied.size() && o.editsApplied[i]; }));
        text += "rigbridge: " + OneLine(edits.labels[i]) + " changed " + std::to_string(changed) +
                (changed == 1 ? " model" : " models") + (changed == 0 ? " (none: failed)\n" : "\n");
        // Only ever set, never cleared, so the caller starts it false and it stays true across
        // both reports.
        if (changed == 0) unused = true;
    }
    return text;
}

// Two models whose outputs would be one file: the later one is refused.
void RefuseSharedOutputs(const BatchSettings& settings, const std::vector<ListedModel>& models,
                         std::vector<ModelOutcome>& outcomes) {
    // Maps each output path to the index of the first model that claimed it; models are visited in
    // listing order, so the earlier model keeps the output.
    std::map<std::string, std::size_t> owners;
    for (std::size_t i = 0; i < models.size(); ++i) {
        // lexically_normal makes "a/./b.glb" and "a/b.glb" one key. It is purely lexical, and the
        // map compares exactly, so letter case still tells paths apart.
        const std::string output = OutputOf(settings, models[i].relative).lexically_normal();
        // try_emplace leaves an existing entry alone, and `at` then points to the earlier owner
        // named in the reason.
        const auto [at, added] = owners.try_emplace(output, i);
        if (added) continue;
        outcomes[i].kind = ModelOutcome::Kind::kRefused;
        outcomes[i].reason =
            "its output " + output + " is that of " + models[at->second].file.string() + " already";
    }
}

}  // namespace

// Looks at every argument, even after "--", so a -dir option anywhere makes this a folder run.
bool IsBatchCommand(std::span<const std::string_view> args) {
    return std::any_of(args.begin(), args.end(),
                       [](std::string_view a) { return FormatOption(a).has_value(); });
}

std::optional<BatchRequest> ParseBatch(std::span<const std::string_view> args,
                                       std::string& usageError) {
    BatchRequest request;
    bool haveFormat = false;
    bool onlyPaths = false;  // after "--"
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        // Only the first "--" switches modes; a later "--" falls through and is taken as a PATH.
        if (a == "--" && !onlyPaths) {
            onlyPaths = true;
            continue;
        }
        const std::optional<BatchFormat> format = onlyPaths ? std::nullopt : FormatOption(a);
        // "-j2" is "-j 2", as other programs take it.
        std::optional<std::string_view> joined;
        // "-j8" becomes option "-j" with value "8"; a bare "-j" takes its value from the next
        // argument. "-jx" gets here too and then fails the number check.
        if (!onlyPaths && a.starts_with("-j") && a.size() > 2) {
            joined = a.substr(2);
            a = "-j";
        }
        // These options consume a value; after "--" nothing does.
        const bool takesValue = !onlyPaths && (format || a == "--textures" || a == "--meshes" ||
                                               a == "-j" || IsOgfEditOption(a));
        if (!takesValue) {
            // Any other argument starting with '-' and longer than one character is unknown; a
            // lone "-" is kept as a PATH.
            if (!onlyPaths && a.starts_with("-") && a.size() > 1) {
                usageError = "unknown option " + std::string(a);
                return std::nullopt;
            }
            if (a.empty()) {
                usageError = "an empty PATH";
                return std::nullopt;
            }
            request.inputs.emplace_back(a);
            continue;
        }
        // A separate value must exist and be non-empty, but it may start with '-': "--meshes -x"
        // sets the meshes folder to "-x".
        if (!joined && (i + 1 >= args.size() || args[i + 1].empty())) {
            usageError = std::string(a) + " needs a value";
            return std::nullopt;
        }
        // ++i consumes the value so the loop does not read it again as a PATH.
        const std::string_view value = joined ? *joined : args[++i];
        if (IsOgfEditOption(a)) {
            if (!AddOgfEdit(a, value, request.ogfEdits, usageError)) return std::nullopt;
        } else if (format) {
            // A second -dir option is refused even when it names the same format.
            if (haveFormat) {
                usageError = "one output folder only (--gltf-dir, --obj-dir or --smd-dir, once)";
                return std::nullopt;
            }
            haveFormat = true;
            request.format = *format;
            request.output = fs::path(value);
        } else if (a == "-j") {
            const char* end = value.data() + value.size();
            const auto [p, ec] = std::from_chars(value.data(), end, request.jobs);
            // from_chars must use up the whole value and fit in `unsigned`. "4x" stops at 'x',
            // "-3" does not parse, and "0" or "2000" fall outside 1..1024.
            if (ec != std::errc() || p != end || request.jobs < 1 || request.jobs > kMostJobs) {
                usageError = "-j takes a number from 1 to " + std::to_string(kMostJobs);
                return std::nullopt;
            }
        } else {
            // Only --textures and --meshes reach this branch, so anything that is not --textures
            // is --meshes.
            std::optional<fs::path>& folder = a == "--textures" ? request.textures : request.meshes;
            if (folder) {
                usageError = std::string(a) + " given twice";
                return std::nullopt;
            }
            folder = fs::path(value);
        }
    }
    // The combinations are checked after the loop so options may come in any order; the first
    // failing check sets the message.
    const bool ogfOut = request.format == BatchFormat::kOgf;
    if (!haveFormat) {
        usageError = "no output folder (--gltf-dir, --obj-dir, --smd-dir or --ogf-dir)";
    } else if (request.inputs.empty()) {
        usageError = "no model file or folder given";
    } else if (request.format == BatchFormat::kSmd && request.textures) {
        usageError = "--textures goes with --gltf-dir or --obj-dir (SMD holds no images)";
    } else if (ogfOut && (request.textures || request.meshes)) {
        usageError = "--textures and --meshes go with --gltf-dir, --obj-dir or --smd-dir";
    } else if (!ogfOut && !request.ogfEdits.Empty()) {
        usageError =
            "the edits (--texture, --shader, --motion-refs, --user-data) go with --ogf-dir";
    }
    if (!usageError.empty()) return std::nullopt;
    return request;
}

int RunBatch(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
             bool errIsTerminal) {
    std::string usageError;
    const std::optional<BatchRequest> request = ParseBatch(args, usageError);
    if (!request) {
        err << "rigbridge: " << OneLine(usageError) << "; " << kBatchUsage;
        // Usage errors exit with 2 before anything on disk is touched.
        return 2;
    }
    BatchSettings settings{request->format, request->output, request->textures, request->meshes,
                           request->ogfEdits};
    try {
        // The --user-data file is read before the output folder is created, so a file that cannot
        // be read fails with 1 and creates nothing.
        LoadUserData(settings.ogfEdits);
    } catch (const std::exception& e) {
        err << "rigbridge: " << OneLine(e.what()) << '\n';
        return 1;
    }
    std::error_code ec;
    fs::create_directories(settings.output, ec);
    // Success is judged by is_directory alone, so an existing folder passes; the error code only
    // picks the message, and without one the path exists as something else.
    if (!fs::is_directory(settings.output)) {
        err << "rigbridge: " << OneLine(settings.output.string()) << ": cannot create the folder: "
            << (ec ? ec.message() : "a file of that name is in the way") << '\n';
        return 1;
    }

    // From here on a signal stops the run through its end; the report is still written.
    SignalWatch signals;
    const ModelListing listing = ListModels(request->inputs);
    // One outcome per listed model, by index, so RefuseSharedOutputs can mark refusals before
    // ConvertAll sees them.
    std::vector<ModelOutcome> outcomes(listing.models.size());
    RefuseSharedOutputs(settings, listing.models, outcomes);
    // hardware_concurrency may report 0 when the core count is unknown; max keeps at least one
    // worker.
    const unsigned jobs =
        request->jobs != 0 ? request->jobs : std::max(1u, std::thread::hardware_concurrency());
    RemoveStaleTemporaries(settings, listing.models);
    BatchProgress progress(err, errIsTerminal, listing.models.size());
    // The summary on standard output and, the same text, in the report; false when the report
    // could not be written.
    bool unusedEdit = false;
    // Called from ConvertAll's signal callback with abandoned = true, and once more below with
    // false. Both calls overwrite the same report file and update unusedEdit by reference.
    const auto report = [&](int stoppedBy, bool abandoned) {
        const std::string summary =
            SummaryText(listing.models, outcomes, listing.missing, stoppedBy, abandoned) +
            EditCountsText(settings.ogfEdits, outcomes, unusedEdit);
        out << summary << std::flush;
        try {
            ogf::ReplacingFile file(settings.output / kReportName);
            file.stream() << summary;
            file.Commit();
        } catch (const std::exception& e) {
            err << "rigbridge: " << OneLine(e.what()) << '\n' << std::flush;
            return false;
        }
        return true;
    };
    const int stoppedBy = ConvertAll(settings, listing.models, outcomes, jobs, progress, signals,
                                     [&](int signal) { report(signal, true); });

    // 128 plus the signal number, as shells report it; for example SIGINT, 2, gives 130.
    int code = stoppedBy != 0 ? 128 + stoppedBy : 0;
    // A report that could not be written turns a clean run into 1 but never replaces a signal's
    // code.
    if (!report(stoppedBy, false) && code == 0) code = 1;
    const BatchCounts counts = CountOutcomes(outcomes);
    // Only a run that is otherwise clean becomes 1 here, when a model was refused, a PATH was
    // missing or an edit changed nothing.
    if (code == 0 && (counts.refused > 0 || !listing.missing.empty() || unusedEdit)) code = 1;
    return code;
}

}  // namespace rigbridge
