/*
 * Runs the converter's folder mode on the open model's folder and turns what it leaves into one
 * message for the user. Export builds the arguments and calls RunConverter with gentle stopping. A
 * standard-error callback passes each line that parses as progress on to ExportProgress::Advance.
 * The finished run is then sorted into four cases: not started, cancelled, failed, or done. A done
 * run must end with exit code 0 or 1 and must leave a report file in the destination. The report's
 * first-line counts become a localised message; a report of another form is shown as an excerpt of
 * its lines instead.
 */
#include "viewer/core/export/FolderExport.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// The report is looked for under this name in the destination folder. At most this many of its
// lines are shown in an excerpt. Exit code 1 counts as a run that refused some models, not as a
// failure.
constexpr std::string_view kReportName = "rigbridge-report.txt";
constexpr std::size_t kReportLinesShown = 20;
constexpr int kExitRefused = 1;

// Reads an unsigned number at the start of text that must be followed directly by `end`, then
// drops both. For example, "12/2000 x" with '/' gives 12 and leaves "2000 x". On false, text is
// unchanged.
bool ReadCount(std::string_view& text, char end, std::size_t& value) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // False for no digits, an overflowing number, a number that runs to the end of text, or any
    // other following character.
    if (ec != std::errc() || p == text.data() + text.size() || *p != end) return false;
    text.remove_prefix(static_cast<std::size_t>(p - text.data()) + 1);
    return true;
}

std::string ReadWhole(const fs::path& file) {
    // Binary mode keeps the report's bytes, including line ends, as they are.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool ParseProgressLine(std::string_view line, std::size_t& done, std::size_t& total,
                       std::string& model) {
    constexpr std::string_view kLead = "rigbridge: ";
    // For "rigbridge: 12/2000 tree/a.ogf: converted", 12 and 2000 are read and "tree/a.ogf:
    // converted" remains. The last ": " then gives the model "tree/a.ogf".
    if (!line.starts_with(kLead)) return false;
    line.remove_prefix(kLead.size());
    std::size_t d = 0, t = 0;
    // A line whose done count exceeds its total is not treated as progress.
    if (!ReadCount(line, '/', d) || !ReadCount(line, ' ', t) || d > t) return false;
    // The last ": " is searched for, so a model path that itself contains ": " stays whole.
    const std::size_t colon = line.rfind(": ");
    if (colon == std::string_view::npos) return false;
    // The outputs are written only once the whole line has parsed.
    done = d;
    total = t;
    model = std::string(line.substr(0, colon));
    return true;
}

