// Builds the main window's controls: menus, tool bar, side panel and status bar, each under its
// component name and with its designed text and state.
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "viewer/app/AnimationPanel.h"
#include "viewer/app/ElidingLabel.h"
#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/ToolIcons.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

namespace {

// Creates a menu owned by the window however deeply it nests, so its lifetime never depends on a
// parent menu. The component name goes on the menu's action, not the QMenu, so Component and
// findChild<QAction*> reach the entry whose enabled state greys the whole submenu. BuildMenus
// passes exactly one of bar and parentMenu, so each menu is attached once.
QMenu* NamedMenu(QWidget* owner, QMenu* parentMenu, QMenuBar* bar, const char* name,
                 const QString& caption) {
    auto* menu = new QMenu(caption, owner);
    menu->menuAction()->setObjectName(name);
    if (bar != nullptr) bar->addMenu(menu);
    if (parentMenu != nullptr) parentMenu->addMenu(menu);
    return menu;
}

// The separator is itself a QAction, so naming it makes it reachable through Component like the
// items around it.
void Separator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(name);
}

// An empty hint leaves the button without a tool tip; the caller connects clicked itself.
QPushButton* PanelButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

QCheckBox* PanelCheck(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// A 26 x 26 button for the camera cross. Qt::NoArrow, used for the centre button, shows a dot as
// text instead of an arrow, so all five cells keep the same size.
QToolButton* CameraButton(QWidget* parent, const char* name, const QString& hint,
                          Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedSize(26, 26);
    if (arrow == Qt::NoArrow) {
        b->setText(QStringLiteral("●"));
    } else {
        b->setArrowType(arrow);
    }
    return b;
}

}  // namespace

using CommandHandler = void (TMainForm::*)();

// What a row of the command table makes.
enum class CommandRow { Menu, EndMenu, Item, Separator, ToolButton };

// One main-window command as designed: its component name (the objectName that language files
// and tests address), caption, hint, shortcut, handler and enabled state at start. Menu items and
// tool buttons are both QActions made from such rows; a menu's rows lie between its Menu row and
// its EndMenu row.
struct MainCommand {
    // Picks the branch BuildMenus takes for the row; BuildToolBar tells only Separator rows apart
    // and makes an action from every other row.
    CommandRow row;
    // Becomes the objectName; tool bar separators leave it null and stay unnamed.
    const char* name = nullptr;
    // UTF-8 text of the menu entry; null for tool buttons, whose action then gets an empty caption
    // and shows only its icon and hint.
    const char* caption = nullptr;
    // Member function called on QAction::triggered; null leaves the action unconnected.
    CommandHandler handler = nullptr;
    // Key text parsed by QKeySequence, for example "Ctrl+O"; null gives no shortcut.
    const char* shortcut = nullptr;
    // On a Menu row it enables the submenu's own action, so false greys the whole submenu.
    bool enabled = true;
    const char* hint = nullptr;
    // Checkable actions keep a checked state, which other code reads through pointers looked up by
    // name after building.
    bool checkable = false;
    // Stays -1 on every row that is not a tool button; BuildToolBar hands it to ToolIcon
    // unchanged.
    int icon = -1;  // the tool button's image (ToolIcon)
};

