/*
 * Tests reading and writing the settings through profile texts held in memory. ReadText reads a
 * text into fresh settings. RoundTrip reads and then writes back into the same ProfileFile, as one
 * run of the program does. FirstRunFile spells out the default values and the key order exactly. A
 * table of edge cases checks clamping, colour and number parsing, and fallbacks. Fixture tests
 * drive the folder commands against a temporary config.cfg through a RecordingUiPort, which
 * supplies the dialog answers and records titles and messages. A last block tests how the command
 * line is chosen and turned into a model path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "viewer/core/settings/SettingsFile.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/core/testing/RecordingUiPort.h"

namespace kestrel {
namespace {

struct Loaded {
    TViewerSettings settings;
    TControlSettings controls;
};

// The separator defaults to '.', so the cases below read floats with a point unless they pass
// another.
Loaded ReadText(const std::string& text, char separator = '.') {
    Loaded l;
    ReadSettings(ProfileFile::FromText(text), separator, l.settings, l.controls);
    return l;
}

// Reads a file and writes it back, as one run of the program does.
std::string RoundTrip(const std::string& text, char separator = '.') {
    // The written text stays in the file that was read, so sections WriteSettings never writes,
    // such as a hand-added [debug], come back out unchanged.
    ProfileFile file = ProfileFile::FromText(text);
    Loaded l;
    ReadSettings(file, separator, l.settings, l.controls);
    WriteSettings(file, separator, l.settings, l.controls);
    return file.Text();
}

// The exact text an empty file becomes after one run. Only the two float lines depend on the
// separator, and fog_density's 0.2f comes out widened as 0.200000002980232. There is no [debug]
// section.
std::string FirstRunFile(char separator) {
    const std::string sep(1, separator);
    return "[settings]\n"
           "blend.Checked=0\nnotequal.Checked=0\nReset_Camera.Checked=1\nShow_AXES=1\n"
           "FOV_Value.Value=85\ncam_inert.Value=20\ntop=200\nleft=300\nwidth=800\nheight=600\n"
           "textures=\nlng_file=Russian.lng\nident_format_screen=jpeg\njpeg_quality=100\n"
           "show_place=1\nshow_ToolBar=1\nshow_StatusBar=1\nSmoothing=1\nmeshes=\nopen_framed=1\n"
           "[effects]\n"
           "light_count=1\nfog_type=3\nfog_start=4\nfog_end=4" +
           sep +
           "5\n"
           "fog_density=0" +
           sep +
           "200000002980232\n"
           "[Colors]\n"
           "bk_color=clSilver\nplane_color=clWhite\naxes_color=clBlack\n";
}

TEST(SettingsFile, FirstRunWritesDefaultsInTableOrderWithoutDebug) {
    // With either separator, an empty file must come back as exactly the first-run text.
    for (char separator : {'.', ','}) {
        EXPECT_EQ(RoundTrip("", separator), FirstRunFile(separator)) << separator;
    }
    const TViewerSettings d = DefaultViewerSettings();
    // The clSilver written in the first-run file is this default value.
    EXPECT_EQ(d.bk_color, 0x00C0C0C0u);
    EXPECT_FALSE(d.get_debug_info);
    const TControlSettings c = DefaultControlSettings();
    EXPECT_EQ(c.left, 300);
    EXPECT_EQ(c.top, 200);
    EXPECT_EQ(c.width, 800);
    EXPECT_EQ(c.height, 600);
}

TEST(SettingsFile, EdgeCases) {
    // check runs on what was read; a non-null writtenLine must also appear as a whole line after a
    // round trip.
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const Loaded&)> check;
        const char* writtenLine;  // a line the written-back file must hold, or nullptr
    };
    // Worked numbers: FOV 500 clamps to 178 and -3 to 1, and cam_inert 71 clamps to 70. Sections
    // and keys match in any case, and a colour name is written back in its own spelling. Decimal
    // 6579300 equals 0x646464 (100·65536 + 100·256 + 100), so the decimal and hex forms both write
    // back as $00646464.
    const Case cases[] = {
        {"FOV clamped high", "[settings]\nFOV_Value.Value=500\n",
         [](const Loaded& l) { EXPECT_EQ(l.controls.FOV_Value, 178); }, "FOV_Value.Value=178"},
        {"FOV clamped low", "[settings]\nFOV_Value.Value=-3\n",
         [](const Loaded& l) { EXPECT_EQ(l.controls.FOV_Value, 1); }, "FOV_Value.Value=1"},
        {"step clamped", "[settings]\ncam_inert.Value=71\n",
         [](const Loaded& l) { EXPECT_EQ(l.controls.cam_inert, 70); }, "cam_inert.Value=70"},
        {"colour name in any case", "[COLORS]\nBK_COLOR=clskyblue\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.bk_color, 0x00F0CAA6u); },
         "bk_color=clSkyBlue"},
        {"hex colour", "[Colors]\nbk_color=$00646464\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.bk_color, 0x00646464u); },
         "bk_color=$00646464"},
        {"decimal colour", "[Colors]\nbk_color=6579300\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.bk_color, 0x00646464u); },
         "bk_color=$00646464"},
        {"malformed colour takes its default and later keys still read",
         "[Colors]\nbk_color=bluish\naxes_color=clRed\n[debug]\nget_debug_info=1\n",
         [](const Loaded& l) {
             // The bad colour falls back to its default without stopping the read. [debug] is read
             // in, yet the write below leaves it alone.
             EXPECT_EQ(l.settings.bk_color, 0x00C0C0C0u);
             EXPECT_EQ(l.settings.axes_color, 0x000000FFu);
             EXPECT_TRUE(l.settings.get_debug_info);
         },
         "bk_color=clSilver"},
        {"hex integer", "[settings]\njpeg_quality=0x32\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.jpeg_quality, 50); }, "jpeg_quality=50"},
        {"unconvertible integer", "[settings]\njpeg_quality=abc\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.jpeg_quality, 100); }, "jpeg_quality=100"},
        {"unconvertible boolean", "[settings]\nshow_place=abc\nShow_AXES=2\nblend.Checked=1\n",
         [](const Loaded& l) {
             // show_place=abc falls back to its default of true, and Show_AXES=2 also ends true
             // and is written back as 1.
             EXPECT_TRUE(l.settings.show_place);
             EXPECT_TRUE(l.settings.Show_AXES);
             EXPECT_TRUE(l.controls.blend_Checked);
         },
         "Show_AXES=1"},
        {"float written back widened", "[effects]\nfog_density=0.2\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.fog_density, 0.2f); },
         "fog_density=0.200000002980232"},
        {"unconvertible float", "[effects]\nfog_end=4,5\nfog_start=\n",
         [](const Loaded& l) {
             // Under '.', neither "4,5" nor the empty text converts, so both take their first-run
             // defaults of 4.5 and 4.
             EXPECT_EQ(l.settings.fog_end, 4.5f);
             EXPECT_EQ(l.settings.fog_start, 4.0f);
         },
         "fog_end=4.5"},
        {"strings as they are", "[settings]\ntextures=/data/tex/\nlng_file=English.lng\n",
         [](const Loaded& l) {
             EXPECT_EQ(l.settings.textures, "/data/tex/");
             EXPECT_EQ(l.settings.lng_file, "English.lng");
         },
         "textures=/data/tex/"},
        {"meshes folder as it is", "[settings]\nmeshes=/game/meshes/\n",
         [](const Loaded& l) { EXPECT_EQ(l.settings.meshes, "/game/meshes/"); },
         "meshes=/game/meshes/"},
        {"fixed start position chosen", "[settings]\nopen_framed=0\n",
         [](const Loaded& l) { EXPECT_FALSE(l.settings.open_framed); }, "open_framed=0"},
    };
    // SCOPED_TRACE labels each failure with the case name. Searching with a newline on each side
    // makes the line match only as a whole line, so "fog_end=4.5" would not match "fog_end=4.55".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ReadText(c.file));
        if (c.writtenLine) {
            const std::string written = RoundTrip(c.file);
            EXPECT_NE(written.find(std::string("\n") + c.writtenLine + "\n"), std::string::npos)
                << written;
        }
    }
}

TEST(SettingsFile, HandAddedDebugSectionSurvivesRuns) {
    // The [debug] section comes first here, ahead of the sections WriteSettings writes.
    std::string file = "[debug]\nget_debug_info=1\n[settings]\ntop=10\n";
    for (int run = 0; run < 3; ++run) file = RoundTrip(file);
    // rfind with position 0 tests for a prefix: after three runs the debug section is still at the
    // very start and still sits before [settings].
    EXPECT_EQ(file.rfind("[debug]\nget_debug_info=1\n[settings]\n", 0), 0u) << file;
    EXPECT_TRUE(ReadText(file).settings.get_debug_info);
    EXPECT_EQ(ReadText(file).controls.top, 10);
    // Once the file holds every key, a run changes nothing more.
    EXPECT_EQ(RoundTrip(file), file) << "a second run changes nothing";
}

class TexturesFolderCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own folder, named after the test. remove_all clears anything an
        // interrupted earlier run left behind before the folder is created again.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrel_textures_cmd_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
    testing::RecordingUiPort ui_;
};

TEST_F(TexturesFolderCommand, StoresTheFolderWithSeparatorAndWritesAtOnce) {
    // The state is built before config.cfg is written, and after a cancel its textures are
    // expected to be empty, not the file's "old".
    ViewerState state(folder_);
    std::ofstream(folder_ / "config.cfg")
        << "[settings]\ntop=5\ntextures=old\n[effects]\nfog_type=1\n";
    // A nullopt answer is a cancel: the command returns false and leaves the setting as it was.
    ui_.folderAnswers.push_back(std::nullopt);
    EXPECT_FALSE(ChooseTexturesFolder(state, ui_));
    EXPECT_EQ(state.ViewerSettings.textures, "");

    ui_.folderAnswers.push_back("/game/textures");
    EXPECT_TRUE(ChooseTexturesFolder(state, ui_));
    // A folder given without a trailing separator gets the platform's preferred separator added.
    const std::string expected = std::string("/game/textures") +
                                 static_cast<char>(std::filesystem::path::preferred_separator);
    EXPECT_EQ(state.ViewerSettings.textures, expected);
    // Only the textures value changes. The other keys, the order of the sections and the [effects]
    // section stay as they were.
    EXPECT_EQ(ProfileFile::Load(folder_ / "config.cfg").Text(),
              "[settings]\ntop=5\ntextures=" + expected + "\n[effects]\nfog_type=1\n");
    EXPECT_EQ(ui_.dialogTitles.back(), "Укажите путь к папке textures:");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(TexturesFolderCommand, UnwritableFileIsReported) {
    // A directory where the file should be makes the write fail.
    std::filesystem::create_directories(folder_ / "config.cfg");  // a folder in the file's place
    ViewerState state(folder_);
    ui_.folderAnswers.push_back("/game/textures/");
    EXPECT_TRUE(ChooseTexturesFolder(state, ui_));
    // A folder that already ends in '/' is stored as it is. The command still returns true and
    // keeps the new folder for this run, and it reports the failed write as exactly one error
    // message that names the file.
    EXPECT_EQ(state.ViewerSettings.textures, "/game/textures/");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].caption, "Ошибка!");
    EXPECT_NE(ui_.messages[0].text.find("config.cfg"), std::string::npos);
}

// A read-only config.cfg stays as it is; the folder is still used for this run.
TEST_F(TexturesFolderCommand, ReadOnlyFileIsKeptAndReported) {
    using std::filesystem::perms;
    const auto path = folder_ / "config.cfg";
    std::ofstream(path) << "[settings]\ntextures=old\n";
    // Every write permission is removed, so the save cannot change the file.
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
    ViewerState state(folder_);
    ui_.folderAnswers.push_back("/game/textures/");
    EXPECT_TRUE(ChooseTexturesFolder(state, ui_));
    EXPECT_EQ(state.ViewerSettings.textures, "/game/textures/");
    EXPECT_EQ(ProfileFile::Load(path).Text(), "[settings]\ntextures=old\n");
    ASSERT_EQ(ui_.messages.size(), 1u);
    // The message is a fixed text and the file's full path, joined by '\r'.
    EXPECT_EQ(ui_.messages[0].text, "Не удалось сохранить настройки в файл\r" + path.string());
}

// The meshes-folder command keeps its own key and title beside the textures folder.
TEST_F(TexturesFolderCommand, MeshesFolderHasItsOwnKey) {
    ViewerState state(folder_);
    std::ofstream(folder_ / "config.cfg") << "[settings]\ntextures=/t/\n";
    ui_.folderAnswers.push_back(std::nullopt);
    // Cancelling leaves meshes empty, the same way the textures command treats a cancel.
    EXPECT_FALSE(ChooseMeshesFolder(state, ui_));
    EXPECT_EQ(state.ViewerSettings.meshes, "");

    ui_.folderAnswers.push_back("/game/meshes");
    EXPECT_TRUE(ChooseMeshesFolder(state, ui_));
    const std::string expected =
        std::string("/game/meshes") + static_cast<char>(std::filesystem::path::preferred_separator);
    EXPECT_EQ(state.ViewerSettings.meshes, expected);
    // The textures value of the state is untouched by the meshes command, even though the file
    // holds "/t/".
    EXPECT_EQ(state.ViewerSettings.textures, "");
    EXPECT_EQ(ProfileFile::Load(folder_ / "config.cfg").Text(),
              "[settings]\ntextures=/t/\nmeshes=" + expected + "\n");
    EXPECT_EQ(ui_.dialogTitles.back(), "Укажите путь к папке meshes:");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(TexturesFolderCommand, EmptyFolderWarnsAtStart) {
    ViewerState state(folder_);
    // Empty textures give one error-icon message. Once a folder is set, a second call adds no
    // message.
    WarnIfNoTexturesFolder(state, ui_);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Не найден путь к папке textures!\rУкажите путь в настройках программы.");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    state.ViewerSettings.textures = "/t/";
    WarnIfNoTexturesFolder(state, ui_);
    EXPECT_EQ(ui_.messages.size(), 1u);
}

}  // namespace
}  // namespace kestrel

#include "viewer/core/CommandLine.h"

namespace kestrel {
namespace {

// Parameters are joined with single spaces, so a path split at its space comes back whole. A lone
// empty parameter gives an empty line.
TEST(CommandLine, ParametersJoinBySingleSpaces) {
    EXPECT_EQ(JoinCommandLine({}), "");
    EXPECT_EQ(JoinCommandLine({"/data/My", "Models/a.ogf"}), "/data/My Models/a.ogf");
    EXPECT_EQ(JoinCommandLine({"/data/My Models/a.ogf"}), "/data/My Models/a.ogf");
    EXPECT_EQ(JoinCommandLine({""}), "");
}

TEST(CommandLine, OptionsAreNeverTakenForFileNames) {
    using V = ViewerCommand;
    using Params = std::vector<std::string>;
    // Read from the table: help or version is chosen over every other choice, even after --output
    // or ahead of an unknown option. "--" ends the options and is itself dropped from the
    // parameters. A lone "-" is a file name. --output refuses an option as its value, yet a value
    // such as "-1" after --frame is kept.
    const struct {
        Params in;
        V command;
        Params parameters;  // what the window or the picture run gets
        std::string error;  // a part of the refusal
    } cases[] = {
        {{}, V::Window, {}, ""},
        {{"/m/a", "b.ogf"}, V::Window, {"/m/a", "b.ogf"}, ""},
        {{"-"}, V::Window, {"-"}, ""},
        {{"--help"}, V::Help, {}, ""},
        {{"a.ogf", "-h"}, V::Help, {}, ""},
        {{"--output", "--help", "a.ogf"}, V::Help, {}, ""},
        {{"--version", "--bogus"}, V::Version, {}, ""},
        {{"--", "--help"}, V::Window, {"--help"}, ""},
        {{"--", "-a", "b.ogf"}, V::Window, {"-a", "b.ogf"}, ""},
        {{"--bogus"}, V::Refused, {}, "unknown option --bogus"},
        {{"a.ogf", "-x"}, V::Refused, {}, "unknown option -x"},
        {{"--output", "--size", "9x9", "a.ogf"}, V::Refused, {}, "--output needs a value"},
        {{"--output", "p.png", "--frame", "-1", "a.ogf"},
         V::Picture,
         {"--output", "p.png", "--frame", "-1", "a.ogf"},
         ""},
        {{"--output", "p.png", "a.ogf"}, V::Picture, {"--output", "p.png", "a.ogf"}, ""},
        {{"--size", "9x9", "--output", "p.png", "--", "-a.ogf"},
         V::Picture,
         {"--size", "9x9", "--output", "p.png", "-a.ogf"},
         ""},
        // Picture options without --output are still the window's: the picture run's parse is
        // what names them misplaced.
        {{"--size", "9x9", "a.ogf"}, V::Window, {"--size", "9x9", "a.ogf"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JoinCommandLine(c.in));
        const ViewerCommandChoice choice = ChooseViewerCommand(c.in);
        EXPECT_EQ(choice.command, c.command);
        EXPECT_EQ(choice.parameters, c.parameters);
        // Finding an empty error text always succeeds at position 0, so the next line checks that
        // an error is present exactly when one is expected.
        EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
        EXPECT_EQ(choice.error.empty(), c.error.empty());
    }
    // Each option must appear in the usage text followed by a space.
    for (const char* option :
         {"--output", "--size", "--motion", "--frame", "--omf", "--help", "--version", "--"}) {
        EXPECT_NE(ViewerUsage().find(std::string(option) + " "), std::string_view::npos) << option;
    }
    EXPECT_TRUE(ViewerVersion().starts_with("kestrel "));
}

TEST(CommandLine, ModelPathIsAbsoluteAndNormalised) {
    EXPECT_EQ(CommandLineModelPath({}), "");
    // "." and ".." parts and doubled separators are removed. The parameters are joined first, so
    // "My" and "m.ogf" become one name. A relative path is resolved against the current directory.
    EXPECT_EQ(CommandLineModelPath({"/a/K/../gen/m.ogf"}), "/a/gen/m.ogf");
    EXPECT_EQ(CommandLineModelPath({"/a//gen/./My", "m.ogf"}), "/a/gen/My m.ogf");
    const std::filesystem::path current = std::filesystem::current_path();
    EXPECT_EQ(CommandLineModelPath({"gen/../m.ogf"}), (current / "m.ogf").string());
}

}  // namespace
}  // namespace kestrel
