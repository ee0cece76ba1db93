/*
 * Builds and runs the options dialog. The constructor builds three tab pages, then `FormCreate`
 * fills the language list and copies `ViewerSettings` into the widgets, so the pages must exist
 * first. While the dialog is open, slots only adjust widgets and set two flags: association
 * requested and language chosen. `applyClick` then writes the association first, applies any
 * chosen language, and copies every widget value back into the settings. OK applies and closes
 * only if that succeeded; Cancel closes without writing anything further.
 */
#include "viewer/windows/fOpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "viewer/core/StandardError.h"
#include "viewer/core/UiPort.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/ViewerState.h"
#include "viewer/lang/LanguageList.h"
#include "viewer/lang/Multilang.h"

namespace kestrel {
namespace {

// The order matters: fog type n (1 to 3) is entry n - 1 of this list, both when loading and when
// applying.
const char* const kFogTypes[] = {"GL_EXP", "GL_EXP2", "GL_LINEAR"};

// Returns the widget it names, so a widget can be created, named and stored in one expression.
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

// A slider position of 75 reads "Quality - 75%".
QString QualityText(int position) {
    return "Quality - " + QString::number(position) + "%";
}

}  // namespace

ColorButton::ColorButton(const char* name, UiPort& ui, QWidget* parent)
    : QPushButton(parent), ui_(ui) {
    setObjectName(name);
    setFixedSize(40, 22);
    // If the colour request is cancelled (no value comes back), the button keeps its current
    // colour.
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto picked = ui_.AskColor()) setColor(*picked);
    });
}

// The packed value has red in the lowest byte. For example, 0x00FF8000 splits into red 0x00, green
// 0x80 and blue 0xFF, giving the style colour "#0080ff".
void ColorButton::setColor(std::uint32_t color) {
    color_ = color;
    const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    setStyleSheet(QString("background-color: %1; border: 1px solid #404040;").arg(c.name()));
}

