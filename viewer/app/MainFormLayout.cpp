// Builds the main window's controls: menus, tool bar, side panel and status bar, each under its
// component name and with its designed text and state.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "viewer/app/SidePanel.h"
#include "viewer/app/TMainForm.h"
#include "viewer/app/ToolIcons.h"
#include "viewer/viewport/RenderPanel.h"

namespace kestrel {

namespace {

QMenu* NamedMenu(QWidget* owner, QMenu* parentMenu, QMenuBar* bar, const char* name,
                 const QString& caption) {
    auto* menu = new QMenu(caption, owner);
    menu->menuAction()->setObjectName(name);
    if (bar != nullptr) bar->addMenu(menu);
    if (parentMenu != nullptr) parentMenu->addMenu(menu);
    return menu;
}

void Separator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(name);
}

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

QAction* TMainForm::MenuAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    return a;
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = NamedMenu(this, nullptr, bar, "File1", "Файл");
    QAction* open = MenuAction("OpenModel", "Открыть");
    open->setToolTip("Открыть модель");
    open->setShortcut(QKeySequence("Ctrl+O"));
    connect(open, &QAction::triggered, this, &TMainForm::OpenModelClick);
    file->addAction(open);
    QMenu* exportMenu = NamedMenu(this, file, nullptr, "N1", "Экспортировать...");
    exportMenu->menuAction()->setEnabled(false);
    QAction* smd = MenuAction("SMD1", "в *.SMD");
    connect(smd, &QAction::triggered, this, &TMainForm::SMD1Click);
    exportMenu->addAction(smd);
    QAction* obj = MenuAction("OBJ1", "в *.OBJ");
    obj->setEnabled(false);
    exportMenu->addAction(obj);
    QAction* reload = MenuAction("N17", "Презагрузить модель");
    reload->setShortcut(QKeySequence("Ctrl+R"));
    reload->setEnabled(false);
    connect(reload, &QAction::triggered, this, &TMainForm::refresh_modelClick);
    file->addAction(reload);
    Separator(file, "N15");
    QAction* copy = MenuAction("N16", "Скопировать в буфер обмена");
    copy->setEnabled(false);
    connect(copy, &QAction::triggered, this, &TMainForm::N16Click);
    file->addAction(copy);
    Separator(file, "N2");
    QAction* exit = MenuAction("exit1", "Выход");
    exit->setToolTip("Выйти их программы");
    exit->setShortcut(QKeySequence("Ctrl+X"));
    connect(exit, &QAction::triggered, this, &TMainForm::exit1Click);
    file->addAction(exit);

    QMenu* view = NamedMenu(this, nullptr, bar, "View1", "Вид");
    QMenu* camera = NamedMenu(this, view, nullptr, "N23", "Камера");
    QAction* toCenter = MenuAction("toCenter1", "to Center");
    connect(toCenter, &QAction::triggered, this, &TMainForm::toCenter1Click);
    camera->addAction(toCenter);
    QAction* resetCamera = MenuAction("ResetCamera1", "def Camera");
    resetCamera->setShortcut(QKeySequence("Ctrl+D"));
    connect(resetCamera, &QAction::triggered, this, &TMainForm::ResetCamera1Click);
    camera->addAction(resetCamera);
    QAction* defZoom = MenuAction("defZoom1", "def Zoom");
    connect(defZoom, &QAction::triggered, this, &TMainForm::defZoom1Click);
    camera->addAction(defZoom);
    Separator(camera, "N24");
    // The whole model in view; also a tool button.
    fitView_ = MenuAction("FitView1", "Показать модель целиком");
    fitView_->setShortcut(QKeySequence(Qt::Key_F));
    fitView_->setIcon(ToolIcon(6));
    fitView_->setToolTip("Показать модель целиком (F)");
    connect(fitView_, &QAction::triggered, this, &TMainForm::FitView1Click);
    view->addAction(fitView_);
    QAction* saveCamera = MenuAction("N25", "Сохранить позицию камеры");
    connect(saveCamera, &QAction::triggered, this, &TMainForm::N25Click);
    camera->addAction(saveCamera);
    QAction* loadCamera = MenuAction("N26", "Загрузить позицию камеры");
    connect(loadCamera, &QAction::triggered, this, &TMainForm::N26Click);
    camera->addAction(loadCamera);
    Separator(view, "N9");
    nToolBar_ = MenuAction("nToolBar", "ToolBar");
    nToolBar_->setCheckable(true);
    connect(nToolBar_, &QAction::triggered, this, &TMainForm::nToolBarClick);
    view->addAction(nToolBar_);
    nStatusBar_ = MenuAction("nStatusBar", "StatusBar");
    nStatusBar_->setCheckable(true);
    connect(nStatusBar_, &QAction::triggered, this, &TMainForm::nStatusBarClick);
    view->addAction(nStatusBar_);
    Separator(view, "N10");
    QAction* fullScreen = MenuAction("nFullScreen", "FullScreen");
    fullScreen->setShortcut(QKeySequence("F12"));
    fullScreen->setEnabled(false);
    view->addAction(fullScreen);
    Separator(view, "N21");
    QAction* toTray = MenuAction("N22", "Свернуть в трей");
    toTray->setShortcut(QKeySequence("Ctrl+T"));
    connect(toTray, &QAction::triggered, this, &TMainForm::N22Click);
    view->addAction(toTray);

