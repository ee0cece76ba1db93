/*
 * Tests TfTexView, which opens a tab per path in the state's LoadedTextureFiles, shows the current
 * picture and its size in a status panel, and converts the current texture to another image
 * format. SetUp writes three small uncompressed DDS pictures whose top row differs from the rest,
 * so a flipped picture would be caught. ReadBack decodes converted files with the DevIL image
 * library for checking. Save-dialog answers are queued on the fake ui, and failures are checked
 * through its recorded messages and dialog titles. Window bounds go through config_tex.cfg.
 */
#include <IL/il.h>

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <array>

#include "WindowTestSupport.h"
#include "viewer/core/settings/TexViewBounds.h"
#include "viewer/model/tests/gl/DdsTestFile.h"
#include "viewer/windows/TextureImage.h"
#include "viewer/windows/fTexViewer.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using Rgb = std::array<std::uint8_t, 3>;

// An uncompressed DDS picture: the top row in `top`, every other row in `rest`.
void WriteDds(const fs::path& path, std::uint32_t w, std::uint32_t h, Rgb top, Rgb rest) {
    // Pixels are written top row first, four bytes each in blue, green, red, alpha order, matching
    // the 4 passed to WriteUncompressedDds. An 8x8 picture, for example, is 256 bytes.
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < h; ++y) {
        const Rgb c = y == 0 ? top : rest;
        for (std::uint32_t x = 0; x < w; ++x) pixels.insert(pixels.end(), {c[2], c[1], c[0], 255});
    }
    test::WriteUncompressedDds(path.string(), w, h, 4, pixels);
}

// Decodes an image file of the given type.
QImage ReadBack(const fs::path& path, ImageType type) {
    // ReadBack loads into a fresh DevIL image of the given type and copies it out as RGBA bytes.
    // On a failed load it returns a null QImage.
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    const bool ok = ilLoad(ILenum(type), path.c_str()) == IL_TRUE;
    QImage result;
    if (ok) {
        const int w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
        result = QImage(w, h, QImage::Format_RGBA8888);
        ilCopyPixels(0, 0, 0, w, h, 1, IL_RGBA, IL_UNSIGNED_BYTE, result.bits());
        // A picture with lower-left origin is mirrored, so row 0 is the top, matching the top-row
        // colour checks.
        if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT) result = result.mirrored();
    }
    // The image is deleted and unbound whether or not the load worked.
    ilDeleteImages(1, &name);
    ilBindImage(0);
    return result;
}

class TexViewTest : public testing::ProgramFolderTest {
  protected:
    // The read-back decodes the written files with the image library.
    static void SetUpTestSuite() { ilInit(); }

    void SetUp() override {
        ProgramFolderTest::SetUp();
        fs::create_directories(folder_ / "textures" / "act");
        // wide is 512x256 with a red top row over blue. face is 32x16 with green over black. hand
        // is 8x8 with white over green.
        WriteDds(folder_ / "textures/act/wide.dds", 512, 256, {250, 0, 0}, {0, 0, 250});
        WriteDds(folder_ / "textures/act/face.dds", 32, 16, {0, 250, 0}, {0, 0, 0});
        WriteDds(folder_ / "textures/act/hand.dds", 8, 8, {250, 250, 250}, {0, 250, 0});
    }
    void Load(std::initializer_list<std::string> files) {
        // Paths are added in order, and the tab order follows them.
        for (const auto& f : files) state_->LoadedTextureFiles.Add(f);
    }
    std::string Tex(const char* name) const { return (folder_ / "textures/act" / name).string(); }
};