namespace {

// Opens a submenu: every row after it up to the matching EndMenu row goes into it. Handler and
// shortcut stay null.
constexpr MainCommand Menu(const char* name, const char* caption, bool enabled = true) {
    return {CommandRow::Menu, name, caption, nullptr, nullptr, enabled};
}
// Closes the innermost open submenu; each must answer one Menu row, since BuildMenus pops without
// checking.
constexpr MainCommand EndMenu() {
    return {CommandRow::EndMenu};
}
constexpr MainCommand Sep(const char* name) {
    return {CommandRow::Separator, name};
}
// A plain menu item; the defaults leave it enabled with no shortcut and no hint.
constexpr MainCommand Item(const char* name, const char* caption, CommandHandler handler,
                           const char* shortcut = nullptr, bool enabled = true,
                           const char* hint = nullptr) {
    return {CommandRow::Item, name, caption, handler, shortcut, enabled, hint};
}
// An Item row with checkable set, so BuildMenus needs no separate branch for it.
constexpr MainCommand Check(const char* name, const char* caption, CommandHandler handler,
                            bool enabled = true) {
    return {CommandRow::Item, name, caption, handler, nullptr, enabled, nullptr, true};
}
// A tool button row: no caption, the hint becomes its tool tip and icon chooses its image.
constexpr MainCommand Tool(const char* name, int icon, const char* hint, CommandHandler handler,
                           bool enabled = true, bool checkable = false,
                           const char* shortcut = nullptr) {
    return {
        CommandRow::ToolButton, name, nullptr, handler, shortcut, enabled, hint, checkable, icon};
}

using F = TMainForm;

// The menu bar, in its designed order.
constexpr MainCommand kMenuCommands[] = {
    Menu("File1", "Файл"),
    Item("OpenModel", "Открыть", &F::OpenModelClick, "Ctrl+O", true, "Открыть модель"),
    Menu("N1", "Экспортировать...", false),
    Item("SMD1", "в *.SMD", &F::SMD1Click),
    Item("OBJ1", "в *.OBJ", &F::ExportObjClick),
    Item("GLTF1", "в *.glTF", &F::ExportGltfClick),
    Sep("N32"),
    Menu("ExportFolder1", "Всю папку модели"),
    Item("FolderSMD1", "в *.SMD", &F::ExportFolderSmdClick),
    Item("FolderOBJ1", "в *.OBJ", &F::ExportFolderObjClick),
    Item("FolderGLTF1", "в *.glTF", &F::ExportFolderGltfClick),
    EndMenu(),
    EndMenu(),
    Item("N17", "Презагрузить модель", &F::refresh_modelClick, "Ctrl+R", false),
    Sep("N15"),
    Item("N16", "Скопировать в буфер обмена", &F::CopyModelToClipboardClick, nullptr, false),
    Sep("N2"),
    Item("exit1", "Выход", &F::exit1Click, "Ctrl+X", true, "Выйти их программы"),
    EndMenu(),

    Menu("View1", "Вид"),
    Item("FitToView1", "Показать модель целиком", &F::FitToViewClick, "F", false),
    Menu("N23", "Камера"),
    Item("toCenter1", "to Center", &F::toCenter1Click),
    Item("ResetCamera1", "def Camera", &F::ResetCamera1Click, "Ctrl+D"),
    Item("defZoom1", "def Zoom", &F::defZoom1Click),
    Sep("N24"),
    Item("N25", "Сохранить позицию камеры", &F::SaveCameraPositionClick),
    Item("N26", "Загрузить позицию камеры", &F::LoadCameraPositionClick),
    EndMenu(),
    Sep("N9"),
    Check("nToolBar", "ToolBar", &F::nToolBarClick),
    Check("nStatusBar", "StatusBar", &F::nStatusBarClick),
    Sep("N10"),
    Item("nFullScreen", "FullScreen", nullptr, "F12", false),
    Sep("N21"),
    Item("N22", "Свернуть в трей", &F::HideToTrayClick, "Ctrl+T"),
    EndMenu(),

    Menu("N6", "Настройки"),
    Item("textures1", "Указать путь к папке textures...", &F::textures1Click, "Ctrl+Alt+T"),
    Item("meshes1", "Указать путь к папке meshes...", &F::meshes1Click, "Ctrl+Alt+M"),
    Menu("N7", "Цвет фона..."),
    Item("N8", "Выбрать...", &F::BackgroundColorClick),
    EndMenu(),
    Sep("N14"),
    Item("N13", "Доп. настройки...", &F::OptionsClick, "Ctrl+Alt+O"),
    EndMenu(),

    Menu("N27", "Рендер"),
    Check("N28", "Сглаживание", nullptr, false),
    EndMenu(),

    Menu("N11", "Инструменты"),
    Item("N12", "Открыть текстуры", &F::TextureViewerClick, "Ctrl+B", false),
    Item("N20", "Заменить текстуры", &F::ReplaceTexturesClick, "Ctrl+Alt+R", false),
    Sep("N18"),
    Item("N19", "Информация о моделе", &F::ModelInfoClick, "Ctrl+I", false),
    EndMenu(),

    Menu("N30", "Анимация"),
    Item("OpenMotion", "Открыть анимации (.omf)...", &F::OpenMotionClick, "Ctrl+M", false),
    Sep("N31"),
    Item("MotionPlay", "Пуск / пауза", &F::MotionPlayClick, "Space", false),
    Item("MotionBack", "Кадр назад", &F::MotionBackClick, ",", false),
    Item("MotionForward", "Кадр вперёд", &F::MotionForwardClick, ".", false),
    EndMenu(),

    Menu("N3", "Справка"),
    Item("N4", "О программе", &F::AboutClick, "F1"),
    Item("N5", "Горячие клавиши", &F::HotKeysClick, "F2"),
    EndMenu(),
};

// The tool bar, in its designed order.
constexpr MainCommand kToolBarCommands[] = {
    // Page Up / Page Down step through the folder (the arrows turn the camera).
    Tool("back", 0, "Предыдущая модель", &F::backClick, false, false, "PgUp"),
    Tool("forwardb", 1, "Следующая модель", &F::forwardbClick, false, false, "PgDown"),
    Sep(nullptr),
    Tool("ToolButtonLight", 2, "Включить освещение", &F::ToolButtonLightClick, true, true),
    Tool("ToolButtonFog", 5, "Включить туман", &F::ToolButtonFogClick, true, true),
    Sep(nullptr),
    Tool("tbFitToView", 6, "Показать модель целиком", &F::FitToViewClick, false),
    Sep(nullptr),
    Tool("tbSettings", 3, "Дополнительные настройки", &F::tbSettingsClick),
    Tool("tbHotKeys", 4, "Горячие клавиши", &F::tbHotKeysClick),
};

// The controls of each command the core enables, by the component names the language files
// address. A command with two controls (a menu item and its button) changes both at once.
struct CommandControlNames {
    // The core command whose controls this row names.
    Command command;
    // A row naming only one control leaves the second entry null, which CommandControls skips.
    std::array<const char*, 2> names;
};
// Names are resolved by search each time, taking the first object with that objectName.
// "refresh_model" is the side panel's button, not a menu action, so it is found only after
// BuildSidePanel has run.
constexpr CommandControlNames kCommandControls[] = {
    {Command::ExportMenu, {"N1"}},
    {Command::ExportSmd, {"SMD1"}},
    {Command::ExportObj, {"OBJ1"}},
    {Command::ExportGltf, {"GLTF1"}},
    {Command::ReloadModel, {"N17", "refresh_model"}},
    {Command::CopyToClipboard, {"N16"}},
    {Command::ModelInfo, {"N19"}},
    {Command::ReplaceTextures, {"N20"}},
    {Command::TextureViewer, {"N12"}},
    {Command::PreviousModel, {"back"}},
    {Command::NextModel, {"forwardb"}},
    {Command::FitToView, {"FitToView1", "tbFitToView"}},
    {Command::OpenMotion, {"OpenMotion"}},
    {Command::PlayMotion, {"MotionPlay"}},
    {Command::MotionBack, {"MotionBack"}},
    {Command::MotionForward, {"MotionForward"}},
};

}  // namespace

