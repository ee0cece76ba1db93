/*
 * Builds the options dialog's three tabs (general, language, effects), loads their controls from
 * ViewerSettings in FormCreate, and writes them back in applyClick. Two flags set by clicks put
 * side effects off until apply. associationRequest_ makes apply write the .ogf file association
 * first, and a failure there stops the whole apply. languageChoice_ makes apply store the chosen
 * language file and relabel this window, the main form and Qt's own texts. OK closes only after a
 * successful apply; Cancel closes without writing settings.
 */
#include "viewer/windows/OptionsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/messages/StandardError.h"
#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerSettings.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/lang/LanguageList.h"
#include "viewer/lang/Multilang.h"
#include "viewer/lang/QtTranslations.h"

namespace kestrel {
namespace {

// The order matters: entry 0..2 here stands for the stored fog_type 1..3 in FormCreate and
// applyClick.
const char* const kFogTypes[] = {"GL_EXP", "GL_EXP2", "GL_LINEAR"};

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QGroupBox* Group(const char* name, const char* title, QWidget* parent) {
    return Named(new QGroupBox(QString::fromUtf8(title), parent), name);
}

QLabel* BoldLabel(const char* name, const char* text, QWidget* parent) {
    auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// For example, 75 gives "Quality - 75%".
QString QualityText(int position) {
    return "Quality - " + QString::number(position) + "%";
}

}  // namespace

// A click asks UiPort for a colour, starting from the current one. A cancelled request returns
// nothing and leaves the colour unchanged.
ColorButton::ColorButton(const char* name, UiPort& ui, QWidget* parent)
    : QPushButton(parent), ui_(ui) {
    setObjectName(name);
    setFixedSize(40, 22);
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto picked = ui_.AskColor(color_)) setColor(*picked);
    });
}

void ColorButton::setColor(std::uint32_t color) {
    color_ = color;
    // The packed colour keeps red in the low byte and blue in bits 16 to 23. For example, 0x0080FF
    // unpacks to red 255, green 128, blue 0 and shows as #ff8000.
    const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    setStyleSheet(QString("background-color: %1; border: 1px solid #404040;").arg(c.name()));
}