TEST_F(TexViewTest, OneTabPerTextureWithItsPicture) {
    Load({Tex("wide.dds"), Tex("face.dds"), Tex("hand.dds")});
    TfTexView w(*state_, ui_);
    ASSERT_EQ(w.TabControl->count(), 3);
    EXPECT_EQ(w.TabControl->tabText(0), "wide.dds");
    EXPECT_EQ(w.TabControl->tabText(2), "hand.dds");
    EXPECT_EQ(w.ShownImageIndex(), 0);
    EXPECT_EQ(w.StatusPanel(1), "512x256");
    EXPECT_EQ(w.Image->pixmap().size(), QSize(512, 256));
    const QImage wide = w.TabImage(0);
    // Red at (0,0) shows the top row drawn at the top; blue at the bottom-right corner is the rest
    // of the picture.
    EXPECT_EQ(wide.pixelColor(0, 0), QColor(250, 0, 0));  // the top row is shown at the top
    EXPECT_EQ(wide.pixelColor(511, 255), QColor(0, 0, 250));
    EXPECT_EQ(w.TabImage(1).pixelColor(3, 0), QColor(0, 250, 0));

    w.TabControl->setCurrentIndex(2);
    EXPECT_EQ(w.ShownImageIndex(), 2);
    EXPECT_EQ(w.StatusPanel(1), "8x8");
    EXPECT_EQ(w.Image->pixmap().size(), QSize(8, 8));
    EXPECT_TRUE(ui_.messages.empty());

    // The first window moved to tab 2, yet a new window opens at image 0.
    TfTexView second(*state_, ui_);  // a new window starts at image 0
    EXPECT_EQ(second.ShownImageIndex(), 0);
    EXPECT_EQ(second.StatusPanel(1), "512x256");
}

TEST_F(TexViewTest, PointerPositionText) {
    EXPECT_EQ(PixelPositionText(511, 255), "Pixel:X=511 |Y=255");
    // Coordinates are padded to three characters: 5 becomes "  5", while 511 fills the width.
    EXPECT_EQ(PixelPositionText(5, 7), "Pixel:X=  5 |Y=  7");
    Load({Tex("wide.dds")});
    TfTexView w(*state_, ui_);
    w.show();
    QTest::mouseMove(w.Image, QPoint(5, 7));
    EXPECT_EQ(w.StatusPanel(0), "Pixel:X=  5 |Y=  7");
}

TEST_F(TexViewTest, UnreadableOrRefusedTextureGetsATabThatSaysWhy) {
    namespace dt = dds::testing;
    WriteFile(folder_ / "textures/act/junk.dds", "not a picture");
    // Once decoded into 17 GB: far past the cap, with six bytes of data.
    WriteFile(folder_ / "textures/act/wrap.dds",
              dt::DdsFile(dt::WithData(dt::Uncompressed(24, 1431655766, 3), 6)));
    // Four paths are loaded: junk contents, a file that does not exist, a header with a refused
    // size, and a valid picture. Each bad one still gets a tab with a null image, its reason in
    // the label and an empty size panel. No message box appears.
    Load({Tex("junk.dds"), Tex("missing.dds"), Tex("wrap.dds"), Tex("face.dds")});
    TfTexView w(*state_, ui_);
    ASSERT_EQ(w.TabControl->count(), 4);
    const QString texts[] = {
        QString::fromStdString("Текстура " + Tex("junk.dds") + " отклонена: это не текстура DDS"),
        QString::fromStdString("Не удалось прочитать текстуру " + Tex("missing.dds")),
        QString::fromStdString("Текстура " + Tex("wrap.dds") +
                               " отклонена: размер 1431655766x3 больше допустимого 16384"),
    };
    for (int tab = 0; tab < 3; ++tab) {
        w.TabControl->setCurrentIndex(tab);
        EXPECT_TRUE(w.TabImage(tab).isNull()) << tab;
        EXPECT_TRUE(w.Image->text().startsWith(texts[tab])) << w.Image->text().toStdString();
        EXPECT_EQ(w.StatusPanel(1), "");
    }
    w.TabControl->setCurrentIndex(3);
    EXPECT_EQ(w.StatusPanel(1), "32x16");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(TexViewTest, ARefusedTextureIsNotConverted) {
    // The 17-byte file is shorter than a DDS header. Conversion reports that and writes no target.
    WriteFile(folder_ / "textures/act/junk.dds", "DDS not a picture");
    Load({Tex("junk.dds")});
    TfTexView w(*state_, ui_);
    const fs::path target = folder_ / "out.png";
    ui_.saveFileAnswers.push_back(target.string());
    w.ConvertTextureClick();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find("отклонена: файл короче заголовка (17 байт из 128)"),
              std::string::npos)
        << ui_.messages[0].text;
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TexViewTest, TexturePathsFromModelFilesAreFound) {
    // Texture names use "\" and may differ in letter case from the files.
    Load({(folder_ / "textures").string() + "\\ACT\\Face.DDS"});
    TfTexView w(*state_, ui_);
    EXPECT_EQ(w.TabControl->tabText(0), "Face.DDS");
    EXPECT_EQ(w.StatusPanel(1), "32x16");
}