// Gathers, from every row of kCommandControls that holds this command, each named control the
// window has now. Names with no object are skipped, so a control not yet built gives fewer entries
// and an unlisted command gives none. For example, FitToView yields the View menu item and the
// tool bar button.
std::vector<QObject*> TMainForm::CommandControls(Command command) const {
    std::vector<QObject*> controls;
    for (const CommandControlNames& row : kCommandControls) {
        if (row.command != command) continue;
        for (const char* name : row.names) {
            if (name == nullptr) continue;
            // Component searches the whole object tree under the window and gives null when
            // nothing matches.
            if (QObject* c = Component(name)) controls.push_back(c);
        }
    }
    return controls;
}

// Parented to the window, so the window frees the action and findChild on the window finds it
// wherever it is later added.
QAction* TMainForm::MenuAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    return a;
}

// Makes one action from a menu or tool bar row. Caption and hint are converted from UTF-8, so the
// tables' non-ASCII text shows correctly.
QAction* TMainForm::CommandAction(const MainCommand& c) {
    QAction* a =
        MenuAction(c.name, c.caption != nullptr ? QString::fromUtf8(c.caption) : QString());
    if (c.hint != nullptr) a->setToolTip(QString::fromUtf8(c.hint));
    if (c.shortcut != nullptr) a->setShortcut(QKeySequence(c.shortcut));
    a->setCheckable(c.checkable);
    a->setEnabled(c.enabled);
    if (c.handler != nullptr) {
        // The member pointer is captured by value and called on this window; with the window as
        // the context object, the connection ends when the window does.
        connect(a, &QAction::triggered, this, [this, handler = c.handler] { (this->*handler)(); });
    }
    return a;
}

