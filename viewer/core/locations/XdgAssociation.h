#pragma once

#include <optional>
#include <string>

#include "viewer/core/locations/FileLocations.h"

namespace kestrel {

// The folders of the desktop's per-user data, as the XDG base directory rules define them.
struct XdgDirs {
    std::string home;        // $HOME
    std::string dataHome;    // $XDG_DATA_HOME, else $HOME/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else $HOME/.config
};

// The folders of the user running the program. Relative XDG_* values are ignored, as the base
// directory rules ask.
XdgDirs XdgDirsFromEnvironment();

// Where the association goes and what it points at.
struct AssociationTarget {
    std::string extension;   // without the dot, e.g. "ogf"
    std::string executable;  // full path of the viewer
    XdgDirs dirs;
    // The file name of the installed program's own desktop entry (see InstalledDesktopEntry);
    // empty for the portable program, which writes an entry of its own.
    std::string installedEntry;
};

// "kestrel.desktop" when the program runs from an install (not from the portable folder) whose
// share/applications holds that entry and lies in the desktop's data folders (`xdgDataDirs`,
// the value of $XDG_DATA_DIRS, empty for its default), so the desktop finds the entry; else empty.
std::string InstalledDesktopEntry(const FileLocations& locations, const std::string& xdgDataDirs);

// File names the association writes (below dataHome).
std::string MimeTypeFor(const std::string& extension);          // application/x-ogf
std::string MimePackagePath(const AssociationTarget& target);   // mime/packages/kestrel-ogf.xml
std::string DesktopEntryPath(const AssociationTarget& target);  // applications/kestrel-ogf.desktop
std::string DesktopEntryText(const AssociationTarget& target);
std::string MimePackageText(const AssociationTarget& target);

// Makes the viewer the program that opens `*.<extension>` files for this user: a shared-mime-info
// type for the extension, a desktop entry for the viewer (which takes the clicked file as its
// first argument), both in the user's data folder, then the desktop entry made the type's default
// with xdg-mime. An installed program has its type and entry already: only its entry is made
// the default. Writing the same association again gives the same files.
// Returns an error text for the user when a step fails; the steps after it are not done.
std::optional<std::string> WriteAssociation(const AssociationTarget& target);

}  // namespace kestrel
