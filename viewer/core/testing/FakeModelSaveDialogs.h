#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "viewer/core/export/ModelSave.h"

namespace kestrel::testing {

// Answers a model save's file dialog and replace question from queues (empty: cancelled / no)
// and records where each file dialog opened and what each question said.
class FakeModelSaveDialogs : public ModelSaveDialogs {
  public:
    std::deque<std::optional<std::string>> files;
    std::deque<bool> replace;
    std::vector<std::string> proposed;
    std::vector<std::string> questions;

    std::optional<std::string> AskModelFile(std::string_view, std::string_view at) override {
        proposed.emplace_back(at);
        if (files.empty()) return std::nullopt;
        std::optional<std::string> answer = files.front();
        files.pop_front();
        return answer;
    }
    bool ConfirmReplace(std::string_view, std::string_view text) override {
        questions.emplace_back(text);
        if (replace.empty()) return false;
        const bool yes = replace.front();
        replace.pop_front();
        return yes;
    }
};

}  // namespace kestrel::testing
