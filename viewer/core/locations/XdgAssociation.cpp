/*
 * Registers the viewer, for the current user, as the program that opens one file extension under
 * the XDG rules. WriteAssociation can simply ask xdg-mime to make an installed program's entry the
 * default. Otherwise it writes a shared-mime-info package, compiles it with update-mime-database,
 * writes a desktop entry and then sets that entry as the default. Each step returns an error text
 * or nothing, and the first error ends the run. RunTool starts the tools with HOME and the XDG
 * folders taken from the target, so they act on the target's folders rather than the process's
 * own.
 */
#include "viewer/core/locations/XdgAssociation.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // The base directory rules ignore relative paths in these variables.
    if (value == nullptr || value[0] != '/') return fallback;
    return value;
}

// One argument of a desktop entry's Exec key, quoted as the desktop entry rules ask, then escaped
// for the key file itself (where a backslash is written twice).
std::string ExecArgument(const std::string& arg) {
    // Example: a$b%c is quoted as "a\$b%%c", and because every backslash is then doubled, it is
    // written as "a\\$b%%c".
    std::string quoted = "\"";
    for (char c : arg) {
        // Double quote, backtick, dollar and backslash take a backslash inside the quotes; a
        // percent sign is doubled so it is not read as a field code.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Returns nothing on success, else a message naming the folder or file. Truncating makes a second
// write give the same file rather than an appended one.
std::optional<std::string> WriteTextFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "Cannot create the folder " + path.parent_path().string() + ": " + ec.message();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "Cannot create the file " + path.string();
    out << text;
    // Closing flushes, so a write that fails only at the flush is still reported.
    out.close();
    if (!out) return "Cannot write the file " + path.string();
    return std::nullopt;
}

QProcessEnvironment ChildEnvironment(const XdgDirs& dirs) {
    auto env = QProcessEnvironment::systemEnvironment();
    // The tools then read and write the target's folders, which the tests point at a temporary
    // home.
    env.insert("HOME", QString::fromStdString(dirs.home));
    env.insert("XDG_DATA_HOME", QString::fromStdString(dirs.dataHome));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dirs.configHome));
    return env;
}

// Runs a desktop tool with the association's folders in its environment.
std::optional<std::string> RunTool(const QString& program, const QStringList& args,
                                   const XdgDirs& dirs) {
    // The tool is looked up on PATH, so a missing tool is reported before anything starts.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return program.toStdString() + " is not installed";
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment(dirs));
    process.start(path, args);
    // The tool gets up to 30 seconds to finish. One that does not start or that hangs is killed
    // and waited for, so no process outlives the call.
    if (!process.waitForStarted() || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return program.toStdString() + " did not run: " + process.errorString().toStdString();
    }
    // A crash or a nonzero exit code is a failure; the trimmed stderr is added when there is any.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return program.toStdString() + " failed (exit code " + std::to_string(process.exitCode()) +
               ")" + (err.isEmpty() ? "" : ": " + err.toStdString());
    }
    return std::nullopt;
}

}  // namespace

XdgDirs XdgDirsFromEnvironment() {
    XdgDirs dirs;
    const char* home = std::getenv("HOME");
    // An unset HOME is empty here, so the fallbacks become the slash-led suffix alone, e.g.
    // /.local/share.
    dirs.home = home != nullptr ? home : "";
    dirs.dataHome = EnvOr("XDG_DATA_HOME", dirs.home + "/.local/share");
    dirs.configHome = EnvOr("XDG_CONFIG_HOME", dirs.home + "/.config");
    return dirs;
}

// Example: ogf gives application/x-ogf; the extension is used exactly as given.
std::string MimeTypeFor(const std::string& extension) {
    return "application/x-" + extension;
}

std::string MimePackagePath(const AssociationTarget& target) {
    return target.dirs.dataHome + "/mime/packages/kestrel-" + target.extension + ".xml";
}

std::string DesktopEntryPath(const AssociationTarget& target) {
    return target.dirs.dataHome + "/applications/kestrel-" + target.extension + ".desktop";
}

std::string MimePackageText(const AssociationTarget& target) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           MimeTypeFor(target.extension) +
           "\">\n"
           "    <comment>S.T.A.L.K.E.R. model</comment>\n"
           "    <glob pattern=\"*." +
           target.extension +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string DesktopEntryText(const AssociationTarget& target) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrel\n"
           "Comment=OGF model viewer\n"
           "Exec=" +
           ExecArgument(target.executable) +
           " %f\n"
           "MimeType=" +
           MimeTypeFor(target.extension) +
           ";\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "Categories=Graphics;3DGraphics;Viewer;\n";
}

std::string InstalledDesktopEntry(const FileLocations& locations, const std::string& xdgDataDirs) {
    constexpr const char* kEntry = "kestrel.desktop";
    // The portable program always writes an entry of its own instead.
    if (locations.Portable) return {};
    // The prefix's share folder is the one beside the program folder, e.g. /usr/bin gives
    // /usr/share.
    const fs::path share = locations.ProgramFolder.parent_path() / "share";
    std::error_code ec;
    if (!fs::is_regular_file(share / "applications" / kEntry, ec)) return {};
    // The base directory rules' default when the variable is empty.
    const std::string dirs = xdgDataDirs.empty() ? "/usr/local/share/:/usr/share/" : xdgDataDirs;
    std::size_t start = 0;
    // The loop splits on colons. The <= lets the last segment, which ends at the string's end, be
    // read, and the empty segments left by doubled or trailing colons are skipped. For
    // /usr/share:/p/share/ the segments are /usr/share and /p/share/.
    while (start <= dirs.size()) {
        // find gives npos past the last colon, and min clamps it to the size.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path dir = dirs.substr(start, end - start);
        // equivalent compares the folders themselves, not their spelling, so a trailing slash
        // still matches; a folder that does not exist sets ec and compares false.
        if (!dir.empty() && fs::equivalent(dir, share, ec)) return kEntry;
        start = end + 1;
    }
    return {};
}

std::optional<std::string> WriteAssociation(const AssociationTarget& target) {
    // This is checked before any file is written or any tool is run.
    if (target.dirs.dataHome.empty() || target.dirs.dataHome[0] != '/')
        return "The user's data folder is unknown (HOME is not set)";
    // The installed entry and its type are already known to the desktop, so only the default is
    // set.
    if (!target.installedEntry.empty()) {
        return RunTool("xdg-mime",
                       {"default", QString::fromStdString(target.installedEntry),
                        QString::fromStdString(MimeTypeFor(target.extension))},
                       target.dirs);
    }
    if (auto err = WriteTextFile(MimePackagePath(target), MimePackageText(target))) return err;
    const QString mimeDir = QString::fromStdString(target.dirs.dataHome + "/mime");
    // The package must be compiled before xdg-mime knows the type; the desktop entry comes after
    // it.
    if (auto err = RunTool("update-mime-database", {mimeDir}, target.dirs)) return err;
    if (auto err = WriteTextFile(DesktopEntryPath(target), DesktopEntryText(target))) return err;
    // The file name alone, e.g. kestrel-ogf.desktop, is what xdg-mime takes and records.
    const QString entryName = QString::fromStdString(fs::path(DesktopEntryPath(target)).filename());
    return RunTool("xdg-mime",
                   {"default", entryName, QString::fromStdString(MimeTypeFor(target.extension))},
                   target.dirs);
}

}  // namespace kestrel
