/*
 * Builds and fills the model information window. The constructor lays out group boxes of labels
 * and lists, and FormCreate fills them from ViewerState's CurrentModelInfo and name lists.
 * FormCreate also refreshes the shared ModelFileFacts from the file system. The fixed height is
 * then chosen from which optional boxes FormCreate left visible. ReportData reads the lists back
 * as shown, so the saved text report matches the window. save_repairedClick hands the work to
 * ModelSave with injected dialogs or Qt's own.
 */
#include "viewer/windows/ModelInf.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "viewer/core/export/ModelSave.h"
#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/messages/StandardError.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/PathParts.h"
#include "viewer/windows/QtModelSaveDialogs.h"

namespace kestrel {
namespace {

QString ToText(std::string_view bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

// The design's spacing: groups 8 pixels from the window's edge, their contents 8 from theirs,
// so that everything fits in the designed client area.
constexpr QMargins kGroupMargins(8, 2, 8, 4);

// Every group is at least 393 by 81, so groups with little content still line up at the designed
// size.
QGroupBox* Group(const char* name, const char* title, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(name);
    box->setMinimumSize(393, 81);
    return box;
}

// The list is fixed at 377 by 57. With the 8+8 side margins the group's content is 393 wide, the
// same as the group's minimum width. The list also creates the group's layout, which later holds
// the repaired-copy button.
QListWidget* List(const char* name, QGroupBox* box) {
    auto* list = new QListWidget(box);
    list->setObjectName(name);
    list->setFixedSize(377, 57);  // designed
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(kGroupMargins);
    layout->addWidget(list);
    return list;
}

// Labels one under another in a group box.
QVBoxLayout* LabelColumn(QGroupBox* box,
                         std::initializer_list<std::pair<QLabel**, const char*>> labels) {
    // Spacing 0 stacks the labels tightly. Each new label is written through its pointer, so the
    // caller's members are set. The layout is returned so a caller can rearrange it.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(kGroupMargins);
    layout->setSpacing(0);
    for (const auto& [label, name] : labels) {
        *label = new QLabel(box);
        (*label)->setObjectName(name);
        layout->addWidget(*label);
    }
    return layout;
}

void Fill(QListWidget* list, const std::vector<std::string>& names) {
    // Clearing first means filling again replaces the entries instead of adding to them.
    list->clear();
    for (const auto& name : names) list->addItem(ToText(name));
}

// Reads the texts as displayed, including the missing-texture marks and the missing-motion line
// that FormCreate adds.
std::vector<std::string> Items(const QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

}  // namespace

// Converts the name with the local file-name encoding before asking QFileInfo. An empty name or an
// entry that does not exist returns false before any field changes, so the previous facts stay.
bool RefreshModelFileFacts(const std::string& fileName, ModelFileFacts& facts) {
    if (fileName.empty()) return false;
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (!info.exists()) return false;
    facts.Size = static_cast<std::uint64_t>(info.size());
    facts.CreateDate = info.birthTime();
    facts.ModifyDate = info.lastModified();
    facts.AccessDate = info.lastRead();
    return true;
}

// Converts to local time before taking the date. A UTC time just before midnight can therefore
// show the next day's date in a zone east of UTC.
QString ShortDate(const QDateTime& date) {
    if (!date.isValid()) return {};
    return QLocale::system().toString(date.toLocalTime().date(), QLocale::ShortFormat);
}

TfModelInf::TfModelInf(ViewerState& state, UiPort& ui, ModelFileFacts& facts, QWidget* parent)
    : ToolWindow(state, ui, LanguageWindow::ModelInf, parent), facts_(facts) {
    setObjectName("fModelInf");
    setWindowTitle(QString::fromUtf8("Информация о моделе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    GBfile = Group("GBfile", "Файл:", this);
    auto* fileLayout = LabelColumn(GBfile, {{&lblfile, "lblfile"},
                                            {&lblcreate, "lblcreate"},
                                            {&lblmod, "lblmod"},
                                            {&lblacc, "lblacc"}});
    // The size stands right of the access date, on the same line.
    lblsize = new QLabel(GBfile);
    lblsize->setObjectName("lblsize");
    // lblacc leaves the column and comes back inside a row that holds the stretch and then
    // lblsize. The row is appended last, so the access date stays the last line with the size at
    // its far right.
    fileLayout->removeWidget(lblacc);
    auto* accRow = new QHBoxLayout;
    accRow->addWidget(lblacc);
    accRow->addStretch();
    accRow->addWidget(lblsize);
    fileLayout->addLayout(accRow);

    GBtex = Group("GBtex", "Текстуры:", this);
    ListBoxTex = List("ListBoxTex", GBtex);
    GBbones = Group("GBbones", "Кости:", this);
    ListBoxBones = List("ListBoxBones", GBbones);
    GBanims = Group("GBanims", "Анимации:", this);
    ListBoxAnims = List("ListBoxAnims", GBanims);

    GBother = Group("GBother", "Другое:", this);
    LabelColumn(GBother, {{&lblvert, "lblvert"},
                          {&lblpoly, "lblpoly"},
                          {&lbltri, "lbltri"},
                          {&lblmeshes, "lblmeshes"},
                          {&lbltype, "lbltype"}});

    // A level's counts and missing textures, in a box of their own (a level has no bones).
    GBlevel = Group("GBlevel", "Уровень:", this);
    ListBoxLevel = List("ListBoxLevel", GBlevel);

    GBwarn = Group("GBwarn", "Предупреждения:", this);
    ListBoxWarn = List("ListBoxWarn", GBwarn);

    save_info = new QPushButton(QString::fromUtf8("Сохранить всю информацию в файл"), this);
    save_info->setObjectName("save_info");
    save_info->setMinimumWidth(217);
    connect(save_info, &QPushButton::clicked, this, &TfModelInf::save_infoClick);
    // Under the warnings it repairs, shown with them.
    save_repaired = new QPushButton(QString::fromUtf8("Сохранить исправленную копию…"), GBwarn);
    save_repaired->setObjectName("save_repaired");
    GBwarn->layout()->addWidget(save_repaired);
    connect(save_repaired, &QPushButton::clicked, this, &TfModelInf::save_repairedClick);
    btOK = new QPushButton("OK", this);
    btOK->setObjectName("btOK");
    btOK->setFixedSize(75, 25);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    for (QGroupBox* box : {GBfile, GBtex, GBbones, GBanims, GBother, GBlevel, GBwarn}) {
        layout->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_info);
    buttons->addStretch();
    buttons->addWidget(btOK);
    layout->addLayout(buttons);

    // FormCreate has to run before the size is set, because it decides whether GBlevel and GBwarn
    // are hidden.
    FormCreate();
    // The designed client area, and room for a level's counts and for the warnings (with the
    // repaired copy's button) of a model that has them.
    constexpr int kListBoxHeight = 110;
    constexpr int kWarningsHeight = 140;
    // Heights: 506 with neither optional box, 616 with the level box alone, 646 with the warnings
    // alone, and 756 with both.
    setFixedSize(410, 506 + (GBlevel->isHidden() ? 0 : kListBoxHeight) +
                          (GBwarn->isHidden() ? 0 : kWarningsHeight));
}

void TfModelInf::FormCreate() {
    // Fills every label and list from the current model's info and the state's name lists, then
    // re-reads the file's facts. Labels are formatted through LocalMessage in the interface's
    // language.
    const TMInf& info = state_.CurrentModelInfo;
    const auto label = [this](const MessageText& text, std::string_view value) {
        return QString::fromStdString(LocalMessage(state_, text, {value}));
    };
    lblvert->setText(label(msg::kInfoVertices, std::to_string(info.VertCount)));
    lblpoly->setText(label(msg::kInfoPolygons, std::to_string(info.PolyCount)));
    lbltri->setText(label(msg::kInfoTriangles, std::to_string(info.VertCount / 3)));
    lblmeshes->setText(label(msg::kInfoMeshes, std::to_string(info.MeshCount)));
    lbltype->setText(label(msg::kInfoType, TypeText()));
    // A texture that did not load says so beside its name.
    ListBoxTex->clear();
    for (std::size_t k = 0; k < state_.TextureNameList.size(); ++k) {
        const std::string name = DisplayText(state_.TextureNameList[k]);
        // TextureStates can be shorter than the name list; any name past its end counts as loaded.
        // With 3 names and 2 states, the third name is shown plain.
        const TextureState shown =
            k < info.TextureStates.size() ? info.TextureStates[k] : TextureState::kLoaded;
        ListBoxTex->addItem(QString::fromStdString(
            shown == TextureState::kLoaded
                ? name
                : LocalMessage(state_,
                               shown == TextureState::kMissing ? msg::kTextureMissingMark
                                                               : msg::kTextureRefusedMark,
                               {name})));
    }
    Fill(ListBoxBones, state_.BoneNameList);
    Fill(ListBoxLevel, info.LevelFacts);
    GBlevel->setTitle(ToText(LocalMessage(state_, msg::kInfoLevelHeading)));
    // A model without level facts hides the level box, and the constructor then leaves its height
    // out.
    GBlevel->setHidden(info.LevelFacts.empty());
    Fill(ListBoxAnims, state_.MotionNameList);
    // Motions the model names in files the meshes folder does not hold: said, not left out.
    if (state_.ModelLoaded && !state_.MissingMotionFiles.empty()) {
        std::string names;
        for (const std::string& reference : state_.MissingMotionFiles) {
            names += (names.empty() ? "" : ", ") + reference + ".omf";
        }
        ListBoxAnims->addItem(QString::fromStdString(
            DisplayText(LocalMessage(state_, msg::kMotionFilesNotFoundInfo, {names}))));
    }
    Fill(ListBoxWarn, info.Warnings);
    GBwarn->setTitle(ToText(LocalMessage(state_, msg::kModelWarningsHeading)));
    GBwarn->setHidden(info.Warnings.empty());
    // The repaired-copy button needs both warnings and a loaded model. Warnings left over with no
    // model show without it.
    save_repaired->setHidden(info.Warnings.empty() || !state_.ModelLoaded);
    // The result is ignored. If the file is gone, facts_ (shared across windows) keeps the last
    // values found, and the labels show those.
    RefreshModelFileFacts(info.FileName, facts_);
    lblfile->setText(ToText(FileNamePart(info.FileName)));
    lblcreate->setText(label(msg::kInfoCreated, ShortDate(facts_.CreateDate).toStdString()));
    lblmod->setText(label(msg::kInfoModified, ShortDate(facts_.ModifyDate).toStdString()));
    lblacc->setText(label(msg::kInfoAccessed, ShortDate(facts_.AccessDate).toStdString()));
    lblsize->setText(label(msg::kInfoSize, std::to_string(facts_.Size)));
}

// A recognised type is worded through its message in the current language; otherwise the raw text
// stored with the model is shown.
std::string TfModelInf::TypeText() const {
    const TMInf& info = state_.CurrentModelInfo;
    return info.Type ? LocalMessage(state_, ModelTypeMessage(*info.Type)) : info.TypeText;
}

// Dates are formatted again through ShortDate, and the name lists come from the widgets as shown.
// Level facts, counts and warnings come straight from the state instead of the lists.
ModelReportData TfModelInf::ReportData() const {
    ModelReportData data;
    data.FileName = state_.CurrentModelInfo.FileName;
    data.Size = facts_.Size;
    data.CreateDate = ShortDate(facts_.CreateDate).toStdString();
    data.ModifyDate = ShortDate(facts_.ModifyDate).toStdString();
    data.AccessDate = ShortDate(facts_.AccessDate).toStdString();
    data.Textures = Items(ListBoxTex);
    data.Bones = Items(ListBoxBones);
    data.Animations = Items(ListBoxAnims);
    data.LevelHeading = LocalMessage(state_, msg::kInfoLevelHeading);
    data.LevelFacts = state_.CurrentModelInfo.LevelFacts;
    data.VertCount = state_.CurrentModelInfo.VertCount;
    data.PolyCount = state_.CurrentModelInfo.PolyCount;
    data.MeshCount = state_.CurrentModelInfo.MeshCount;
    data.TypeText = TypeText();
    data.WarningsHeading = LocalMessage(state_, msg::kModelWarningsHeading);
    data.Warnings = state_.CurrentModelInfo.Warnings;
    return data;
}

// A cancelled or empty choice does nothing. ReportPathFor turns the chosen name into the path
// used. Any std::exception from writing becomes an error message naming that path, while other
// exception types propagate.
void TfModelInf::save_infoClick() {
    const auto chosen = ui_.AskSaveFile("", "Text File(*.txt)|*.txt", "txt");
    if (!chosen || chosen->empty()) return;
    const std::string path = ReportPathFor(*chosen);
    try {
        WriteModelReport(path, ReportData());
    } catch (const std::exception&) {
        ShowStandardError(ui_, LocalMessage(state_, msg::kReportNotSaved, {path}));
    }
}

}  // namespace kestrel

namespace kestrel {

void TfModelInf::save_repairedClick() {
    // The Qt dialogs object is built on every click but used only when no dialogs were injected
    // with SetSaveDialogs. It lives until ModelSave returns.
    QtModelSaveDialogs qtDialogs(this);
    ModelSave(state_, ui_, saveDialogs_ != nullptr ? *saveDialogs_ : qtDialogs).SaveRepairedCopy();
}

}  // namespace kestrel
