#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "KestrelVersion.h"
#include "ogf_writer/Levels.h"
#include "viewer/core/testing/TempFolder.h"
#include "viewer/model/tests/gl/ImageCompare.h"
#include "viewer/picture/PictureCommand.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

TEST(PictureArguments, AreReadOrRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string model;  // empty: refused
        int width, height;
        std::string reason;
    };
    const Case cases[] = {
        {{"--output", "a.png", "m.ogf"}, "m.ogf", 800, 600, ""},
        {{"m.ogf", "--size", "256x128", "--output", "a.png"}, "m.ogf", 256, 128, ""},
        {{"--output", "a.png", "my", "model.ogf"}, "my model.ogf", 800, 600, ""},
        {{"--output", "a.png"}, "", 0, 0, "no model"},
        {{"m.ogf", "--output"}, "", 0, 0, "--output needs a value"},
        {{"--output", "a.png", "--size", "0x10", "m.ogf"}, "", 0, 0, "--size takes"},
        {{"--output", "a.png", "--size", "16385x10", "m.ogf"}, "", 0, 0, "--size takes"},
        {{"--output", "a.png", "--size", "12", "m.ogf"}, "", 0, 0, "--size takes"},
        {{"--output", "a.png", "--size", "10x-3", "m.ogf"}, "", 0, 0, "--size takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_TRUE(AsksForPicture(c.args));
        const PictureParse parse = ParsePictureArguments(c.args);
        if (c.model.empty()) {
            EXPECT_FALSE(parse.request);
            EXPECT_NE(parse.error.find(c.reason), std::string::npos) << parse.error;
            continue;
        }
        ASSERT_TRUE(parse.request) << parse.error;
        EXPECT_EQ(parse.request->model, c.model);
        EXPECT_EQ(parse.request->output, "a.png");
        EXPECT_EQ(parse.request->width, c.width);
        EXPECT_EQ(parse.request->height, c.height);
    }
    EXPECT_FALSE(AsksForPicture({"m.ogf"}));
}

// A portable program folder whose settings name the sample's textures.
class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(temp_.path() / "lng");
        std::ofstream(temp_.path() / "config.cfg")
            << "[settings]\ntextures=" << KESTREL_DIST_DIR << "/samples/textures/\n";
    }
    int Draw(const PictureRequest& request) {
        return DrawPicture(request, FileLocations::PortableIn(temp_.path()), errors_);
    }

    kestrel::testing::TempFolder temp_{"kestrel_picture"};
    std::ostringstream errors_;
};

TEST_F(PictureTest, TheSampleIsDrawnFramedWithItsTextures) {
    PictureRequest request;
    request.model = KESTREL_DIST_DIR "/samples/sample.ogf";
    request.output = temp_.path() / "sample.png";
    request.width = 200;
    request.height = 150;
    ASSERT_EQ(Draw(request), 0) << errors_.str();
    EXPECT_EQ(errors_.str(), "");
    const QImage picture(QString::fromStdString(request.output.string()));
    ASSERT_EQ(picture.size(), QSize(200, 150));
    test::ExpectMatchesBaseline(picture, KESTREL_PICTURE_DATA "/sample_200x150.png");
}

// Without its textures (no textures folder set, as for a thumbnailer on first use) the sample is
// shaded in light grey: many grey levels show its shape where a flat silhouette would have one.
TEST_F(PictureTest, TheSampleWithoutItsTexturesIsShadedGrey) {
    std::ofstream(temp_.path() / "config.cfg") << "[settings]\n";
    PictureRequest request;
    request.model = KESTREL_DIST_DIR "/samples/sample.ogf";
    request.output = temp_.path() / "untextured.png";
    request.width = 200;
    request.height = 150;
    ASSERT_EQ(Draw(request), 0) << errors_.str();
    const QImage picture(QString::fromStdString(request.output.string()));
    ASSERT_EQ(picture.size(), QSize(200, 150));
    // Grey pixels other than the background's (a plain grey, as the corner shows) and the grid's
    // white lines.
    const QRgb background = picture.pixel(0, 0);
    std::set<int> greys;
    int greyPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (p != background && std::abs(r - g) <= 2 && std::abs(g - b) <= 2 && r > 60 &&
                r < 240) {
                ++greyPixels;
                greys.insert(r);
            }
        }
    }
    EXPECT_GT(greyPixels, 1500) << "the model covers part of the picture in grey";
    EXPECT_GT(greys.size(), 30u) << "shaded, not flat";
    test::ExpectMatchesBaseline(picture, KESTREL_PICTURE_DATA "/sample_untextured_200x150.png");
}