OptionsWindow::OptionsWindow(ViewerState& state, UiPort& ui, QWidget* mainForm, QWidget* parent)
    : ToolWindow(state, ui, LanguageWindow::Options, parent), mainForm_(mainForm) {
    setObjectName("fOptions");
    setWindowTitle(QString::fromUtf8("Дополнительные настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Built once per window: the extension, this executable's path, the XDG directories, and the
    // installed desktop entry found through XDG_DATA_DIRS. It is written only when an apply
    // follows a click on the association button.
    association_ = {"ogf", QCoreApplication::applicationFilePath().toStdString(),
                    XdgDirsFromEnvironment(),
                    InstalledDesktopEntry(state.Locations(),
                                          qEnvironmentVariable("XDG_DATA_DIRS").toStdString())};

    // The pages must exist before FormCreate runs, because it fills their widgets.
    PageControl = Named(new QTabWidget(this), "PageControl");
    BuildGeneralPage();
    BuildLanguagePage();
    BuildEffectsPage();
    PageControl->setCurrentIndex(0);

    ok = Named(new QPushButton("OK", this), "ok");
    apply = Named(new QPushButton(QString::fromUtf8("Применить"), this), "apply");
    apply->setToolTip(QString::fromUtf8("Применить настройки, не закрывая окно"));
    cancel = Named(new QPushButton(QString::fromUtf8("Отмена"), this), "cansel");
    cancel->setToolTip(QString::fromUtf8("Закрыть окно, не применяя изменения"));
    // The three buttons share a 75 by 25 minimum and sit right-aligned after the stretch.
    for (QPushButton* b : {ok, apply, cancel}) b->setMinimumSize(75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &OptionsWindow::okClick);
    connect(apply, &QPushButton::clicked, this, &OptionsWindow::applyClick);
    connect(cancel, &QPushButton::clicked, this, &OptionsWindow::cancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // FormCreate runs after every widget exists, then the size is fixed.
    FormCreate();
    setFixedSize(413, 349);  // the designed client area; the contents fit in it
}

void OptionsWindow::BuildGeneralPage() {
    all = Named(new QWidget, "all");
    PageControl->addTab(all, QString::fromUtf8("Общие"));

    GroupBoxScreenFormat = Group("GroupBoxScreenFormat", "Формат скриншотов:", all);
    bmpFormat = Named(new QRadioButton("*.bmp", GroupBoxScreenFormat), "RadioButton1");
    jpegFormat = Named(new QRadioButton("*.jpeg", GroupBoxScreenFormat), "RadioButton2");
    qualityLabel = Named(new QLabel(GroupBoxScreenFormat), "Label_qual");
    quality_track = Named(new QSlider(Qt::Horizontal, GroupBoxScreenFormat), "quality_track");
    // setValue clamps to this range, so a stored quality of 0 shows as 1, and 150 as 100.
    quality_track->setRange(1, 100);
    // clicked fires only for user clicks, not for setChecked, which is why FormCreate sets the
    // slider's enabled state itself.
    connect(bmpFormat, &QRadioButton::clicked, this, &OptionsWindow::bmpFormatClick);
    connect(jpegFormat, &QRadioButton::clicked, this, &OptionsWindow::jpegFormatClick);
    // A fresh slider already holds 1 here, so loading a stored 1 emits no valueChanged. FormCreate
    // therefore also sets the label directly.
    connect(quality_track, &QSlider::valueChanged, this, &OptionsWindow::quality_trackChange);
    auto* format = new QGridLayout(GroupBoxScreenFormat);
    format->addWidget(bmpFormat, 0, 0);
    format->addWidget(jpegFormat, 1, 0);
    format->addWidget(qualityLabel, 0, 1);
    format->addWidget(quality_track, 1, 1);
    format->setColumnStretch(1, 1);

    GB3D = Group("GB3D", "3D:", all);
    CBshow_place =
        Named(new QCheckBox(QString::fromUtf8("Отображать плоскость"), GB3D), "CBshow_place");
    CSplane = new ColorButton("CSplane", ui_, GB3D);
    CBshow_axes =
        Named(new QCheckBox(QString::fromUtf8("Отображать координатные оси"), GB3D), "CBshow_axes");
    CSaxes = new ColorButton("CSaxes", ui_, GB3D);
    auto* scene = new QGridLayout(GB3D);
    scene->addWidget(CBshow_place, 0, 0);
    scene->addWidget(CSplane, 0, 1);
    scene->addWidget(CBshow_axes, 1, 0);
    scene->addWidget(CSaxes, 1, 1);
    scene->setColumnStretch(0, 1);

    associationGroup = Named(new QGroupBox(all), "GroupBox4");
    all_asso = Named(new QPushButton(QString::fromUtf8("Ассоциировать .ogf-файлы с программой"),
                                     associationGroup),
                     "all_asso");
    all_asso->setToolTip(
        QString::fromUtf8("Открывать .ogf-файлы двойным щелчком в этой программе"));
    // The click only records the request. The association is written by the next apply, and a
    // cancelled window writes nothing.
    connect(all_asso, &QPushButton::clicked, this, &OptionsWindow::all_assoClick);
    (new QVBoxLayout(associationGroup))->addWidget(all_asso);

    auto* page = new QVBoxLayout(all);
    page->addWidget(GroupBoxScreenFormat);
    page->addWidget(GB3D);
    page->addWidget(associationGroup);
    page->addStretch();
}

void OptionsWindow::BuildLanguagePage() {
    lang = Named(new QWidget, "lang");
    PageControl->addTab(lang, QString::fromUtf8("Язык"));

    languageFilesGroup = Group("GroupBox2", "Файлы локализаций:", lang);
    LngListBox = Named(new QListWidget(languageFilesGroup), "LngListBox");
    // A click only shows the file's author and language and marks a choice. Nothing changes until
    // apply.
    connect(LngListBox, &QListWidget::itemClicked, this, &OptionsWindow::LngListBoxClick);
    (new QVBoxLayout(languageFilesGroup))->addWidget(LngListBox);

    languageInfoGroup = Group("GroupBox3", "Информация:", lang);
    authorLabel = BoldLabel("Label1", "Автор:", languageInfoGroup);
    lng_author = Named(new QLabel("-", languageInfoGroup), "lng_author");
    languageLabel = BoldLabel("Label2", "Язык:", languageInfoGroup);
    lng_lng = Named(new QLabel("-", languageInfoGroup), "lng_lng");
    auto* info = new QFormLayout(languageInfoGroup);
    info->addRow(authorLabel, lng_author);
    info->addRow(languageLabel, lng_lng);

    auto* page = new QVBoxLayout(lang);
    page->addWidget(languageFilesGroup, 1);
    page->addWidget(languageInfoGroup);
}

void OptionsWindow::BuildEffectsPage() {
    effects = Named(new QWidget, "effects");
    PageControl->addTab(effects, QString::fromUtf8("Эффекты"));

    GBlighting = Group("GBlighting", "Освещение: ", effects);
    lblLightc = Named(new QLabel(QString::fromUtf8("Количество источников света: "), GBlighting),
                      "lblLightc");
    SPlight_count = Named(new QSpinBox(GBlighting), "SPlight_count");
    // Allows 1 to 4 lights; a stored count outside this range is clamped when FormCreate loads it.
    SPlight_count->setRange(1, 4);
    auto* lights = new QHBoxLayout(GBlighting);
    lights->addWidget(lblLightc);
    lights->addWidget(SPlight_count);
    lights->addStretch();

    GBfog = Group("GBfog", "Туман:", effects);
    lblfog_type = Named(new QLabel(QString::fromUtf8("Тип тумана:"), GBfog), "lblfog_type");
    fogType = Named(new QComboBox(GBfog), "ComboBoxEx1");
    for (const char* type : kFogTypes) fogType->addItem(type);
    auto* fog = new QHBoxLayout(GBfog);
    fog->addWidget(lblfog_type);
    fog->addWidget(fogType);
    fog->addStretch();

    GBother = Group("GBother", "Другое:", effects);
    GBother->setMinimumHeight(40);
    lblMeshes = Named(new QLabel(QString::fromUtf8("Папка meshes:"), GBother), "lblMeshes");
    meshes_path = Named(new QLineEdit(GBother), "meshes_path");
    meshes_browse = Named(new QPushButton("...", GBother), "meshes_browse");
    meshes_browse->setToolTip(QString::fromUtf8("Указать путь к папке meshes"));
    meshes_browse->setFixedWidth(30);
    // Off, a model opens at the camera's fixed start position.
    CBopen_framed =
        Named(new QCheckBox(QString::fromUtf8("Показывать модель целиком при открытии"), GBother),
              "CBopen_framed");
    connect(meshes_browse, &QPushButton::clicked, this, &OptionsWindow::meshes_browseClick);
    auto* other = new QGridLayout(GBother);
    // The label spans both columns over the path field and its browse button. The check box spans
    // both columns below, and the stretch in row 3 keeps the rows at the top.
    other->addWidget(lblMeshes, 0, 0, 1, 2);
    other->addWidget(meshes_path, 1, 0);
    other->addWidget(meshes_browse, 1, 1);
    other->addWidget(CBopen_framed, 2, 0, 1, 2);
    other->setRowStretch(3, 1);

    auto* page = new QVBoxLayout(effects);
    page->addWidget(GBlighting);
    page->addWidget(GBfog);
    page->addWidget(GBother, 1);
}

// Clears both deferred-action flags, fills the language list, then loads every control from the
// current settings.
void OptionsWindow::FormCreate() {
    associationRequest_ = false;
    languageChoice_ = false;

    // The language list is LanguageFolder/Files.cfg. If it cannot be read, an error is shown and
    // the list stays empty, so no language can be chosen.
    const auto listPath = state_.Locations().LanguageFolder / "Files.cfg";
    if (const auto names = ReadLanguageList(listPath)) {
        for (const auto& name : *names) LngListBox->addItem(QString::fromStdString(name));
    } else {
        ui_.ShowMessage(kErrorCaption,
                        LocalMessage(state_, msg::kLanguageListMissing, {listPath.string()}),
                        MessageIcon::Error);
    }

    const TViewerSettings& s = state_.ViewerSettings;
    quality_track->setValue(s.jpeg_quality);
    qualityLabel->setText(QualityText(quality_track->value()));
    // A stored format that is neither "jpeg" nor "bmp" leaves both buttons unchecked and the
    // slider disabled, and apply then stores "bmp".
    jpegFormat->setChecked(s.ident_format_screen == "jpeg");
    bmpFormat->setChecked(s.ident_format_screen == "bmp");
    quality_track->setEnabled(jpegFormat->isChecked());
    CBshow_place->setChecked(s.show_place);
    CBshow_axes->setChecked(s.Show_AXES);
    CBopen_framed->setChecked(s.open_framed);
    // The stored fog type's entry is selected; an unknown type selects none.
    fogType->setCurrentIndex(s.fog_type >= 1 && s.fog_type <= 3 ? s.fog_type - 1 : -1);
    SPlight_count->setValue(s.light_count);
    meshes_path->setText(QString::fromStdString(s.meshes));
    CSplane->setColor(s.plane_color);
    CSaxes->setColor(s.axes_color);
}

void OptionsWindow::bmpFormatClick() {
    quality_track->setEnabled(false);
}

void OptionsWindow::jpegFormatClick() {
    quality_track->setEnabled(true);
}

void OptionsWindow::quality_trackChange() {
    qualityLabel->setText(QualityText(quality_track->value()));
}

// A cancelled folder request leaves the text as it was. A chosen folder is shown with a trailing
// separator.
void OptionsWindow::meshes_browseClick() {
    if (const auto folder = ui_.AskFolder(LocalMessage(state_, msg::kMeshesFolderTitle))) {
        meshes_path->setText(QString::fromStdString(WithTrailingSeparator(*folder)));
    }
}

void OptionsWindow::all_assoClick() {
    associationRequest_ = true;
}

// Reads the author and language fields of the chosen file. A field the file lacks shows "-".
void OptionsWindow::LngListBoxClick() {
    const QListWidgetItem* item = LngListBox->currentItem();
    if (item == nullptr) return;
    languageChoice_ = true;
    const Multilang lang(state_.Locations().LanguageFolder, ui_);
    const auto info = lang.ReadInfo(item->text().toStdString());
    lng_author->setText(info.author.value_or("-"));
    lng_lng->setText(info.lang.value_or("-"));
}

// The association is written first, so its failure returns false before any setting or language
// changes. okClick relies on that result. The language is applied before the other settings are
// copied.
bool OptionsWindow::applyClick() {
    if (associationRequest_) {
        if (const auto error = WriteAssociation(association_)) {
            ShowStandardError(ui_, LocalMessage(state_, msg::kAssociationFailed, {*error}));
            return false;
        }
    }
    TViewerSettings& s = state_.ViewerSettings;
    if (languageChoice_) {
        // With the flag set but no current item, the language stays as it was and the rest of
        // apply still runs.
        if (const QListWidgetItem* item = LngListBox->currentItem()) {
            s.lng_file = item->text().toStdString();
            RelabelSelf();
            if (mainForm_ != nullptr) {
                Multilang lang(state_.Locations().LanguageFolder, ui_);
                Relabel(lang, s.lng_file, LanguageWindow::MainForm, *mainForm_);
            }
            // Qt's own translated texts follow the same language file as the windows.
            ApplyQtTranslations(Multilang(state_.Locations().LanguageFolder, ui_), s.lng_file);
        }
    }
    s.jpeg_quality = quality_track->value();
    s.ident_format_screen = jpegFormat->isChecked() ? "jpeg" : "bmp";
    s.show_place = CBshow_place->isChecked();
    s.Show_AXES = CBshow_axes->isChecked();
    s.open_framed = CBopen_framed->isChecked();
    s.light_count = SPlight_count->value();
    // currentIndex is -1 when nothing is selected, which gives 0, so the stored fog type becomes
    // 3.
    const int fog = fogType->currentIndex() + 1;
    s.fog_type = fog >= 1 && fog <= 3 ? fog : 3;
    s.plane_color = CSplane->color();
    s.axes_color = CSaxes->color();
    // Surrounding spaces are trimmed. An empty path stays empty instead of becoming a bare
    // separator.
    const std::string meshes = meshes_path->text().trimmed().toStdString();
    s.meshes = meshes.empty() ? meshes : WithTrailingSeparator(meshes);
    // The split RGB copies are derived from the packed colours just stored, keeping the two forms
    // in step.
    s.plane_rgb = SplitColor(s.plane_color);
    s.axes_rgb = SplitColor(s.axes_color);
    return true;
}

// A failed association write keeps the window open with the user's changes still in it.
void OptionsWindow::okClick() {
    if (applyClick()) accept();
}

// Closes without copying anything to the settings. An association request or language choice made
// since opening is dropped with the window.
void OptionsWindow::cancelClick() {
    reject();
}

}  // namespace kestrel