std::optional<FolderRunCounts> ReportCounts(std::string_view report) {
    constexpr std::string_view kLead = "rigbridge: ";
    // Only the first line is read. When there is no line break, the whole report is that line.
    std::string_view line = report.substr(0, report.find('\n'));
    if (!line.starts_with(kLead)) return std::nullopt;
    line.remove_prefix(kLead.size());
    // The line's numbers in their order: models, converted, up to date, refused, with warnings.
    std::vector<std::size_t> numbers;
    // Every non-digit is skipped, so the wording between the numbers does not matter. For example,
    // "3 models: 2 converted, 0 skipped as up to date, 1 refused, 0 with warnings" yields 3, 2, 0,
    // 1 and 0.
    while (!line.empty()) {
        if (line.front() < '0' || line.front() > '9') {
            line.remove_prefix(1);
            continue;
        }
        std::size_t value = 0;
        const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        // Here the number starts with a digit, so only an overflowing value fails, and that makes
        // the whole line unreadable.
        if (ec != std::errc()) return std::nullopt;
        numbers.push_back(value);
        line.remove_prefix(static_cast<std::size_t>(p - line.data()));
    }
    // Exactly five numbers are needed. Any extra digit in the wording changes the count, and the
    // report is then shown as an excerpt.
    if (numbers.size() != 5) return std::nullopt;
    return FolderRunCounts{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

// The lines are joined with '\r'. For example, with lines = 2, "a\nb\nc" gives "a\rb...\r"
// followed by the report file's path.
std::string ReportExcerpt(const std::string& report, std::size_t lines,
                          const fs::path& reportFile) {
    std::istringstream in(report);
    std::string excerpt;
    std::size_t taken = 0;
    for (std::string line; std::getline(in, line);) {
        // This is reached only when a line beyond the limit exists, so a report of exactly `lines`
        // lines gets no file line. With lines = 0 the excerpt is only "..." and the path.
        if (taken == lines) return excerpt + "...\r" + reportFile.string();
        if (taken++ > 0) excerpt += '\r';
        excerpt += line;
    }
    return excerpt;
}

FolderExport::FolderExport(ViewerState& state, UiPort& ui, ExportProgress& progress,
                           FolderExportFormat format)
    : state_(state), ui_(ui), progress_(progress), format_(format) {}

std::vector<std::string> FolderExport::ConverterArguments(FolderExportFormat format,
                                                          const std::string& destination,
                                                          const std::string& modelFolder,
                                                          const std::string& texturesFolder,
                                                          const std::string& meshesFolder) {
    const char* option = format == FolderExportFormat::Smd    ? "--smd-dir"
                         : format == FolderExportFormat::Gltf ? "--gltf-dir"
                                                              : "--obj-dir";
    // For example, Gltf with textures "t" and meshes "m" gives: --gltf-dir dest --textures t
    // --meshes m followed by the model folder, which always goes last.
    std::vector<std::string> args{option, destination};
    // SMD holds no images.
    if (!texturesFolder.empty() && format != FolderExportFormat::Smd) {
        args.insert(args.end(), {"--textures", texturesFolder});
    }
    // OBJ holds no motions.
    if (!meshesFolder.empty() && format != FolderExportFormat::Obj) {
        args.insert(args.end(), {"--meshes", meshesFolder});
    }
    args.push_back(modelFolder);
    return args;
}

ExportResult FolderExport::Click() {
    const std::optional<fs::path> folder = AskExportFolder(state_, ui_, running_);
    // Choosing no folder returns an empty result and runs nothing.
    if (!folder) return {};
    const RunningExport running(running_);
    return Export(*folder);
}

ExportResult FolderExport::Export(const fs::path& destination) {
    ExportResult result;
    std::error_code ec;
    // The converted folder is the parent of the model's absolute path. Both paths are made
    // absolute because the converter runs in the work folder. Errors from absolute are not
    // checked.
    const fs::path modelFolder = fs::absolute(fs::path(state_.CurrentModelPath), ec).parent_path();
    const fs::path output = fs::absolute(destination, ec);
    ConverterRunOptions options;
    // A gentle stop lets the converter finish the file it is writing. Lines that do not parse as
    // progress are ignored here, but they stay in run.standardError.
    options.stopGently = true;
    options.errorLine = [this](std::string_view line) {
        std::size_t done = 0, total = 0;
        std::string model;
        if (ParseProgressLine(line, done, total, model)) progress_.Advance(done, total, model);
    };
    const fs::path converter = state_.Locations().ConverterProgram;
    const ConverterResult run = RunConverter(
        converter,
        ConverterArguments(format_, output.string(), modelFolder.string(),
                           state_.ViewerSettings.textures, state_.ViewerSettings.meshes),
        state_.Locations().WorkFolder, modelFolder.filename().string(), progress_, options);
    // The order of these checks matters. A cancelled run returns before its exit code or missing
    // report is looked at, so cancelling is never shown as an error.
    if (!run.started) {
        ui_.ShowMessage(
            kErrorCaption,
            LocalMessage(state_, msg::kConverterNotStarted, {converter.string(), run.startError}),
            MessageIcon::Error);
        result.outcome = ExportOutcome::ConverterFailed;
        return result;
    }
    if (run.cancelled) {
        result.outcome = ExportOutcome::Cancelled;
        result.note = LocalMessage(state_, msg::kExportFolderCancelled, {output.string()});
        return result;
    }
    // A run that ended with 0 or kExitRefused but left no report file is still a failure.
    const fs::path reportFile = output / kReportName;
    if (run.crashed || (run.exitCode != 0 && run.exitCode != kExitRefused) ||
        !fs::is_regular_file(reportFile)) {
        ui_.ShowMessage(kErrorCaption, ConverterFailureText(run, MessagesOf(state_)),
                        MessageIcon::Error);
        result.outcome = ExportOutcome::ConverterFailed;
        return result;
    }
    const std::string report = ReadWhole(reportFile);
    const bool refused = run.exitCode == kExitRefused;
    std::string text;
    // The message has six fields: the five counts in report order, then the report file's path.
    if (const std::optional<FolderRunCounts> counts = ReportCounts(report)) {
        const auto n = [](std::size_t v) { return std::to_string(v); };
        text = LocalMessage(state_, msg::kExportFolderCounts,
                            {n(counts->models), n(counts->converted), n(counts->upToDate),
                             n(counts->refused), n(counts->withWarnings), reportFile.string()});
    } else {
        // A report of another form: its own lines, as they are.
        text = LocalMessage(state_, msg::kExportFolderDone,
                            {ReportExcerpt(report, kReportLinesShown, reportFile)});
    }
    // The message is a warning when the converter exited with kExitRefused, and information
    // otherwise.
    ui_.ShowMessage(LocalMessage(state_, msg::kExportFolderProgressTitle), text,
                    refused ? MessageIcon::Warning : MessageIcon::Information);
    // The outcome is Exported even when some models were refused. result.written stays empty.
    result.outcome = ExportOutcome::Exported;
    return result;
}

}  // namespace kestrel
