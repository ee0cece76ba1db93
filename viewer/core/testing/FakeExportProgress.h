#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/export/ConverterRun.h"

namespace kestrel::testing {

// Stands in for the progress dialog; can press its cancel button some time after it appears.
class FakeProgress : public ExportProgress {
  public:
    std::vector<std::string> shown;
    int hidden = 0;
    int cancelAfterMs = -1;  // < 0: never
    // Advance's calls: models done, of all, and the current model.
    struct Step {
        std::size_t done, total;
        std::string current;
    };
    std::vector<Step> steps;
    bool cancelAtFirstStep = false;  // presses cancel when the first model is done

    void Show(std::string_view modelName, std::function<void()> cancel) override {
        shown.emplace_back(modelName);
        cancel_ = std::move(cancel);
        if (cancelAfterMs >= 0) {
            QTimer::singleShot(cancelAfterMs, [this] {
                if (cancel_) cancel_();
            });
        }
    }
    void Advance(std::size_t done, std::size_t total, std::string_view current) override {
        steps.push_back({done, total, std::string(current)});
        if (cancelAtFirstStep && steps.size() == 1 && cancel_) cancel_();
    }
    void Hide() override {
        ++hidden;
        cancel_ = nullptr;
    }

  private:
    std::function<void()> cancel_;
};

}  // namespace kestrel::testing
