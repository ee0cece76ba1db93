// `kestrel --output`: the program itself, run without any display, for a table of model kinds;
// each picture is compared with a stored one (tolerance and how to store them again:
// ImageCompare.h).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "ogf_writer/Kinds.h"
#include "ogf_writer/OgfWriter.h"
#include "viewer/anim/testing/MotionFixtures.h"
#include "viewer/model/tests/ModelTestSupport.h"
#include "viewer/model/tests/gl/ImageCompare.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
namespace ot = ogf::test;

const std::string kPictures = KESTREL_APP_TEST_DATA "/pictures/";

struct ProgramRun {
    int code = -1;
    std::string err;
};

// A program folder of its own (the executable linked or copied into it, with config.cfg
// naming the sample's textures), so the test's settings touch no other test.
class OutputCommand : public ::testing::Test {
  protected:
    OutputCommand() {
        std::error_code ec;
        fs::create_hard_link(KESTREL_DIST_DIR "/kestrel", program.path() / "kestrel", ec);
        if (ec) fs::copy_file(KESTREL_DIST_DIR "/kestrel", program.path() / "kestrel");
        std::ofstream(program.path() / "config.cfg")
            << "[settings]\ntextures=" KESTREL_DIST_DIR "/samples/textures/\n";
    }

    ProgramRun Picture(const std::string& arguments) {
        const fs::path err = program.path() / "err.txt";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                    (program.path() / "kestrel").string() + "' " + arguments +
                                    " 2>'" + err.string() + "'";
        ProgramRun run;
        const int status = std::system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::getline(in, run.err, '\0');
        return run;
    }

    std::string Model(const std::string& name, const ot::Buffer& bytes) {
        const std::string path = (files.path() / (name + ".ogf")).string();
        ot::SaveFile(path, bytes);
        return path;
    }

    // Runs that must fail: exit code 1 (2 for a usage error, as in rigbridge and the thumbnailer)
    // and one line on standard error naming `part`, and no picture at `out`.
    struct Refusal {
        std::string arguments;
        std::string part;
        int code = 1;
    };
    void ExpectRefusals(std::span<const Refusal> cases, const fs::path& out) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.arguments);
            const ProgramRun run = Picture(c.arguments);
            EXPECT_EQ(run.code, c.code);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find(c.part), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }

    test::TempFolder program, files;
};

