// The texture replacement window reopens the model with the edited paths: the picture changes
// where the replaced texture is drawn and nowhere else.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "textures/testing/DdsBuilder.h"
#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"
#include "viewer/model/TOGFModel.h"
#include "viewer/model/tests/ModelTestSupport.h"
#include "viewer/model/tests/gl/DdsTestFile.h"
#include "viewer/model/tests/gl/OffscreenPicture.h"
#include "viewer/viewport/GlTextureBackend.h"
#include "viewer/viewport/ModelDrawing.h"
#include "viewer/viewport/ModelTextureUploads.h"
#include "viewer/windows/fReplTextures.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 160;
const std::string kSample = KESTREL_DIST_DIR "/samples/sample.ogf";
const std::string kTextures = KESTREL_DIST_DIR "/samples/textures";

// The viewer's opening procedure, counting its uses.
class ModelOpener {
  public:
    ModelOpener(ViewerState& state, UiPort& ui) : opening_(state, ui) {}
    void operator()(const std::string& path) {
        ++opens;
        opening_.OpenModelFile(path);
    }
    int opens = 0;

  private:
    ModelOpening opening_;
};

class ReplTexGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSample)) << kSample;
        state_.ViewerSettings.textures = kTextures;
        state_.ViewerSettings.lng_file = "Russian.lng";
        // A plain magenta picture to put in place of a texture.
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {255, 0, 255, 255});
        test::WriteUncompressedDds(magenta_.string(), 16, 16, 4, pixels);
        open_(kSample);
        ASSERT_EQ(state_.CurrentModel->MaterialCount(), 2);
    }

    QImage Render() {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.2f, 0.2f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, -0.95f, -3.0f);
        // As the viewport does before each frame: the model's textures are made in GL, those of
        // models no longer shown deleted.
        uploads_.Prepare(state_.CurrentModel.get());
        DrawModel(*state_.CurrentModel);
        glFinish();
        return test::Picture(gl_);
    }
    static int MagentaPixels(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() > 200) ++n;
            }
        }
        return n;
    }

    OffscreenContext gl_{kSize, kSize};
    GlTextureBackend textures_;
    ModelTextureUploads uploads_{textures_};
    test::TempFolder folder_;
    ViewerState state_{folder_.path()};
    fs::path magenta_ = folder_.path() / "magenta.dds";
    testing::RecordingUiPort ui_;
    ModelOpener open_{state_, ui_};
};

TEST_F(ReplTexGl, ApplyReloadsTheModelWithTheReplacedTexture) {
    const QImage before = Render();
    EXPECT_EQ(MagentaPixels(before), 0);
    const std::string bodyPath = state_.TexturePathTable[0];

    TfReplTex w(state_, ui_, std::ref(open_));
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.RowKey(0), "0");
    EXPECT_EQ(w.RowKey(1), "1");
    EXPECT_EQ(w.RowValue(0).toStdString(), bodyPath);
    ui_.openFileAnswers.push_back(magenta_.string());
    w.BrowseButton(1)->click();  // the browse button puts the chosen file into the cell
    EXPECT_EQ(w.RowValue(1).toStdString(), magenta_.string());
    EXPECT_EQ(open_.opens, 1);

    w.show();
    w.apply->click();
    EXPECT_EQ(open_.opens, 2);
    EXPECT_TRUE(w.isVisible());  // Apply keeps the window open
    EXPECT_TRUE(state_.UseReplacedPaths);
    EXPECT_EQ(state_.TexturePathTable[0], bodyPath);
    EXPECT_EQ(state_.TexturePathTable[1], magenta_.string());
    EXPECT_EQ(state_.LoadedTextureFiles.Files[1], magenta_.string());
    EXPECT_NE(state_.CurrentModel->Materials[1].Texture, nullptr);
    const QImage after = Render();
    EXPECT_GT(MagentaPixels(after), 100) << "the head now shows the replaced texture";
    EXPECT_NE(state_.CurrentModel->Materials[1].GlTexture(), 0u);
    EXPECT_EQ(uploads_.Held(), 2u) << "the textures of the model before are deleted";

    // Applying again without changes reloads with the same paths and the same picture.
    w.apply->click();
    EXPECT_EQ(open_.opens, 3);
    EXPECT_EQ(Render(), after);

    // Another model composes its texture paths afresh.
    const fs::path other = folder_.path() / "other.ogf";
    fs::copy_file(kSample, other);
    open_(other.string());
    EXPECT_FALSE(state_.UseReplacedPaths);
    EXPECT_NE(state_.TexturePathTable[1], magenta_.string());
    EXPECT_EQ(MagentaPixels(Render()), 0);
}

TEST_F(ReplTexGl, AHostileReplacementLeavesTheModelOpenWithThatMeshUntextured) {
    // 12 bits a pixel: no layout the decoder reads, so the gate refuses it.
    namespace dt = dds::testing;
    const fs::path hostile = folder_.path() / "rgb12.dds";
    {
        dt::DdsSpec spec = dt::Uncompressed(24, 16, 16);
        spec.bitCount = 12;
        const std::string bytes = dt::DdsFile(dt::WithData(spec, 384));
        std::ofstream(hostile, std::ios::binary) << bytes;
    }
    TfReplTex w(state_, ui_, std::ref(open_));
    w.SetRowValue(1, QString::fromStdString(hostile.string()));
    w.apply->click();

    EXPECT_TRUE(state_.ModelLoaded);
    EXPECT_NE(state_.CurrentModel->Materials[0].Texture, nullptr);
    EXPECT_EQ(state_.CurrentModel->Materials[1].Texture, nullptr);
    EXPECT_EQ(ui_.StatusText(1),
              "body.dds Текстура rgb12.dds отклонена: неподдерживаемый формат без сжатия (флаги "
              "0x00000040, 12 бит на пиксель) ");
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(MagentaPixels(Render()), 0);
}

TEST_F(ReplTexGl, RowsShowTheTableAsItWasWhenTheWindowOpened) {
    state_.TexturePathTable[1].clear();
    TfReplTex w(state_, ui_, std::ref(open_));
    ASSERT_EQ(w.RowCount(), 1);  // empty slots have no row
    EXPECT_EQ(w.RowKey(0), "0");
    w.apply->click();
    // Slot 1 has no row: it receives an empty path, and its texture fails to load.
    EXPECT_EQ(state_.TexturePathTable[1], "");
    EXPECT_EQ(state_.CurrentModel->Materials[1].Texture, nullptr);
    EXPECT_NE(state_.CurrentModel->Materials[0].Texture, nullptr);
}

}  // namespace
}  // namespace kestrel