// Walks kMenuCommands with open as a stack. A Menu row makes a submenu under the innermost open
// menu, or on the menu bar when none is open; EndMenu closes it; items and separators go into the
// innermost. At "SMD1" the stack holds File1 and N1, so the item lands in the export submenu. The
// table must put every item inside a menu and balance its Menu and EndMenu rows, since open is
// read and popped unchecked.
void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    std::vector<QMenu*> open;  // the menus being filled, innermost last
    for (const MainCommand& c : kMenuCommands) {
        switch (c.row) {
            case CommandRow::Menu: {
                QMenu* menu =
                    NamedMenu(this, open.empty() ? nullptr : open.back(),
                              open.empty() ? bar : nullptr, c.name, QString::fromUtf8(c.caption));
                // A Menu row built disabled, such as the export one, greys its whole submenu until
                // the core enables it by the same name.
                menu->menuAction()->setEnabled(c.enabled);
                open.push_back(menu);
                break;
            }
            case CommandRow::EndMenu:
                open.pop_back();
                break;
            case CommandRow::Separator:
                Separator(open.back(), c.name);
                break;
            case CommandRow::Item:
            // Tool button rows would become plain menu items here; the menu table holds none.
            case CommandRow::ToolButton:
                open.back()->addAction(CommandAction(c));
                break;
        }
    }
    // Looked up only after the loop, when the actions exist; findChild gives null for a name the
    // table lacks. The settings and viewport code read and set these pointers.
    nToolBar_ = findChild<QAction*>("nToolBar");
    nStatusBar_ = findChild<QAction*>("nStatusBar");
    n28_ = findChild<QAction*>("N28");
}

// The tool bar sits in a host widget 36 pixels high with a trailing stretch, so its buttons stay
// at the left. ReadControlSettings shows or hides this host, not the QToolBar, from the ToolBar
// menu item.
void TMainForm::BuildToolBar() {
    controlBarTop_ = new QWidget(this);
    controlBarTop_->setObjectName("ControlBarTop");
    controlBarTop_->setFixedHeight(36);
    toolBarGeneral_ = new QToolBar(controlBarTop_);
    toolBarGeneral_->setObjectName("ToolBarGeneral");
    toolBarGeneral_->setIconSize(QSize(24, 24));
    toolBarGeneral_->setMovable(false);
    auto* layout = new QHBoxLayout(controlBarTop_);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(toolBarGeneral_);
    layout->addStretch(1);

    for (const MainCommand& c : kToolBarCommands) {
        // Tool bar separators make no action of their own and carry no name.
        if (c.row == CommandRow::Separator) {
            toolBarGeneral_->addSeparator();
            continue;
        }
        QAction* a = CommandAction(c);
        // CommandAction leaves tool buttons without a caption, so the icon chosen by the row's
        // index is all the button shows.
        a->setIcon(ToolIcon(c.icon));
        toolBarGeneral_->addAction(a);
        // widgetForAction gives the button the bar made for the action, which exists only after
        // addAction; 31 x 30 keeps every button the same size whatever its icon.
        toolBarGeneral_->widgetForAction(a)->setFixedSize(31, 30);
    }
    // Both actions are checkable; Switches reads their checked state for every frame.
    toolButtonLight_ = findChild<QAction*>("ToolButtonLight");
    toolButtonFog_ = findChild<QAction*>("ToolButtonFog");
}