TEST_F(OutputCommand, EveryKindWithGeometryMatchesItsStoredPicture) {
    using ot::Kind;
    struct Case {
        std::string name;
        std::string model;
        std::string size;      // empty: the default size
        std::string baseline;  // empty: the picture stored under `name`
    };
    std::vector<Case> cases = {{"sample", KESTREL_DIST_DIR "/samples/sample.ogf", "", ""}};
    // The early build's version-3 model holds the same quad as the one-link kind in 36-byte
    // records (chunks 7 and 8 for 3 and 4, no bind pose): it draws the same picture.
    cases.push_back({"version3", Model("version3", ot::MakeKind(Kind::kVersion3)), "320x240",
                     "short_one_link"});
    for (const Kind kind : {Kind::kStatic, Kind::kHierarchy, Kind::kProgressive, Kind::kSkeleton,
                            Kind::kReordered, Kind::kShortOneLink, Kind::kRigid}) {
        const std::string name(ot::KindName(kind));
        cases.push_back({name, Model(name, ot::MakeKind(kind)), "320x240", ""});
    }
    // The real files, untextured: their textures are not beside them.
    for (const char* real : {"st", "gl", "pm_1_link", "pm_act"}) {
        cases.push_back({std::string("real_") + real,
                         std::string(KESTREL_REALDATA "/") + real + ".ogf", "320x240", ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = files.path() / (c.name + ".png");
        const ProgramRun run =
            Picture("--output '" + out.string() + "' " +
                    (c.size.empty() ? "" : "--size " + c.size + " ") + "'" + c.model + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const QImage picture(QString::fromStdString(out.string()));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size.empty() ? QSize(800, 600) : QSize(320, 240));
        test::ExpectMatchesBaseline(
            picture, kPictures + (c.baseline.empty() ? c.name : c.baseline) + ".png");
    }
}

TEST_F(OutputCommand, FailuresEndWithOneLineAndExitCodeOne) {
    const fs::path out = files.path() / "x.png";
    const std::string sample = KESTREL_DIST_DIR "/samples/sample.ogf";
    const std::string particles = Model("particles", ot::MakeKind(ot::Kind::kParticles));
    const ot::Buffer whole = ot::MakeKind(ot::Kind::kStatic);
    const std::string cut = Model("cut", ot::Buffer(whole.begin(), whole.begin() + 70));
    const Refusal cases[] = {
        {"--output '" + out.string() + "' '" + files.path().string() + "/none.ogf'", "none.ogf"},
        {"--output '" + out.string() + "' --size 0x10 '" + sample + "'", "--size", 2},
        {"--output '" + out.string() + "' --size 20 '" + sample + "'", "--size", 2},
        {"--output '" + out.string() + "'", "no model", 2},
        // The reason in the built-in language's words (the path alone names particles too).
        {"--output '" + out.string() + "' '" + particles + "'", "эффект частиц"},
        {"--output '" + out.string() + "' '" + cut + "'", "cut.ogf"},
        {"--output '" + files.path().string() + "/no/folder/x.png' '" + sample + "'", "x.png"},
    };
    ExpectRefusals(cases, out);
}

// Two frames of a motion that turns one of two meshes: the turned mesh moves between the
// pictures, the other stays, and both are framed as the bind pose is. A motion from an .omf is
// drawn the same way.
TEST_F(OutputCommand, FramesOfAMotionMatchTheirStoredPictures) {
    const std::string arm = Model("arm", ot::WriteModel(testing::ArmModel()));
    const std::string omf = (files.path() / "extra.omf").string();
    ot::SaveFile(omf, testing::MotionFile({"root", "arm"}, {testing::ArmMotion("bow", 45, 3)}));
    const struct {
        std::string name;
        std::string options;
    } cases[] = {
        {"arm_bind", ""},
        {"arm_raise_0", "--motion raise --frame 0 "},
        {"arm_raise_2", "--motion raise --frame 2 "},
        {"arm_raise_0", "--motion raise "},  // frame 0 unless given
        {"arm_bow_1", "--motion bow --frame 1 --omf '" + omf + "' "},
    };
    QImage bind, last;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path out = files.path() / (c.name + ".png");
        const ProgramRun run = Picture("--output '" + out.string() + "' --size 320x240 " +
                                       c.options + "'" + arm + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const QImage picture(QString::fromStdString(out.string()));
        ASSERT_FALSE(picture.isNull());
        test::ExpectMatchesBaseline(picture, kPictures + c.name + ".png");
        if (c.name == "arm_bind") bind = picture;
        last = picture;
    }
    // Frame 0 of "raise" is the bind pose; the other frames are not.
    EXPECT_LE(
        test::DifferentShare(
            QImage(QString::fromStdString((files.path() / "arm_raise_0.png").string())), bind),
        test::kDifferentPixelsAllowed);
    // The turned mesh is light grey over a grey floor, so its move is told with a fine tolerance:
    // the pictures come from one driver in one run.
    constexpr int kSameRun = 4;
    EXPECT_GT(test::DifferentShare(
                  QImage(QString::fromStdString((files.path() / "arm_raise_2.png").string())), bind,
                  kSameRun),
              test::kDifferentPixelsAllowed);
    EXPECT_GT(test::DifferentShare(last, bind, kSameRun), test::kDifferentPixelsAllowed);
}

// The bundled sample's wave in the window's frame set-up: against the bind pose only the right
// arm (x < 0 in the model, which the framing shows on the picture's right) and the head move; the
// left arm, the torso and the legs stay. Two frames of the swing are stored pictures.
TEST_F(OutputCommand, TheSampleWavesItsRightArm) {
    const std::string sample = KESTREL_DIST_DIR "/samples/sample.ogf";
    auto draw = [&](const std::string& name, const std::string& options) {
        const fs::path out = files.path() / (name + ".png");
        const ProgramRun run = Picture("--output '" + out.string() + "' --size 320x240 " + options +
                                       "'" + sample + "'");
        EXPECT_EQ(run.code, 0) << run.err;
        return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
    };
    const QImage bind = draw("bind", "");
    const QImage raised = draw("sample_wave_5", "--motion wave --frame 5 ");
    const QImage lowered = draw("sample_wave_15", "--motion wave --frame 15 ");
    ASSERT_EQ(bind.size(), QSize(320, 240));
    test::ExpectMatchesBaseline(raised, kPictures + "sample_wave_5.png");
    test::ExpectMatchesBaseline(lowered, kPictures + "sample_wave_15.png");
    for (const QImage* frame : {&raised, &lowered}) {
        int left = 0, right = 0;
        for (int y = 0; y < bind.height(); ++y) {
            for (int x = 0; x < bind.width(); ++x) {
                const QRgb a = bind.pixel(x, y), b = frame->pixel(x, y);
                const bool moved = std::abs(qRed(a) - qRed(b)) > 40 ||
                                   std::abs(qGreen(a) - qGreen(b)) > 40 ||
                                   std::abs(qBlue(a) - qBlue(b)) > 40;
                left += moved && x < bind.width() * 2 / 5;
                right += moved && x > bind.width() * 3 / 5;
            }
        }
        EXPECT_GT(right, 400) << "the right arm moves";
        EXPECT_LT(left, 20) << "the left arm stays";
    }
    constexpr int kSameRun = 4;
    EXPECT_GT(test::DifferentShare(raised, lowered, kSameRun), test::kDifferentPixelsAllowed)
        << "the arm swings between the frames";
}

TEST_F(OutputCommand, MotionFailuresEndWithOneLine) {
    const fs::path out = files.path() / "x.png";
    const std::string arm = Model("arm", ot::WriteModel(testing::ArmModel()));
    ot::ModelSpec bare = testing::ArmModel();
    bare.bones.clear();
    bare.motions.clear();
    const std::string noBones = Model("bare", ot::WriteModel(bare));
    const std::string unfit = (files.path() / "unfit.omf").string();
    ot::SaveFile(unfit, testing::MotionFile({"root", "leg"}, {testing::ArmMotion("kick", 45, 3)}));
    const std::string o = "--output '" + out.string() + "' ";
    // The reasons in the interface's language: English as the user chose it here, Russian below.
    fs::create_directories(program.path() / "lng");
    for (const char* language : {"English.lng", "Russian.lng"}) {
        fs::copy_file(fs::path(KESTREL_DIST_DIR) / "lng" / language,
                      program.path() / "lng" / language);
    }
    std::ofstream(program.path() / "config.cfg", std::ios::app) << "lng_file=English.lng\n";
    const Refusal cases[] = {
        {o + "--motion walk '" + arm + "'", ": no motion named \"walk\""},
        {o + "--motion raise --frame 3 '" + arm + "'", "has 3 frames (0 to 2), not frame 3"},
        {o + "--motion raise --frame -1 '" + arm + "'", "--frame", 2},
        {o + "--motion raise --frame x '" + arm + "'", "--frame", 2},
        {o + "--frame 1 '" + arm + "'", "--motion", 2},
        {o + "--motion raise '" + noBones + "'", "bare.ogf: the model has no skeleton to move"},
        {o + "--motion kick --omf '" + unfit + "' '" + arm + "'", "unfit.omf"},
        {o + "--motion kick --omf '" + files.path().string() + "/none.omf' '" + arm + "'",
         "none.omf"},
        {o + "'" + arm + "' --motion", "--motion needs a value", 2},
    };
    ExpectRefusals(cases, out);

    std::ofstream(program.path() / "config.cfg") << "[settings]\nlng_file=Russian.lng\n";
    const Refusal russian[] = {
        {o + "--motion walk '" + arm + "'", "arm.ogf: нет анимации «walk»"},
        {o + "--motion raise --frame 3 '" + arm + "'", "кадров: 3 (с 0 по 2), кадра 3 нет"},
        {o + "--motion raise '" + noBones + "'", "bare.ogf: у модели нет скелета"},
    };
    ExpectRefusals(russian, out);
}

// The command line explains itself without a display and takes no option for a file name.
TEST_F(OutputCommand, HelpVersionAndUnknownOptionsNeedNoDisplay) {
    const fs::path out = program.path() / "out.txt";
    const auto run = [&](const std::string& arguments) {
        ProgramRun r = Picture(arguments + " >'" + out.string() + "'");
        std::ifstream in(out);
        std::string text;
        std::getline(in, text, '\0');
        return std::pair(r, text);
    };
    const auto [help, usage] = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(usage.starts_with("usage: kestrel")) << usage;
    EXPECT_NE(usage.find("--omf"), std::string::npos);
    const auto [version, name] = run("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(name.starts_with("kestrel ")) << name;
    const auto [bogus, none] = run("--bogus");
    EXPECT_EQ(bogus.code, 2);
    EXPECT_EQ(none, "");
    EXPECT_TRUE(bogus.err.starts_with("kestrel: unknown option --bogus")) << bogus.err;
    EXPECT_EQ(std::count(bogus.err.begin(), bogus.err.end(), '\n'), 1);
    // An option in the place of the picture's name: usage, and no file of that name.
    const auto [misplaced, text] = run("--output --help sample.ogf");
    EXPECT_EQ(misplaced.code, 0);
    EXPECT_TRUE(text.starts_with("usage: kestrel"));
    EXPECT_FALSE(fs::exists(program.path() / "--help"));
}

}  // namespace
}  // namespace kestrel
