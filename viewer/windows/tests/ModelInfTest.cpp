/*
 * Tests the model information window against a ViewerState filled by hand, with a UiPort whose
 * save answers are queued and whose messages are recorded. Each test sets the current model's
 * file, counts and its texture, bone, motion and level lists, then builds a window and checks the
 * label texts, list contents and report text. The fixture's ModelFileFacts is shared by every
 * window a test builds, which the no-model test relies on. Further tests cover saving the report,
 * cancelled and failing saves, and relabelling from a language file when the window is shown.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include "WindowTestSupport.h"
#include "viewer/core/opening/ModelReport.h"
#include "viewer/windows/ModelInf.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Returns the item texts in list order, for comparison with a QStringList.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

class ModelInfTest : public testing::ProgramFolderTest {
  protected:
    // Sets only the file name and vertex count and zeroes the polygon count; the other model facts
    // keep what the test set.
    void OpenModel(const fs::path& file, std::int32_t verts) {
        state_->CurrentModelInfo.FileName = file.string();
        state_->CurrentModelInfo.VertCount = verts;
        state_->CurrentModelInfo.PolyCount = 0;
    }
    // Passed by reference to each window a test builds, so the facts one window stores are seen by
    // the next.
    ModelFileFacts facts_;
};

TEST_F(ModelInfTest, ShowsTheOpenModel) {
    const fs::path model = folder_ / "actor.ogf";
    // 1234 bytes, the size both the label and facts_ are expected to report.
    WriteFile(model, std::string(1234, 'x'));
    OpenModel(model, 10);
    state_->TextureNameList = {"act\\act_stalker", "act\\act_face"};
    state_->CurrentModelInfo.TextureStates = {TextureState::kLoaded, TextureState::kMissing};
    state_->BoneNameList = {"root", "spine", "head", "arm_l", "arm_r"};
    state_->CurrentModelInfo.MeshCount = 2;
    state_->CurrentModelInfo.TypeText = "скелетная модель с анимациями";
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.lblmeshes->text(), QString::fromUtf8("Мешей: 2"));
    EXPECT_EQ(w.lbltype->text(), QString::fromUtf8("Тип модели: скелетная модель с анимациями"));
    EXPECT_EQ(w.ReportData().MeshCount, 2);
    EXPECT_EQ(w.lblvert->text(), QString::fromUtf8("Всего вершин: 10"));
    EXPECT_EQ(w.lblpoly->text(), QString::fromUtf8("Полигонов: 0"));
    // The expected triangle count is the vertex count divided by three, rounded down: 10 gives 3
    // here, and 6 gives 2 in the second-window test.
    EXPECT_EQ(w.lbltri->text(), QString::fromUtf8("Треугольников: 3"));
    // A loaded texture is listed bare, and a missing one with its state appended.
    EXPECT_EQ(
        Items(w.ListBoxTex),
        QStringList({"act\\act_stalker", QString::fromUtf8("act\\act_face (файл не найден)")}));
    EXPECT_EQ(Items(w.ListBoxBones), QStringList({"root", "spine", "head", "arm_l", "arm_r"}));
    // No level facts were set, so the level box is expected to be hidden.
    EXPECT_TRUE(w.GBlevel->isHidden());
    EXPECT_EQ(w.ListBoxAnims->count(), 0);
    EXPECT_EQ(w.lblfile->text(), "actor.ogf");
    EXPECT_EQ(w.lblsize->text(), QString::fromUtf8("Размер: 1234 байт"));
    const QFileInfo info(QString::fromStdString(model.string()));
    EXPECT_EQ(w.lblmod->text(), QString::fromUtf8("Изменён: ") + ShortDate(info.lastModified()));
    EXPECT_EQ(w.lblacc->text(), QString::fromUtf8("Открыт: ") + ShortDate(info.lastRead()));
    EXPECT_FALSE(ShortDate(info.lastModified()).isEmpty());
    // The window is expected to store the size it found in the shared facts.
    EXPECT_EQ(facts_.Size, 1234u);
}

// The type is worded in the language of the moment, not the one the model was opened under; the
// motion files the model names and the meshes folder lacks get a line of their own.
TEST_F(ModelInfTest, TypeFollowsTheLanguageAndMissingMotionFilesAreNamed) {
    OpenModel("", 0);
    state_->CurrentModelInfo.TypeText = "скелетная модель с анимациями";
    // TypeText is Russian while the expected label is English, so the label must be worded from
    // Type in the current language.
    state_->CurrentModelInfo.Type = ogf::ModelType::kSkeletonAnimated;
    state_->ModelLoaded = true;
    state_->MotionNameList = {"walk"};
    // The expected line appends .omf to the missing motion entry.
    state_->MissingMotionFiles = {"actors\\stalker"};
    state_->ViewerSettings.lng_file = "English.lng";
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.lbltype->text(), "Model type: skeletal model with animations");
    EXPECT_EQ(w.ReportData().TypeText, "skeletal model with animations");
    EXPECT_EQ(Items(w.ListBoxAnims),
              QStringList({"walk", "Motion files not found: actors\\stalker.omf"}));
}

// The file name is put into its caption once, as it is, whatever it holds.
TEST_F(ModelInfTest, FileNameCaptionTakesTheNameAsItIs) {
    // Names holding printf conversions and percent signs must appear unchanged, not formatted.
    for (const char* name : {"x%dy.ogf", "x%sy.ogf", "100%%.ogf", "%d%s%%.ogf", "plain.ogf"}) {
        const fs::path model = folder_ / name;
        WriteFile(model, "x");
        OpenModel(model, 0);
        TfModelInf w(*state_, ui_, facts_);
        EXPECT_EQ(w.lblfile->text(), QString::fromUtf8(name)) << name;
        EXPECT_EQ(w.lblsize->text(), QString::fromUtf8("Размер: 1 байт")) << name;
    }
}

TEST_F(ModelInfTest, SizeBeyondFourGiB) {
    const fs::path model = folder_ / "huge.ogf";
    WriteFile(model, "");
    // (5 << 30) + 3 = 5368709123 bytes, above the 4294967295 that a 32-bit unsigned count can
    // hold.
    fs::resize_file(model, (std::uintmax_t{5} << 30) + 3);  // sparse: no disk space used
    OpenModel(model, 0);
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.lblsize->text(), QString::fromUtf8("Размер: 5368709123 байт"));
    EXPECT_NE(BuildModelReport(w.ReportData()).find("Size:        5368709123 byte\r\n"),
              std::string::npos);
}

TEST_F(ModelInfTest, NoModelKeepsTheFactsOfTheLastSearch) {
    facts_.Size = 77;
    // With an empty file name the expected size is 77, the value facts_ held before.
    OpenModel("", 0);
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.lblfile->text(), "");
    EXPECT_EQ(w.lblsize->text(), QString::fromUtf8("Размер: 77 байт"));
    EXPECT_EQ(w.lblvert->text(), QString::fromUtf8("Всего вершин: 0"));

    ModelFileFacts fresh;
    // Fresh facts are expected to give size 0 and an empty creation date.
    TfModelInf first(*state_, ui_, fresh);
    EXPECT_EQ(first.lblsize->text(), QString::fromUtf8("Размер: 0 байт"));
    EXPECT_EQ(first.lblcreate->text(), QString::fromUtf8("Создан: "));
}

TEST_F(ModelInfTest, ASecondWindowShowsTheSecondModel) {
    const fs::path a = folder_ / "a.ogf", b = folder_ / "b.ogf";
    WriteFile(a, "aaaa");
    WriteFile(b, "bbbbbbbb");
    OpenModel(a, 3);
    state_->MotionNameList = {"idle"};
    { TfModelInf w(*state_, ui_, facts_); }
    OpenModel(b, 6);
    state_->MotionNameList = {"run", "walk"};
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.lblfile->text(), "b.ogf");
    EXPECT_EQ(w.lblsize->text(), QString::fromUtf8("Размер: 8 байт"));
    EXPECT_EQ(w.lbltri->text(), QString::fromUtf8("Треугольников: 2"));
    EXPECT_EQ(Items(w.ListBoxAnims), QStringList({"run", "walk"}));
}

TEST_F(ModelInfTest, SaveWritesTheReportWithTxtAppended) {
    const fs::path model = folder_ / "m.ogf";
    WriteFile(model, "12345");
    OpenModel(model, 9);
    state_->BoneNameList = {"root", "spine"};
    TfModelInf w(*state_, ui_, facts_);
    // A name without an extension is expected to be saved with .txt appended.
    ui_.saveFileAnswers.push_back((folder_ / "report").string());
    w.save_info->click();
    EXPECT_EQ(ReadFile(folder_ / "report.txt"), BuildModelReport(w.ReportData()));
    EXPECT_NE(ReadFile(folder_ / "report.txt").find("Bones:\r\n*******\r\nroot\r\nspine\r\n\r\n"),
              std::string::npos);
    EXPECT_TRUE(ui_.messages.empty());

    // A name that already has an extension is expected to be kept as given.
    ui_.saveFileAnswers.push_back((folder_ / "report.log").string());
    w.save_info->click();
    EXPECT_TRUE(fs::exists(folder_ / "report.log"));
    EXPECT_FALSE(fs::exists(folder_ / "report.log.txt"));
}

TEST_F(ModelInfTest, CancelWritesNothingAndAFailureIsReported) {
    OpenModel("", 0);
    TfModelInf w(*state_, ui_, facts_);
    w.save_info->click();  // no answer queued: the dialog is cancelled
    EXPECT_TRUE(ui_.messages.empty());
    ui_.saveFileAnswers.push_back((folder_ / "no-such-folder" / "r.txt").string());
    // Shown first, so the visibility check at the end shows that the failure did not close the
    // window.
    w.show();
    w.save_info->click();
    ASSERT_EQ(ui_.messages.size(), 1u);
    // The failure is expected as one error message captioned Kestrel that names the missing
    // folder.
    EXPECT_EQ(ui_.messages[0].caption, "Kestrel");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_NE(ui_.messages[0].text.find("no-such-folder"), std::string::npos);
    EXPECT_TRUE(w.isVisible());  // the window stays open
}

// A level has no bones: its counts stand in a box of their own, and in the report under their own
// heading, in the interface's language.
TEST_F(ModelInfTest, ALevelsCountsStandApartFromTheBones) {
    OpenModel("", 0);
    state_->ViewerSettings.lng_file = "English.lng";
    // Level facts are ready-made lines, expected back in order with their indentation.
    state_->CurrentModelInfo.LevelFacts = {"Visuals: 7", "Missing textures: 1", "  missing: a"};
    state_->TextureNameList = {"a", "b"};
    // kMissing is expected to read "file not found" and kRefused "not loaded".
    state_->CurrentModelInfo.TextureStates = {TextureState::kMissing, TextureState::kRefused};
    TfModelInf w(*state_, ui_, facts_);
    EXPECT_EQ(w.ListBoxBones->count(), 0);
    EXPECT_FALSE(w.GBlevel->isHidden());
    EXPECT_EQ(w.GBlevel->title(), "Level:");
    EXPECT_EQ(Items(w.ListBoxLevel),
              QStringList({"Visuals: 7", "Missing textures: 1", "  missing: a"}));
    EXPECT_EQ(Items(w.ListBoxTex), QStringList({"a (file not found)", "b (not loaded)"}));
    const std::string report = BuildModelReport(w.ReportData());
    // The Bones section is still written, empty, before the Level section.
    EXPECT_NE(report.find("Bones:\r\n*******\r\n\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Level:\r\n******\r\nVisuals: 7\r\n"), std::string::npos) << report;
}

TEST_F(ModelInfTest, RelabelledFromTheLanguageFileWhenShown) {
    state_->ViewerSettings.lng_file = "English.lng";
    OpenModel("", 0);
    TfModelInf w(*state_, ui_, facts_);
    // Before the window is shown, the built-in Russian captions stand.
    EXPECT_EQ(w.GBtex->title(), QString::fromUtf8("Текстуры:"));
    w.show();
    EXPECT_EQ(w.windowTitle(), "Model information");
    EXPECT_EQ(w.GBtex->title(), "Textures:");
    EXPECT_EQ(w.save_info->text(), "Save all information to a file");
    EXPECT_EQ(w.lblvert->text(), "Total Vertexes: 0");  // the labels speak the language too
    EXPECT_EQ(w.lblsize->text(), "Size: 0 byte");
    EXPECT_TRUE(ui_.messages.empty());
}

// A restore from the minimised state brings a show event but no new showing: the texts stay. A
// window hidden and shown again is relabelled.
TEST_F(ModelInfTest, RelabelledOnlyWhenShownAnew) {
    state_->ViewerSettings.lng_file = "English.lng";
    OpenModel("", 0);
    TfModelInf w(*state_, ui_, facts_);
    w.show();
    ASSERT_EQ(w.GBtex->title(), "Textures:");
    w.GBtex->setTitle("changed");
    QShowEvent restored;  // what the window receives when it is restored
    // Sent directly, as on a restore; the changed title must survive it.
    QCoreApplication::sendEvent(&w, &restored);
    EXPECT_EQ(w.GBtex->title(), "changed");
    // Minimising and restoring must not relabel either.
    w.showMinimized();
    w.showNormal();
    EXPECT_EQ(w.GBtex->title(), "changed");
    // Hiding and showing again counts as a new showing, so the language file's texts come back.
    w.hide();
    w.show();
    EXPECT_EQ(w.GBtex->title(), "Textures:");
}

}  // namespace
}  // namespace kestrel