TfOptions::TfOptions(ViewerState& state, UiPort& ui, QWidget* mainForm, QWidget* parent)
    : ToolWindow(state, ui, LanguageWindow::Options, parent), mainForm_(mainForm) {
    setObjectName("fOptions");
    setWindowTitle(QString::fromUtf8("Дополнительные настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // By default the association points the "ogf" extension at this running executable, using the
    // XDG directories taken from the environment. `setAssociationTarget` can replace this before
    // Apply.
    association_ = {"ogf", QCoreApplication::applicationFilePath().toStdString(),
                    XdgDirsFromEnvironment()};

    PageControl = Named(new QTabWidget(this), "PageControl");
    BuildGeneralPage();
    BuildLanguagePage();
    BuildEffectsPage();
    // The dialog always opens on the first page, whichever page was last used.
    PageControl->setCurrentIndex(0);

    ok = Named(new QPushButton("OK", this), "ok");
    apply = Named(new QPushButton(QString::fromUtf8("Применить"), this), "apply");
    apply->setToolTip(QString::fromUtf8("Применить настройки, не закрывая окно"));
    cansel = Named(new QPushButton(QString::fromUtf8("Отмена"), this), "cansel");
    cansel->setToolTip(QString::fromUtf8("Закрыть окно, не применяя изменения"));
    // The minimum size keeps the three buttons equally wide even when their texts differ in
    // length.
    for (QPushButton* b : {ok, apply, cansel}) b->setMinimumSize(75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfOptions::okClick);
    connect(apply, &QPushButton::clicked, this, &TfOptions::applyClick);
    connect(cansel, &QPushButton::clicked, this, &TfOptions::canselClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cansel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // `FormCreate` must run after the pages are built, because it writes into their widgets. The
    // size is fixed only after that, so the size hint includes the filled-in contents.
    FormCreate();
    setFixedSize(QSize(413, 349).expandedTo(sizeHint()));
}

void TfOptions::BuildGeneralPage() {
    all = Named(new QWidget, "all");
    PageControl->addTab(all, QString::fromUtf8("Общие"));

    GroupBoxScreenFormat = Group("GroupBoxScreenFormat", "Формат скриншотов:", all);
    RadioButton1 = Named(new QRadioButton("*.bmp", GroupBoxScreenFormat), "RadioButton1");
    RadioButton2 = Named(new QRadioButton("*.jpeg", GroupBoxScreenFormat), "RadioButton2");
    Label_qual = Named(new QLabel(GroupBoxScreenFormat), "Label_qual");
    quality_track = Named(new QSlider(Qt::Horizontal, GroupBoxScreenFormat), "quality_track");
    // The slider is limited to 1 to 100, so a stored JPEG quality outside that range is clamped
    // when loaded and saved back clamped on Apply.
    quality_track->setRange(1, 100);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfOptions::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfOptions::RadioButton2Click);
    connect(quality_track, &QSlider::valueChanged, this, &TfOptions::quality_trackChange);
    auto* format = new QGridLayout(GroupBoxScreenFormat);
    format->addWidget(RadioButton1, 0, 0);
    format->addWidget(RadioButton2, 1, 0);
    format->addWidget(Label_qual, 0, 1);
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

    GroupBox4 = Named(new QGroupBox(all), "GroupBox4");
    all_asso = Named(
        new QPushButton(QString::fromUtf8("Ассоциировать .ogf-файлы с программой"), GroupBox4),
        "all_asso");
    all_asso->setToolTip(
        QString::fromUtf8("Открывать .ogf-файлы двойным щелчком в этой программе"));
    connect(all_asso, &QPushButton::clicked, this, &TfOptions::all_assoClick);
    (new QVBoxLayout(GroupBox4))->addWidget(all_asso);

    auto* page = new QVBoxLayout(all);
    page->addWidget(GroupBoxScreenFormat);
    page->addWidget(GB3D);
    page->addWidget(GroupBox4);
    page->addStretch();
}

void TfOptions::BuildLanguagePage() {
    lang = Named(new QWidget, "lang");
    PageControl->addTab(lang, QString::fromUtf8("Язык"));

    GroupBox2 = Group("GroupBox2", "Файлы локализаций:", lang);
    LngListBox = Named(new QListWidget(GroupBox2), "LngListBox");
    connect(LngListBox, &QListWidget::itemClicked, this, &TfOptions::LngListBoxClick);
    (new QVBoxLayout(GroupBox2))->addWidget(LngListBox);

    GroupBox3 = Group("GroupBox3", "Информация:", lang);
    Label1 = BoldLabel("Label1", "Автор:", GroupBox3);
    lng_author = Named(new QLabel("-", GroupBox3), "lng_author");
    Label2 = BoldLabel("Label2", "Язык:", GroupBox3);
    lng_lng = Named(new QLabel("-", GroupBox3), "lng_lng");
    auto* info = new QFormLayout(GroupBox3);
    info->addRow(Label1, lng_author);
    info->addRow(Label2, lng_lng);

    auto* page = new QVBoxLayout(lang);
    // The stretch factor gives the file list all the spare height, while the information box keeps
    // its natural height.
    page->addWidget(GroupBox2, 1);
    page->addWidget(GroupBox3);
}

void TfOptions::BuildEffectsPage() {
    effects = Named(new QWidget, "effects");
    PageControl->addTab(effects, QString::fromUtf8("Эффекты"));

    GBlighting = Group("GBlighting", "Освещение: ", effects);
    lblLightc = Named(new QLabel(QString::fromUtf8("Количество источников света: "), GBlighting),
                      "lblLightc");
    SPlight_count = Named(new QSpinBox(GBlighting), "SPlight_count");
    // The spin box only allows 1 to 4, so a stored light count of 0 shows as 1 and is saved as 1
    // on Apply.
    SPlight_count->setRange(1, 4);
    auto* lights = new QHBoxLayout(GBlighting);
    lights->addWidget(lblLightc);
    lights->addWidget(SPlight_count);
    lights->addStretch();

    GBfog = Group("GBfog", "Туман:", effects);
    lblfog_type = Named(new QLabel(QString::fromUtf8("Тип тумана:"), GBfog), "lblfog_type");
    ComboBoxEx1 = Named(new QComboBox(GBfog), "ComboBoxEx1");
    for (const char* type : kFogTypes) ComboBoxEx1->addItem(type);
    auto* fog = new QHBoxLayout(GBfog);
    fog->addWidget(lblfog_type);
    fog->addWidget(ComboBoxEx1);
    fog->addStretch();

    GBother = Group("GBother", "Другое:", effects);
    GBother->setMinimumHeight(40);

    auto* page = new QVBoxLayout(effects);
    page->addWidget(GBlighting);
    page->addWidget(GBfog);
    page->addWidget(GBother, 1);
}

void TfOptions::FormCreate() {
    // Both flags start clear, so Apply does nothing with the association or language until the
    // user acts on them.
    associationRequest_ = false;
    languageChoice_ = false;

    const auto listPath = state_.ProgramFolder() / "lng" / "Files.cfg";
    // If the list cannot be read, an error message names the missing file and the language list
    // stays empty; the rest of the form still loads.
    if (const auto names = ReadLanguageList(listPath)) {
        for (const auto& name : *names) LngListBox->addItem(QString::fromStdString(name));
    } else {
        ui_.ShowMessage(kErrorCaption, "Не удалось найти файл:\r" + listPath.string(),
                        MessageIcon::Error);
    }

    const TViewerSettings& s = state_.ViewerSettings;
    quality_track->setValue(s.jpeg_quality);
    // The label is set explicitly because `setValue` emits no change signal when the value equals
    // the slider's current one (1 at start). A stored quality of 1 would otherwise leave the label
    // blank.
    Label_qual->setText(QualityText(quality_track->value()));
    RadioButton2->setChecked(s.ident_format_screen == "jpeg");
    // If the stored format is neither "jpeg" nor "bmp", neither button is checked and the quality
    // slider starts disabled.
    RadioButton1->setChecked(s.ident_format_screen == "bmp");
    quality_track->setEnabled(RadioButton2->isChecked());
    CBshow_place->setChecked(s.show_place);
    CBshow_axes->setChecked(s.Show_AXES);
    // The stored fog type's entry is selected; an unknown type selects none.
    ComboBoxEx1->setCurrentIndex(s.fog_type >= 1 && s.fog_type <= 3 ? s.fog_type - 1 : -1);
    SPlight_count->setValue(s.light_count);
    // Setting the colours also paints the buttons, since `setColor` updates the style sheet.
    CSplane->setColor(s.plane_color);
    CSaxes->setColor(s.axes_color);
}

void TfOptions::RadioButton1Click() {
    quality_track->setEnabled(false);
}

void TfOptions::RadioButton2Click() {
    quality_track->setEnabled(true);
}

void TfOptions::quality_trackChange() {
    Label_qual->setText(QualityText(quality_track->value()));
}

void TfOptions::all_assoClick() {
    associationRequest_ = true;
}

void TfOptions::LngListBoxClick() {
    // Clicking the list only marks a language as chosen and shows its author and language, with
    // "-" for a missing field. Nothing is relabelled until Apply.
    const QListWidgetItem* item = LngListBox->currentItem();
    if (item == nullptr) return;
    languageChoice_ = true;
    const Multilang lang(state_.ProgramFolder(), ui_);
    const auto info = lang.ReadInfo(item->text().toStdString());
    lng_author->setText(info.author.value_or("-"));
    lng_lng->setText(info.lang.value_or("-"));
}

bool TfOptions::applyClick() {
    // The association is written before anything else. If it fails, the function returns false
    // with the settings untouched, so OK keeps the window open.
    if (associationRequest_) {
        if (const auto error = WriteAssociation(association_)) {
            ShowStandardError(ui_, "Не удалось ассоциировать .ogf-файлы с программой:\r" + *error);
            return false;
        }
    }
    TViewerSettings& s = state_.ViewerSettings;
    if (languageChoice_) {
        // The language is taken from the current list item at Apply time. If nothing is selected,
        // the language setting stays as it was.
        if (const QListWidgetItem* item = LngListBox->currentItem()) {
            s.lng_file = item->text().toStdString();
            // The setting is stored before relabelling, because the relabelling reads `lng_file`
            // from the settings.
            RelabelSelf();
            if (mainForm_ != nullptr) {
                Multilang lang(state_.ProgramFolder(), ui_);
                Relabel(lang, s.lng_file, LanguageWindow::MainForm, *mainForm_);
            }
        }
    }
    s.jpeg_quality = quality_track->value();
    // Any state other than the JPEG button being checked, including neither button checked, is
    // saved as "bmp".
    s.ident_format_screen = RadioButton2->isChecked() ? "jpeg" : "bmp";
    s.show_place = CBshow_place->isChecked();
    s.Show_AXES = CBshow_axes->isChecked();
    s.light_count = SPlight_count->value();
    const int fog = ComboBoxEx1->currentIndex() + 1;
    // With no fog entry selected, the index is -1, giving 0, which is stored as 3 (GL_LINEAR).
    s.fog_type = fog >= 1 && fog <= 3 ? fog : 3;
    s.plane_color = CSplane->color();
    s.axes_color = CSaxes->color();
    // The split colour values are recomputed from the packed colours every time, so the two forms
    // stay in step.
    s.plane_rgb = SplitColor(s.plane_color);
    s.axes_rgb = SplitColor(s.axes_color);
    return true;
}

void TfOptions::okClick() {
    // The window closes only when Apply succeeded; after a failed association it stays open with
    // its edits intact.
    if (applyClick()) accept();
}

void TfOptions::canselClick() {
    // Only Apply writes settings, so Cancel discards unapplied edits. Changes already made with
    // the Apply button remain.
    reject();
}

}  // namespace kestrel
