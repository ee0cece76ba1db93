#pragma once

#include "viewer/core/export/ModelSave.h"

class QWidget;

namespace kestrel {

// The questions of a model save as Qt dialogs over `owner`: a save dialog for OGF files opening
// at the proposed file (it asks nothing about a file that exists), and a yes / no box.
class QtModelSaveDialogs : public ModelSaveDialogs {
  public:
    explicit QtModelSaveDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> AskModelFile(std::string_view title,
                                            std::string_view proposed) override;
    bool ConfirmReplace(std::string_view caption, std::string_view text) override;

  private:
    QWidget* owner_;
};

}  // namespace kestrel
