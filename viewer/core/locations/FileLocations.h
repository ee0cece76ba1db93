#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kestrel {

// Where the viewer reads and writes its files. In the portable layout everything stays beside the
// executable, as the program folder has always held it; a system-wide install cannot write there,
// so it keeps the user's files in the folders of the XDG base directory rules instead.
struct FileLocations {
    std::filesystem::path ProgramFolder;   // the folder of the executable
    std::filesystem::path ConfigFolder;    // config.cfg, config_tex.cfg
    std::filesystem::path CameraFolder;    // cam_pos.dat
    std::filesystem::path WorkFolder;      // the working copy model.ogf and the converter's smd/
    std::filesystem::path LanguageFolder;  // Files.cfg and the *.lng files
    std::filesystem::path ConverterProgram;
    bool Portable = true;

    std::filesystem::path ConfigFile() const { return ConfigFolder / "config.cfg"; }
    std::filesystem::path CameraFile() const { return CameraFolder / "cam_pos.dat"; }

    // Everything below programFolder: config.cfg, lng/, bin/ (the converter and the working copy),
    // Data/cam/.
    static FileLocations PortableIn(const std::filesystem::path& programFolder);

    // Looks up an environment variable; absent when unset.
    using Environment = std::function<std::optional<std::string>(const char*)>;

    // The layout of the program at programFolder:
    // - portable, when a config.cfg is already beside the executable, or its language files are
    //   (lng/) and the folder is writable;
    // - otherwise the user's files go to $XDG_CONFIG_HOME/kestrel (settings),
    // $XDG_DATA_HOME/kestrel/
    //   cam (camera) and $XDG_CACHE_HOME/kestrel (working copy, export), each defaulting below
    //   $HOME as the rules say (relative values are ignored); the language files are read from lng/
    //   beside the executable when it is there, else from the install's share/kestrel/lng, and the
    //   converter is the rigbridge beside the executable.
    static FileLocations ForProgram(const std::filesystem::path& programFolder,
                                    const Environment& environment);

    // ForProgram for the running executable's folder and the process's environment. Needs the
    // QCoreApplication (or a derived one) to exist.
    static FileLocations ForThisProgram();
};

// Makes the folder `file` goes into, when it is missing, so the user's first save in a fresh home
// succeeds. A folder that cannot be made is left to the save to report.
void CreateFolderFor(const std::filesystem::path& file);

// The process's own environment, for ForProgram.
std::optional<std::string> ProcessEnvironment(const char* name);

// Whether files can be created in `folder`: it exists, lets a file be made there now, and has a
// write permission bit set (a folder whose every write bit is off is read-only by intent, also for
// the superuser, who may write anyway).
bool FolderIsWritable(const std::filesystem::path& folder);

}  // namespace kestrel