    QMenu* settings = NamedMenu(this, nullptr, bar, "N6", "Настройки");
    QAction* textures = MenuAction("textures1", "Указать путь к папке textures...");
    textures->setShortcut(QKeySequence("Ctrl+Alt+T"));
    connect(textures, &QAction::triggered, this, &TMainForm::textures1Click);
    settings->addAction(textures);
    QMenu* background = NamedMenu(this, settings, nullptr, "N7", "Цвет фона...");
    QAction* chooseColor = MenuAction("N8", "Выбрать...");
    connect(chooseColor, &QAction::triggered, this, &TMainForm::N8Click);
    background->addAction(chooseColor);
    Separator(settings, "N14");
    QAction* options = MenuAction("N13", "Доп. настройки...");
    options->setShortcut(QKeySequence("Ctrl+Alt+O"));
    connect(options, &QAction::triggered, this, &TMainForm::N13Click);
    settings->addAction(options);

    QMenu* render = NamedMenu(this, nullptr, bar, "N27", "Рендер");
    n28_ = MenuAction("N28", "Сглаживание");
    n28_->setCheckable(true);
    n28_->setEnabled(false);
    render->addAction(n28_);

    QMenu* tools = NamedMenu(this, nullptr, bar, "N11", "Инструменты");
    QAction* texView = MenuAction("N12", "Открыть текстуры");
    texView->setShortcut(QKeySequence("Ctrl+B"));
    texView->setEnabled(false);
    connect(texView, &QAction::triggered, this, &TMainForm::N12Click);
    tools->addAction(texView);
    QAction* replace = MenuAction("N20", "Заменить текстуры");
    replace->setShortcut(QKeySequence("Ctrl+Alt+R"));
    replace->setEnabled(false);
    connect(replace, &QAction::triggered, this, &TMainForm::N20Click);
    tools->addAction(replace);
    Separator(tools, "N18");
    QAction* info = MenuAction("N19", "Информация о моделе");
    info->setShortcut(QKeySequence("Ctrl+I"));
    info->setEnabled(false);
    connect(info, &QAction::triggered, this, &TMainForm::N19Click);
    tools->addAction(info);

    QMenu* help = NamedMenu(this, nullptr, bar, "N3", "Справка");
    QAction* about = MenuAction("N4", "О программе");
    about->setShortcut(QKeySequence("F1"));
    connect(about, &QAction::triggered, this, &TMainForm::N4Click);
    help->addAction(about);
    QAction* hotKeys = MenuAction("N5", "Горячие клавиши");
    hotKeys->setShortcut(QKeySequence("F2"));
    connect(hotKeys, &QAction::triggered, this, &TMainForm::N5Click);
    help->addAction(hotKeys);
}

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

    const auto button = [this](const char* name, int image, const QString& hint, bool toggle) {
        QAction* a = MenuAction(name, QString());
        a->setIcon(ToolIcon(image));
        a->setToolTip(hint);
        a->setCheckable(toggle);
        toolBarGeneral_->addAction(a);
        toolBarGeneral_->widgetForAction(a)->setFixedSize(31, 30);
        return a;
    };
    QAction* back = button("back", 0, "Предыдущая модель", false);
    back->setEnabled(false);
    connect(back, &QAction::triggered, this, &TMainForm::backClick);
    QAction* forward = button("forwardb", 1, "Следующая модель", false);
    forward->setEnabled(false);
    connect(forward, &QAction::triggered, this, &TMainForm::forwardbClick);
    toolBarGeneral_->addAction(fitView_);
    toolBarGeneral_->widgetForAction(fitView_)->setFixedSize(31, 30);
    toolBarGeneral_->addSeparator();
    toolButtonLight_ = button("ToolButtonLight", 2, "Включить освещение", true);
    connect(toolButtonLight_, &QAction::triggered, this, &TMainForm::ToolButtonLightClick);
    toolButtonFog_ = button("ToolButtonFog", 5, "Включить туман", true);
    connect(toolButtonFog_, &QAction::triggered, this, &TMainForm::ToolButtonFogClick);
    toolBarGeneral_->addSeparator();
    QAction* settings = button("tbSettings", 3, "Дополнительные настройки", false);
    connect(settings, &QAction::triggered, this, &TMainForm::tbSettingsClick);
    QAction* hotKeys = button("tbHotKeys", 4, "Горячие клавиши", false);
    connect(hotKeys, &QAction::triggered, this, &TMainForm::tbHotKeysClick);
}