TEST_F(TexViewTest, BoundsAreRestoredFromConfigTex) {
    const fs::path cfg = folder_ / "config_tex.cfg";
    {
        // No config file exists yet, so the window opens at the default 300,400 with size 500x300.
        // Closing it writes the bounds read back below.
        TfTexView w(*state_, ui_);
        EXPECT_EQ(w.pos(), QPoint(300, 400));
        EXPECT_EQ(w.size(), QSize(500, 300));
        w.move(120, 80);
        w.resize(640, 480);
        w.show();
        w.close();
    }
    EXPECT_EQ(ReadFile(cfg), "[tex_view]\ntop=80\nleft=120\nwidth=640\nheight=480\n");
    TexViewBounds b = ReadTexViewBounds(cfg);
    EXPECT_EQ(b.left, 120);
    EXPECT_EQ(b.height, 480);
    TfTexView again(*state_, ui_);
    EXPECT_EQ(again.pos(), QPoint(120, 80));
    EXPECT_EQ(again.size(), QSize(640, 480));
}

TEST_F(TexViewTest, ConvertsByTheExtensionOfTheChosenName) {
    Load({Tex("wide.dds"), Tex("face.dds")});
    TfTexView w(*state_, ui_);
    struct Case {
        const char* name;
        int tab;
        const char* magic;  // the file's first bytes
        ImageType type;
    };
    // The chosen name's extension decides the format, in any letter case. The unknown ".jpeg"
    // gives DDS data. A name without extension gets ".png" added. TGA has no first bytes to check.
    const Case cases[] = {
        {"out.png", 0, "\x89PNG", ImageType::Png},
        {"out.PNG", 1, "\x89PNG", ImageType::Png},
        {"out.bmp", 1, "BM", ImageType::Bmp},
        {"out.jpeg", 0, "DDS ", ImageType::Dds},  // an unknown extension gives DDS data
        {"out.tga", 1, nullptr, ImageType::Tga},
        {"noext", 1, "\x89PNG", ImageType::Png},
    };
    for (const Case& c : cases) {
        w.TabControl->setCurrentIndex(c.tab);
        ui_.saveFileAnswers.push_back((folder_ / c.name).string());
        w.TBconvert->trigger();
        const fs::path written =
            folder_ / (std::string(c.name) + (std::string(c.name) == "noext" ? ".png" : ""));
        ASSERT_TRUE(fs::exists(written)) << c.name;
        if (c.magic != nullptr) {
            EXPECT_TRUE(ReadFile(written).starts_with(c.magic)) << c.name;
        }
        const QImage back = ReadBack(written, c.type);
        ASSERT_FALSE(back.isNull()) << c.name;
        // The size follows the tab. For face, the green top row must survive conversion.
        EXPECT_EQ(back.size(), c.tab == 0 ? QSize(512, 256) : QSize(32, 16)) << c.name;
        if (c.tab == 1) {
            EXPECT_EQ(back.pixelColor(0, 0).green(), 250) << c.name;
        }
    }
    // The streamed text is evaluated only when the check fails, that is, when a message exists.
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
    EXPECT_EQ(ui_.dialogTitles[0], "Выберите формат и директорию для сохранения изображения");
}

