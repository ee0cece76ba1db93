#pragma once

#include <QMimeData>
#include <memory>
#include <string>

namespace kestrel {

// The model file as a one-entry file list that file managers paste as the file itself: its URL
// as "text/uri-list" and as "x-special/gnome-copied-files" (a copy, not a cut). A relative path
// is taken from the current folder; an empty path gives an empty list.
std::unique_ptr<QMimeData> ModelFileMimeData(const std::string& path);

// N16: puts the list on the clipboard, replacing what was there.
void CopyModelFileToClipboard(const std::string& path);

}  // namespace kestrel