// A generated level, framed whole, its textures below a textures folder of its own (the sample's
// images under the level's texture names; "level\\block" has none and is drawn plain).
TEST_F(PictureTest, ALevelIsDrawnWholeWithItsTextures) {
    const fs::path textures = temp_.path() / "level_textures";
    const fs::path samples = KESTREL_DIST_DIR "/samples/textures/sample";
    for (const auto& [from, to] :
         {std::pair{"body.dds", "level/ground.dds"}, std::pair{"head.dds", "level/wall.dds"},
          std::pair{"head.dds", "trees/bark.dds"}}) {
        fs::create_directories((textures / to).parent_path());
        fs::copy_file(samples / from, textures / to);
    }
    std::ofstream(temp_.path() / "config.cfg")
        << "[settings]\ntextures=" << textures.string() << "/\n";
    const fs::path level = ogf::test::SaveLevel(ogf::test::MakeSampleLevel(), temp_.path() / "l01");
    PictureRequest request;
    request.model = level.string();
    request.output = temp_.path() / "level.png";
    request.width = 200;
    request.height = 150;
    ASSERT_EQ(Draw(request), 0) << errors_.str();
    EXPECT_EQ(errors_.str(), "");
    const QImage picture(QString::fromStdString(request.output.string()));
    ASSERT_EQ(picture.size(), QSize(200, 150));
    // Framed whole: the level reaches every side of the picture or nearly so, and fills much of it.
    const QRgb background = picture.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) drawn += picture.pixel(x, y) != background;
    }
    EXPECT_GT(drawn, picture.width() * picture.height() / 5);
    test::ExpectMatchesBaseline(picture, KESTREL_PICTURE_DATA "/level_200x150.png");
}