void TMainForm::BuildSidePanel() {
    panelBar_ = new QWidget(this);
    panelBar_->setObjectName("PanelBar");
    panelBar_->setFixedWidth(200);
    auto* column = new QVBoxLayout(panelBar_);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);

    auto* model = new CollapsibleSection("mx3DSPanel1", "3D модель", 185, true, panelBar_);
    auto* modelLayout = new QVBoxLayout(model->body());
    QPushButton* load = PanelButton(model->body(), "btn_load_model", "Открыть .OGF модель", {});
    connect(load, &QPushButton::clicked, this, &TMainForm::Button1Click);
    QPushButton* closeAll =
        PanelButton(model->body(), "close_all", "Закрыть все", "Закрыть текущую модель");
    connect(closeAll, &QPushButton::clicked, this, &TMainForm::close_allClick);
    QPushButton* screen = PanelButton(model->body(), "make_screen", "Сделать скриншот",
                                      "Сделать скриншот текущей модели");
    connect(screen, &QPushButton::clicked, this, &TMainForm::model_make_screen);
    QPushButton* refresh = PanelButton(model->body(), "refresh_model", "Перезагрузить модель", {});
    refresh->setEnabled(false);
    connect(refresh, &QPushButton::clicked, this, &TMainForm::refresh_modelClick);
    for (QPushButton* b : {load, closeAll, screen, refresh}) modelLayout->addWidget(b);
    modelLayout->addStretch(1);

    auto* options = new CollapsibleSection("mx3DSPanelItem1", "Настройки", 110, true, panelBar_);
    auto* optionsLayout = new QVBoxLayout(options->body());
    optionsLayout->setContentsMargins(4, 4, 0, 4);  // the captions need the panel's full width
    blend_ = PanelCheck(options->body(), "blend", "glEnable(GL_BLEND)");
    connect(blend_, &QCheckBox::toggled, this, &TMainForm::blendClick);
    notequal_ = PanelCheck(options->body(), "notequal", "glDepthFunc(GL_NOTEQUAL)");
    connect(notequal_, &QCheckBox::toggled, this, &TMainForm::notequalClick);
    showOnlyLine_ = PanelCheck(options->body(), "show_only_line", "Режим отображения ребер");
    connect(showOnlyLine_, &QCheckBox::toggled, this, &TMainForm::show_only_lineClick);
    for (QCheckBox* c : {blend_, notequal_, showOnlyLine_}) optionsLayout->addWidget(c);
    optionsLayout->addStretch(1);

    auto* camera = new CollapsibleSection("mx3DSPanel2", "Камера", 210, false, panelBar_);
    auto* cameraLayout = new QVBoxLayout(camera->body());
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
    connect(fovValue_, &QSpinBox::valueChanged, this, &TMainForm::FOV_ValueChange);
    auto* stepLabel = new QLabel("Шаг (1 - 70)", camera->body());
    stepLabel->setObjectName("Label2");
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
    resetCamera_ = PanelCheck(camera->body(), "Reset_Camera", "Reset CAMERA");
    cameraLayout->addWidget(resetCamera_);
    cameraLayout->addStretch(1);

    column->addWidget(model);
    column->addWidget(options);
    column->addWidget(camera);
    column->addStretch(1);
}

void TMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(true);
    const int widths[2] = {200, 300};
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString("StatusBarPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        statusPanels_[static_cast<std::size_t>(i)] = panel;
    }
}

}  // namespace kestrel
