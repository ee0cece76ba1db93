#pragma once

#include <string>
#include <string_view>

#include "ogf/Motion.h"

namespace kestrel {

class UiPort;
class ViewerState;

// The open dialog's filter for motion files.
inline constexpr std::string_view kMotionFileFilter = "Motions(*.omf)|*.omf";

// The motion file (.omf) extension, in any letter case.
bool HasMotionExtension(std::string_view name);

// Why a motion file's bones do not fit the model, in the interface's language.
std::string MotionMismatchText(const ViewerState& state, const ogf::MotionMismatch& mismatch);

// Opens an .omf over the model shown (from the open dialog, a drop or the command line): its
// motions join the list and the first of them is shown from frame 0. Without a model with a
// skeleton, for a file that cannot be read and for one whose bones do not fit the model, one
// message says why and nothing changes. Returns whether the motions were added.
bool OpenMotionFile(ViewerState& state, UiPort& ui, const std::string& path);

// The motion files the model's motion references name, looked up below the meshes folder, join
// the model's motion list. References without a file (or without a meshes folder) are kept in
// ViewerState.MissingMotionFiles; files that do not fit are passed over: the model shows as it
// would without them.
void AddReferencedMotions(ViewerState& state);

// The status note that names the motion files not found and the folder they were looked up in,
// in the interface's language; empty when none is missing.
std::string MissingMotionFilesNote(const ViewerState& state);

}  // namespace kestrel