// Builds four collapsible sections in one vertically scrolling column, connects their controls to
// the window's handlers and keeps the pointers the settings and viewport code use.
void TMainForm::BuildSidePanel() {
    // The sections scroll when they do not fit: expanding one never makes the window taller.
    // The sections keep their designed 200 pixels: the scroll bar, while there is one, is added
    // beside them (the viewport gives up the room), never taken from them.
    constexpr int kPanelWidth = 200;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("PanelBar");
    scroll->setFixedWidth(kPanelWidth);
    // A range maximum above zero means the content is taller than the viewport. With a 16-pixel
    // scroll bar the area grows to 216, so the viewport stays 200 wide; once the content fits
    // again it shrinks back to 200.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int most) {
                const int bar = most > 0 ? scroll->verticalScrollBar()->sizeHint().width() : 0;
                scroll->setFixedWidth(kPanelWidth + bar);
            });
    scroll->setFrameShape(QFrame::NoFrame);
    // Content fixed at the panel's width never needs a horizontal bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content take at least the viewport's height, so the column's final stretch fills
    // any room below the sections.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName("PanelBarContent");
    // The content keeps 200 pixels even when the viewport would be narrower, which the width
    // change above makes room for.
    content->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);

    auto* model = new CollapsibleSection("mx3DSPanel1", "3D модель", 185, true, content);
    auto* modelLayout = new QVBoxLayout(model->body());
    QPushButton* load = PanelButton(model->body(), "btn_load_model", "Открыть .OGF модель", {});
    connect(load, &QPushButton::clicked, this, &TMainForm::OpenModelButtonClick);
    QPushButton* closeAll =
        PanelButton(model->body(), "close_all", "Закрыть все", "Закрыть текущую модель");
    connect(closeAll, &QPushButton::clicked, this, &TMainForm::close_allClick);
    QPushButton* screen = PanelButton(model->body(), "make_screen", "Сделать скриншот",
                                      "Сделать скриншот текущей модели");
    connect(screen, &QPushButton::clicked, this, &TMainForm::model_make_screen);
    QPushButton* refresh = PanelButton(model->body(), "refresh_model", "Перезагрузить модель", {});
    // Starts disabled like the menu's reload item N17; Command::ReloadModel enables both together
    // by name.
    refresh->setEnabled(false);
    connect(refresh, &QPushButton::clicked, this, &TMainForm::refresh_modelClick);
    for (QPushButton* b : {load, closeAll, screen, refresh}) modelLayout->addWidget(b);
    modelLayout->addStretch(1);

    auto* options = new CollapsibleSection("mx3DSPanelItem1", "Настройки", 110, true, content);
    auto* optionsLayout = new QVBoxLayout(options->body());
    optionsLayout->setContentsMargins(4, 4, 0, 4);  // the captions need the panel's full width
    // ReadControlSettings sets these boxes, and setChecked emits toggled whenever the state
    // changes, so these handlers also apply the saved settings to the GL context at start.
    blend_ = PanelCheck(options->body(), "blend", "glEnable(GL_BLEND)");
    connect(blend_, &QCheckBox::toggled, this, &TMainForm::blendClick);
    notequal_ = PanelCheck(options->body(), "notequal", "glDepthFunc(GL_NOTEQUAL)");
    connect(notequal_, &QCheckBox::toggled, this, &TMainForm::notequalClick);
    showOnlyLine_ = PanelCheck(options->body(), "show_only_line", "Режим отображения ребер");
    connect(showOnlyLine_, &QCheckBox::toggled, this, &TMainForm::show_only_lineClick);
    for (QCheckBox* c : {blend_, notequal_, showOnlyLine_}) optionsLayout->addWidget(c);
    optionsLayout->addStretch(1);

    auto* camera = new CollapsibleSection("mx3DSPanel2", "Камера", 210, false, content);
    auto* cameraLayout = new QVBoxLayout(camera->body());
    // A sunken frame around a 3 x 3 grid: arrows in the middle of each edge, the reset button in
    // the centre, the corners empty.
    auto* cross = new QFrame(camera->body());
    cross->setFrameShape(QFrame::Panel);
    cross->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(cross);
    grid->setSpacing(2);
    QToolButton* up = CameraButton(cross, "bUp", "Вверх", Qt::UpArrow);
    QToolButton* down = CameraButton(cross, "bDown", "Вниз", Qt::DownArrow);
    QToolButton* left = CameraButton(cross, "bLeft", "Влево", Qt::LeftArrow);
    QToolButton* right = CameraButton(cross, "bRight", "Вправо", Qt::RightArrow);
    QToolButton* top = CameraButton(cross, "bTop", "Сбросить", Qt::NoArrow);
    grid->addWidget(up, 0, 1);
    grid->addWidget(left, 1, 0);
    grid->addWidget(top, 1, 1);
    grid->addWidget(right, 1, 2);
    grid->addWidget(down, 2, 1);
    connect(up, &QToolButton::clicked, this, &TMainForm::bUpClick);
    connect(down, &QToolButton::clicked, this, &TMainForm::bDownClick);
    connect(left, &QToolButton::clicked, this, &TMainForm::bLeftClick);
    connect(right, &QToolButton::clicked, this, &TMainForm::bRightClick);
    connect(top, &QToolButton::clicked, this, &TMainForm::bTopClick);
    // Stretches on both sides keep the cross centred at its natural size.
    auto* crossRow = new QHBoxLayout();
    crossRow->addStretch(1);
    crossRow->addWidget(cross);
    crossRow->addStretch(1);
    cameraLayout->addLayout(crossRow);

    auto* fovLabel = new QLabel("FOV (1 - 178)", camera->body());
    fovLabel->setObjectName("Label1");
    fovValue_ = new QSpinBox(camera->body());
    fovValue_->setObjectName("FOV_Value");
    fovValue_->setRange(1, 178);
    fovValue_->setValue(85);
    // Connected after setValue(85), so the start value calls nothing; later changes, including the
    // saved value set by ReadControlSettings, call FOV_ValueChange within 1 to 178.
    connect(fovValue_, &QSpinBox::valueChanged, this, &TMainForm::FOV_ValueChange);
    auto* stepLabel = new QLabel("Шаг (1 - 70)", camera->body());
    stepLabel->setObjectName("Label2");
    // No handler is connected; the step is read from the spin box, for example by ControlSettings.
    camInert_ = new QSpinBox(camera->body());
    camInert_->setObjectName("cam_inert");
    camInert_->setRange(1, 70);
    camInert_->setValue(20);
    auto* spins = new QGridLayout();
    spins->addWidget(fovLabel, 0, 0);
    spins->addWidget(fovValue_, 0, 1);
    spins->addWidget(stepLabel, 1, 0);
    spins->addWidget(camInert_, 1, 1);
    cameraLayout->addLayout(spins);
    // No handler either; its state is saved and restored with the settings.
    resetCamera_ = PanelCheck(camera->body(), "Reset_Camera", "Reset CAMERA");
    cameraLayout->addWidget(resetCamera_);
    cameraLayout->addStretch(1);

    // Collapsed until a model with motions opens. Short enough that at the first start's 800 x 600
    // the model's section, the folded settings, the player and the camera's header all fit.
    auto* motions = new CollapsibleSection("mx3DSPanelAnim", "Анимация", 212, false, content);
    // Its changed signal is connected below to MotionChanged, which asks for a new frame.
    animation_ = new AnimationPanel(state_, motions->body());
    (new QVBoxLayout(motions->body()))->addWidget(animation_);
    // The layout is the one made on the line above; zero margins let the animation panel fill the
    // section's body.
    motions->body()->layout()->setContentsMargins(0, 0, 0, 0);
    connect(animation_, &AnimationPanel::changed, this, &TMainForm::MotionChanged);

    // The column's order differs from the build order: the animation section sits above the
    // camera. MakeRoomForAnimation adds up every section's header whatever its position.
    column->addWidget(model);
    column->addWidget(options);
    column->addWidget(motions);
    column->addWidget(camera);
    // The final stretch takes spare height, so the sections stay packed at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    // MakeRoomForAnimation reaches PanelBarContent and the sections through this pointer.
    panelBar_ = scroll;
}