TEST_F(PictureTest, FailuresGiveOneLineAndLeaveNoPicture) {
    std::ofstream(temp_.path() / "broken.ogf") << "not a model";
    fs::create_directories(temp_.path() / "folder.ogf");
    struct Case {
        fs::path model, output;
        std::string reason;
    };
    const Case cases[] = {
        {temp_.path() / "missing.ogf", temp_.path() / "a.png", "no such file"},
        {temp_.path() / "folder.ogf", temp_.path() / "a.png", "is a folder"},
        {temp_.path() / "broken.ogf", temp_.path() / "a.png", "broken.ogf"},
        {KESTREL_DIST_DIR "/samples/sample.ogf", temp_.path() / "no/such/folder/a.png", "a.png"},
    };
    // The interface's language is the settings' (English here, as the user chose it).
    fs::copy_file(KESTREL_LNG_SOURCE_DIR "/English.lng", temp_.path() / "lng" / "English.lng");
    std::ofstream(temp_.path() / "config.cfg", std::ios::app) << "lng_file=English.lng\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.string());
        errors_.str("");
        PictureRequest request;
        request.model = c.model.string();
        request.output = c.output;
        EXPECT_EQ(Draw(request), 1);
        const std::string text = errors_.str();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_FALSE(fs::exists(c.output));
    }

    // A refused model: "kestrel: FILE: reason", the file as given without its ".." steps.
    errors_.str("");
    PictureRequest request;
    request.model = (temp_.path() / "folder.ogf" / ".." / "broken.ogf").string();
    request.output = temp_.path() / "a.png";
    EXPECT_EQ(Draw(request), 1);
    const std::string line = errors_.str();
    const std::string lead = "kestrel: " + (temp_.path() / "broken.ogf").string() + ": ";
    EXPECT_TRUE(line.starts_with(lead)) << line;
    // The reason follows once, without the path again.
    EXPECT_EQ(line.find(temp_.path().string(), lead.size()), std::string::npos) << line;
    EXPECT_EQ(line.find(".."), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// The model path's own failures come in the interface's language, path first: "kestrel: FILE:
// reason", as the language file words the reason.
TEST_F(PictureTest, AMissingModelOrAFolderIsReportedInTheInterfacesLanguage) {
    fs::create_directories(temp_.path() / "folder.ogf");
    const std::string missing = (temp_.path() / "missing.ogf").string();
    const std::string folder = (temp_.path() / "folder.ogf").string();
    fs::copy_file(KESTREL_LNG_SOURCE_DIR "/English.lng", temp_.path() / "lng" / "English.lng");
    fs::copy_file(KESTREL_LNG_SOURCE_DIR "/Russian.lng", temp_.path() / "lng" / "Russian.lng");
    const struct {
        const char* language;
        std::string model, line;
    } cases[] = {
        {"English.lng", missing, "kestrel: " + missing + ": no such file\n"},
        {"English.lng", folder, "kestrel: " + folder + ": is a folder, not a model file\n"},
        {"Russian.lng", missing, "kestrel: " + missing + ": нет такого файла\n"},
        {"Russian.lng", folder, "kestrel: " + folder + ": это папка, а не файл модели\n"},
        // Without the language file, the built-in texts.
        {"Missing.lng", missing, "kestrel: " + missing + ": нет такого файла\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.model);
        std::ofstream(temp_.path() / "config.cfg") << "[settings]\nlng_file=" << c.language << "\n";
        errors_.str("");
        PictureRequest request;
        request.model = c.model;
        request.output = temp_.path() / "a.png";
        EXPECT_EQ(Draw(request), 1);
        EXPECT_EQ(errors_.str(), c.line);
        EXPECT_FALSE(fs::exists(request.output));
    }
}

// The thumbnailer as a file manager runs it: its own process, no display.
TEST_F(PictureTest, TheThumbnailerWritesASquarePictureWithoutADisplay) {
    const fs::path out = temp_.path() / "thumb.png";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" KESTREL_THUMBNAILER
                                "' -s 256 '" KESTREL_DIST_DIR "/samples/sample.ogf' '" +
                                out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage thumb(QString::fromStdString(out.string()));
    ASSERT_EQ(thumb.size(), QSize(256, 256));
    // Not blank: the model and the grid bring many colours besides the background.
    std::set<QRgb> colours;
    for (int y = 0; y < thumb.height(); y += 2) {
        for (int x = 0; x < thumb.width(); x += 2) colours.insert(thumb.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20u);
    const std::string usage = "'" KESTREL_THUMBNAILER "' -s big a.ogf b.png 2>/dev/null";
    EXPECT_NE(std::system(usage.c_str()), 0);
}

// The thumbnailer's own name begins its lines; --help and --version answer with exit 0; an
// option where a file belongs is refused, never written.
TEST_F(PictureTest, TheThumbnailerExplainsItself) {
    const fs::path out = temp_.path() / "out.txt";
    const auto run = [&](const std::string& arguments) {
        const std::string command = "cd '" + temp_.path().string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY '" KESTREL_THUMBNAILER
                                    "' " +
                                    arguments + " >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::string text;
        std::getline(in, text, '\0');
        return std::pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, text);
    };
    const auto [help, usage] = run("--help");
    EXPECT_EQ(help, 0);
    EXPECT_TRUE(usage.starts_with("usage: kestrel-thumbnailer -s SIZE")) << usage;
    const auto [version, name] = run("--version");
    EXPECT_EQ(version, 0);
    EXPECT_EQ(name, "kestrel-thumbnailer " + std::string(kVersion) + "\n");
    const auto [missing, line] = run("-s 64 missing.ogf out.png");
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(line.starts_with("kestrel-thumbnailer: missing.ogf: ")) << line;
    // Usage errors exit with 2, as in the viewer and the converter.
    for (const char* usageError :
         {"-s 64 '" KESTREL_DIST_DIR "/samples/sample.ogf' --help2", "-s 64 -x a.ogf b.png",
          "-s 64 a.ogf", "-s 0 a.ogf b.png", "a.ogf b.png"}) {
        SCOPED_TRACE(usageError);
        const auto [code, refusal] = run(usageError);
        EXPECT_EQ(code, 2);
        EXPECT_NE(refusal.find("usage: kestrel-thumbnailer"), std::string::npos) << refusal;
    }
    EXPECT_TRUE(run("-s 64 '" KESTREL_DIST_DIR "/samples/sample.ogf' --help2")
                    .second.starts_with("kestrel-thumbnailer: unknown option --help2"));
    EXPECT_FALSE(fs::exists(temp_.path() / "--help2"));
    // After "--" a name that starts with a dash is a file.
    fs::copy_file(KESTREL_DIST_DIR "/samples/sample.ogf", temp_.path() / "-m.ogf");
    const auto [dashed, said] = run("-s 64 -- -m.ogf -out.png");
    EXPECT_EQ(dashed, 0) << said;
    EXPECT_TRUE(fs::exists(temp_.path() / "-out.png"));
}

}  // namespace
}  // namespace kestrel
