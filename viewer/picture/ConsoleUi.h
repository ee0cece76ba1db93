#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/core/state/UiPort.h"

namespace kestrel {

// The core's view of a window that is not there: the first error message is kept to be printed as
// the one line of the failure; questions are answered as cancelled.
class ConsoleUi final : public UiPort {
  public:
    void ShowMessage(std::string_view, std::string_view text, MessageIcon icon) override {
        if (icon == MessageIcon::Error && firstError.empty()) firstError = text;
    }
    std::optional<std::string> AskOpenFile(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFile(std::string_view, std::string_view,
                                           std::string_view) override {
        return std::nullopt;
    }
    std::optional<std::string> AskFolder(std::string_view) override { return std::nullopt; }
    std::optional<std::uint32_t> AskColor(std::uint32_t) override { return std::nullopt; }
    void SetCommandEnabled(Command, bool) override {}
    bool IsCommandEnabled(Command) const override { return false; }
    void SetStatusText(int, std::string_view) override {}
    std::string StatusText(int) const override { return {}; }

    std::string firstError;
};

// A message of the core may hold line breaks (the message boxes' "\r"); the console gets one line.
std::string OneLine(std::string text);

// The model's path as a picture run names it: as given, without its "." and ".." steps
// ("a/../m.ogf" is "m.ogf"); a path that climbs above the current folder is made absolute.
std::string ShownPath(const std::string& given);

// A refusal the window would show as "<what>:\r<path>\r<why>\r<more>" as one line to follow the
// path: "<what>: <why>; <more>"; the parts that only name `path` are left out.
std::string ReasonAfterPath(const std::string& message, const std::string& path);

}  // namespace kestrel