// Two framed panels, then a note that stretches, an open-folder button hidden at start and a
// single-shot timer that clears the note.
void TMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(true);
    const int widths[2] = {200, 300};
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString("StatusBarPanel%1").arg(i));
        // At least the designed width, wider when the window has room for the whole text (the
        // model's name with its warning count, every texture); its tool tip holds it whole.
        panel->setMinimumWidth(widths[i]);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        // statusPanels_ is indexed by panel number; SetStatusText and StatusText check the index
        // against its size.
        statusPanels_[static_cast<std::size_t>(i)] = panel;
    }
    // Notes go beside the panels: QStatusBar::showMessage would hide them while it shows.
    // A long note (a path) is shortened in the middle; its tool tip holds it whole.
    statusNote_ = new ElidingLabel(bar);
    statusNote_->setObjectName("StatusBarNote");
    // Stretch factor 1 gives the note all the width the panels leave.
    bar->addWidget(statusNote_, 1);
    // After an export: opens the folder the files went to, in the desktop's file manager.
    openFolder_ = new QToolButton(bar);
    openFolder_->setObjectName("StatusBarOpenFolder");
    openFolder_->setAutoRaise(true);
    openFolder_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The click reads the button's "folder" property, so that property must hold the export folder
    // whenever the button is shown.
    openFolder_->hide();
    connect(openFolder_, &QToolButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(openFolder_->property("folder").toString()));
    });
    bar->addWidget(openFolder_);
    statusNoteTimer_ = new QTimer(this);
    statusNoteTimer_->setSingleShot(true);
    // 10000 ms: a started timer fires once, ten seconds later, and ShowStatusNote then gets empty
    // text.
    statusNoteTimer_->setInterval(10000);
    connect(statusNoteTimer_, &QTimer::timeout, this, [this] { ShowStatusNote({}); });
}

}  // namespace kestrel
