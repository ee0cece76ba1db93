/*
 * Decides where the viewer keeps its files. PortableIn puts everything below the program folder.
 * ForProgram starts from that layout and moves the user's settings, camera and working files to
 * the XDG base folders when the folder holds no config.cfg and is not a writable folder with lng/
 * in it. FolderIsWritable answers by making and removing a probe file. ForThisProgram binds
 * ForProgram to the running executable and the real environment.
 */
#include "viewer/core/locations/FileLocations.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

#include "viewer/core/profile/ProfileFile.h"

#ifndef KESTREL_EXE_SUFFIX
// With no suffix given by the build, the converter's name is plain rigbridge.
#define KESTREL_EXE_SUFFIX ""
#endif

namespace kestrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConverterName = "rigbridge" KESTREL_EXE_SUFFIX;

// An XDG base folder: the variable when it holds an absolute path, else $HOME/<fallback>.
fs::path BaseFolder(const FileLocations::Environment& environment, const char* variable,
                    const char* fallbackBelowHome) {
    // An unset or relative value falls through to HOME; with HOME unset as well, the result is the
    // bare relative fallback, e.g. .config.
    if (const auto value = environment(variable); value && fs::path(*value).is_absolute()) {
        return fs::path(*value);
    }
    const fs::path home = environment("HOME").value_or("");
    return home / fallbackBelowHome;
}

// A failed lookup, such as one denied by permissions, counts as absent instead of throwing.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

FileLocations FileLocations::PortableIn(const fs::path& programFolder) {
    FileLocations where;
    where.ProgramFolder = programFolder;
    where.ConfigFolder = programFolder;
    where.CameraFolder = programFolder / "Data" / "cam";
    where.WorkFolder = programFolder / "bin";
    where.LanguageFolder = programFolder / "lng";
    where.ConverterProgram = programFolder / "bin" / kConverterName;
    where.Portable = true;
    return where;
}

FileLocations FileLocations::ForProgram(const fs::path& programFolder,
                                        const Environment& environment) {
    FileLocations where = PortableIn(programFolder);
    const bool portableLayout = Exists(where.LanguageFolder);
    // Short-circuiting means the write probe runs only when lng/ exists; an existing config.cfg
    // keeps the portable layout even in a read-only folder.
    if (Exists(where.ConfigFile()) || (portableLayout && FolderIsWritable(programFolder))) {
        return where;
    }
    where.Portable = false;
    where.ConfigFolder = BaseFolder(environment, "XDG_CONFIG_HOME", ".config") / "kestrel";
    where.CameraFolder =
        BaseFolder(environment, "XDG_DATA_HOME", ".local/share") / "kestrel" / "cam";
    where.WorkFolder = BaseFolder(environment, "XDG_CACHE_HOME", ".cache") / "kestrel";
    // A read-only portable folder keeps lng/ and bin/rigbridge from PortableIn. For an install,
    // /usr/bin/ (no file name) and /usr/bin both give the prefix /usr, so the languages come from
    // /usr/share/kestrel/lng.
    if (!portableLayout) {
        // The prefix is the folder above bin/ (a trailing separator names the same folder).
        const fs::path bin =
            programFolder.has_filename() ? programFolder : programFolder.parent_path();
        where.LanguageFolder = bin.parent_path() / "share" / "kestrel" / "lng";
        where.ConverterProgram = programFolder / kConverterName;
    }
    return where;
}

// Errors are dropped here; a path with no parent part, such as a bare file name, needs no folder.
void CreateFolderFor(const fs::path& file) {
    std::error_code ignored;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
}

FileLocations FileLocations::ForThisProgram() {
    return ForProgram(QCoreApplication::applicationDirPath().toStdString(), ProcessEnvironment);
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool FolderIsWritable(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::is_directory(status)) return false;
    if (NobodyMayWrite(status.permissions())) return false;
    // The permission bits do not say whether this user may write; making a file does.
    std::random_device random;
    // The random number makes the name unlikely to match a file already in the folder.
    const fs::path probe = folder / (".kestrel-write-test-" + std::to_string(random()));
    {
        // The stream closes at the end of this block, before the file is removed.
        std::ofstream out(probe, std::ios::binary);
        if (!out) return false;
    }
    // A probe that cannot be removed does not change the answer, since the file was made.
    fs::remove(probe, ec);
    return true;
}

}  // namespace kestrel
