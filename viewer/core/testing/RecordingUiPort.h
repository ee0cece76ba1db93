/*
 * A UiPort for tests that never opens a window. Each call is appended to public vectors or maps,
 * which the test reads afterwards. Each dialog pops its answer from a queue the test filled
 * beforehand. The asked vector records the order of dialogs across all four kinds. dialogTitles
 * follows that same order for open, save and folder dialogs, but colour dialogs add no title.
 * Command states and status texts keep only the last value set for each key.
 */
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "viewer/core/state/UiPort.h"

namespace kestrel::testing {

// A UiPort for tests: records messages, answers dialogs from queues (an empty queue answers
// "cancelled") and keeps command states and status texts in maps.
class RecordingUiPort : public UiPort {
  public:
    // One record for each ShowMessage call, in call order.
    struct Message {
        std::string caption;
        std::string text;
        MessageIcon icon;
    };

    // The dialogs asked for, in order.
    enum class Dialog { OpenFile, SaveFile, Folder, Color };

    std::vector<Message> messages;
    std::vector<Dialog> asked;
    std::deque<std::optional<std::string>> openFileAnswers;
    std::deque<std::optional<std::string>> saveFileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::uint32_t>> colorAnswers;
    std::vector<std::uint32_t> colorsShown;  // the colour each colour dialog opened at
    std::vector<std::string> dialogTitles;
    std::vector<std::string> dialogFilters;  // of the open dialogs, in order
    // Holds only the commands the core has set. A test can therefore tell a command that was never
    // touched (no key) from one that was disabled (false).
    std::map<Command, bool> enabled;
    // A panel that has never been set reads as an empty string.
    std::map<int, std::string> status;

    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override {
        messages.push_back({std::string(caption), std::string(text), icon});
    }
    std::optional<std::string> AskOpenFile(std::string_view title,
                                           std::string_view filter) override {
        asked.push_back(Dialog::OpenFile);
        dialogTitles.emplace_back(title);
        dialogFilters.emplace_back(filter);
        return Take(openFileAnswers);
    }
    // The save dialog's filter and default extension are not recorded; only its title and its
    // place in asked are.
    std::optional<std::string> AskSaveFile(std::string_view title, std::string_view,
                                           std::string_view) override {
        asked.push_back(Dialog::SaveFile);
        dialogTitles.emplace_back(title);
        return Take(saveFileAnswers);
    }
    std::optional<std::string> AskFolder(std::string_view title) override {
        asked.push_back(Dialog::Folder);
        dialogTitles.emplace_back(title);
        return Take(folderAnswers);
    }
    std::optional<std::uint32_t> AskColor(std::uint32_t current) override {
        asked.push_back(Dialog::Color);
        colorsShown.push_back(current);
        return Take(colorAnswers);
    }
    void SetCommandEnabled(Command command, bool on) override {
        // A later call overwrites the earlier state, so only the latest one counts.
        enabled.insert_or_assign(command, on);
    }
    bool IsCommandEnabled(Command command) const override {
        auto it = enabled.find(command);
        return it != enabled.end() && it->second;
    }
    void SetStatusText(int panel, std::string_view text) override {
        status[panel] = std::string(text);
    }
    std::string StatusText(int panel) const override {
        auto it = status.find(panel);
        return it == status.end() ? std::string() : it->second;
    }

  private:
    // An empty queue answers nullopt, as if the user cancelled. Otherwise the front answer is
    // removed and returned. That answer may itself be nullopt, which scripts a cancel in the
    // middle of real answers.
    template <class T>
    static std::optional<T> Take(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<T> answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

}  // namespace kestrel::testing
