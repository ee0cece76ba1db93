#include "viewer/core/export/ConverterRun.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace kestrel {

ConverterResult RunConverter(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder, std::string_view modelName,
                             ExportProgress& progress, const ConverterRunOptions& options) {
    ConverterResult result;
    QProcess process;
    process.setProgram(QFileInfo(program).filePath());
    QStringList qtArguments;
    for (const std::string& argument : arguments) qtArguments << QString::fromStdString(argument);
    process.setArguments(qtArguments);
    process.setWorkingDirectory(QFileInfo(workingFolder).filePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        result.startError = process.errorString().toStdString();
        return result;
    }
    result.started = true;

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    std::string pending;  // standard error not yet passed on: the start of a line
    auto passLines = [&] {
        const QByteArray bytes = process.readAllStandardError();
        result.standardError.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (!options.errorLine) return;
        pending.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The lines are taken out first: what the callback shows may process events, and with
        // them this again.
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(pending.substr(start, end - start));
        }
        pending.erase(0, start);
        for (const std::string& line : lines) options.errorLine(line);
    };
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, passLines);
    progress.Show(modelName, [&result, &process, gently = options.stopGently] {
        if (gently && !result.cancelled) {
            process.terminate();
            QTimer::singleShot(kGentleStopMs, &process, &QProcess::kill);
        } else {
            process.kill();
        }
        result.cancelled = true;
    });
    // The end is only reported from the event loop, so it cannot slip by between this test and
    // exec(); the test covers an end that Show's own event processing already reported.
    if (process.state() != QProcess::NotRunning) loop.exec();
    progress.Hide();

    if (process.state() != QProcess::NotRunning) {
        // The loop was left because the application quits: the converter goes with it.
        result.cancelled = true;
        process.kill();
        process.waitForFinished(-1);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    passLines();
    if (options.errorLine && !pending.empty()) options.errorLine(pending);
    return result;
}

}  // namespace kestrel