TEST_F(TexViewTest, ConvertingOntoAnExistingFile) {
    Load({Tex("face.dds")});
    TfTexView w(*state_, ui_);
    // The image library never overwrites: an existing file stays unchanged, without a message,
    // whether its name was chosen whole or given without extension (".png" added).
    WriteFile(folder_ / "old.png", "old contents");
    // Both the existing whole name and the name without extension (".png" added) leave the old
    // contents untouched.
    ui_.saveFileAnswers.push_back((folder_ / "old.png").string());
    w.N2->trigger();
    EXPECT_EQ(ReadFile(folder_ / "old.png"), "old contents");
    WriteFile(folder_ / "kept.png", "keep me");
    ui_.saveFileAnswers.push_back((folder_ / "kept").string());
    w.N2->trigger();
    EXPECT_EQ(ReadFile(folder_ / "kept.png"), "keep me");
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
    // No leftovers beside the targets.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_)) ++files;
    // Only the two directories from setup and the two pre-written files remain, so the refused
    // conversions left no temporary files behind.
    EXPECT_EQ(files, 4);  // lng, textures, old.png, kept.png
}

TEST_F(TexViewTest, ConversionFailuresAreReported) {
    {
        TfTexView empty(*state_, ui_);
        EXPECT_EQ(empty.TabControl->count(), 0);
        empty.N2->trigger();
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
        EXPECT_EQ(ui_.messages[0].text,
                  "Не удалось найти исходный файл!\rtexture_temp_path index=-1");
        EXPECT_TRUE(ui_.dialogTitles.empty());
    }
    Load({Tex("face.dds"), Tex("missing.dds")});
    TfTexView w(*state_, ui_);
    // The target folder does not exist, so the failure is reported in a message captioned
    // "Kestrel" that names x.png.
    ui_.saveFileAnswers.push_back((folder_ / "no-such-folder" / "x.png").string());
    w.N2->trigger();
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1].caption, "Kestrel");
    EXPECT_NE(ui_.messages[1].text.find("x.png"), std::string::npos);

    // Tab 1 is missing.dds. Its conversion names the missing source and creates no y.png.
    w.TabControl->setCurrentIndex(1);
    ui_.saveFileAnswers.push_back((folder_ / "y.png").string());
    w.N2->trigger();
    ASSERT_EQ(ui_.messages.size(), 3u);
    EXPECT_NE(ui_.messages[2].text.find("missing.dds"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "y.png"));

    w.N2->trigger();  // cancelled dialog: nothing happens
    EXPECT_EQ(ui_.messages.size(), 3u);
}

TEST_F(TexViewTest, RelabelledWhenShown) {
    state_->ViewerSettings.lng_file = "English.lng";
    Load({Tex("face.dds")});
    TfTexView w(*state_, ui_);
    w.show();
    EXPECT_EQ(w.N1->title(), "File");
    EXPECT_EQ(w.N2->text(), "Convert texture...");
    EXPECT_EQ(w.TBconvert->toolTip(), "Convert the image");
    EXPECT_EQ(w.windowTitle(), "Texture Viewer");
    // A nullopt answer cancels the dialog; only its title matters here.
    ui_.saveFileAnswers.push_back(std::nullopt);
    w.N2->trigger();
    EXPECT_EQ(ui_.dialogTitles.back(), "Choose the format and the folder for the image");
}

TEST(TextureImageTypes, ExtensionTable) {
    struct Case {
        const char* name;
        std::optional<ImageType> type;
    };
    const Case cases[] = {
        {"a.bmp", ImageType::Bmp},  {"a.dds", ImageType::Dds},  {"a.jpg", ImageType::Jpg},
        {"a.pcx", ImageType::Pcx},  {"a.png", ImageType::Png},  {"a.pnm", ImageType::Pnm},
        {"a.psd", ImageType::Psd},  {"a.raw", ImageType::Raw},  {"a.sgi", ImageType::Sgi},
        {"a.tga", ImageType::Tga},  {"a.tif", ImageType::Tif},  {"a.PNG", ImageType::Png},
        {"a.jpeg", ImageType::Dds}, {"a.tiff", ImageType::Dds}, {"a.", ImageType::Dds},
        {"/x.y/a", std::nullopt},   {"a", std::nullopt},
    };
    // Known extensions match in any case. An unknown extension or a bare trailing dot gives Dds.
    // No extension gives nullopt, even under "/x.y/", because only the last path part's extension
    // counts.
    for (const Case& c : cases) EXPECT_EQ(ImageTypeForFileName(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace kestrel
