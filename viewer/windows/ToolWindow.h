#pragma once

#include "viewer/lang/Multilang.h"
#include "viewer/windows/FadingDialog.h"

namespace kestrel {

class UiPort;
class ViewerState;

// A tool window that the language files relabel: every time it is shown anew (hidden before), it
// applies the current language file (ViewerSettings.lng_file) to itself. Restoring it from the
// minimised state is no new showing and leaves its texts as they are.
class ToolWindow : public FadingDialog {
    Q_OBJECT
  public:
    ToolWindow(ViewerState& state, UiPort& ui, LanguageWindow language, QWidget* parent);

    void setVisible(bool visible) override;

  protected:
    // Applies the current language file to this window now.
    void RelabelSelf();

    ViewerState& state_;
    UiPort& ui_;

  private:
    LanguageWindow language_;
};

}  // namespace kestrel
