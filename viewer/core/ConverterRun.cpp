#include "viewer/core/ConverterRun.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace kestrel {

ConverterResult RunConverter(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder, std::string_view modelName,
                             ExportProgress& progress) {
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
    progress.Show(modelName, [&result, &process] {
        result.cancelled = true;
        process.kill();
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
    result.standardError = process.readAllStandardError().toStdString();
    return result;
}

}  // namespace kestrel
