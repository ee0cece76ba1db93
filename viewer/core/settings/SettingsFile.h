#pragma once

#include <filesystem>
#include <string>

#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/state/ViewerSettings.h"

namespace kestrel {

class UiPort;
class ViewerState;

inline constexpr const char* kConfigFileName = "config.cfg";

// The values a first run starts with (the keys' defaults).
TViewerSettings DefaultViewerSettings();
TControlSettings DefaultControlSettings();

// Reads "settings"/"textures" (empty by default).
std::string ReadTexturesFolder(const ProfileFile& file);
// The language file the settings choose (its default when none), for the messages start-up shows
// before the rest of the settings are read.
std::string ReadLanguageFile(const ProfileFile& file);

// Reads every key into the settings and the controls' values, each key that is absent or does
// not convert taking its default; spin edit values are clamped to their ranges.
// The colour triples are not derived here (start-up does that after reading).
void ReadSettings(const ProfileFile& file, char decimalSeparator, TViewerSettings& settings,
                  TControlSettings& controls);

// Writes every key but the never-written "debug" section, in the keys' table order.
void WriteSettings(ProfileFile& file, char decimalSeparator, const TViewerSettings& settings,
                   const TControlSettings& controls);

// The textures-folder command: asks for a folder; unless cancelled, stores it with a trailing
// separator in ViewerSettings.textures and writes it to config.cfg at once. Returns whether
// the folder changed. A failed write is reported through the port.
bool ChooseTexturesFolder(ViewerState& state, UiPort& ui);

// The meshes-folder command, as the textures-folder command for ViewerSettings.meshes (the
// folder below which the motion files a model names are looked up).
bool ChooseMeshesFolder(ViewerState& state, UiPort& ui);

// A folder as the folder settings keep it: ending in a separator.
std::string WithTrailingSeparator(std::string folder);

// Start-up's check of the textures folder: the message shown when it is empty.
void WarnIfNoTexturesFolder(const ViewerState& state, UiPort& ui);

}  // namespace kestrel
