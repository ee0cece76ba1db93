// Runs rigbridge's folder runs (--gltf-dir, --obj-dir, --smd-dir) over generated model trees and
// checks what they write, say and return, how a second run resumes, and what a stopped run leaves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "converter/batch/BatchProgress.h"
#include "converter/export/TinyGltf.h"
#include "converter/tests/Fixtures.h"
#include "converter/tests/RunConverter.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"
#include "ogf_writer/Models.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;
using Names = std::vector<std::string>;

// Splits at each line feed. A final line feed adds no empty entry, so output that ends in '\n'
// gives just its lines, and empty text gives an empty list.
Names Lines(const std::string& text) {
    Names out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every file below `root`, as paths relative to it in generic form, sorted.
Names FilesBelow(const fs::path& root) {
    Names names;
    // Throws std::filesystem::filesystem_error if `root` does not exist. Folders are never listed,
    // only the files inside them, so an SMD output folder shows up as its .smd files.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            names.push_back(e.path().lexically_relative(root).generic_string());
    }
    // Sorted so that a comparison with an expected list does not depend on the order the directory
    // iterator walks in.
    std::sort(names.begin(), names.end());
    return names;
}

// Entries below `root` whose name starts with a dot: temporaries left behind.
Names HiddenBelow(const fs::path& root) {
    Names names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Only the name's first character is checked, and folders count as well as files. The full
        // path is stored, not one relative to `root`, so an expected entry must be built from
        // out() in the same way.
        if (e.path().filename().string().starts_with(".")) names.push_back(e.path().string());
    }
    return names;
}

Buffer Sample() {
    return WriteModel(ogf::test::MakeSampleModel());
}

// The sample with or without its own motions and with references to motion files (chunk 24).
Buffer SampleNaming(bool ownMotions, const Names& references) {
    // Clearing the motions keeps the bones and meshes, so the model still converts but has only
    // the referenced motions.
    ogf::ModelForm form = ogf::test::MakeSampleModel();
    if (!ownMotions) form.motions.clear();
    form.motionRefs = references;
    return WriteModel(form);
}

void Save(const fs::path& path, const Buffer& bytes) {
    // Parent folders are made first, so a tree can be built file by file in any order.
    fs::create_directories(path.parent_path());
    SaveFile(path, bytes);
}

// A whole binary glTF file: its header's length is the file's.
bool WholeGlb(const fs::path& file) {
    // ReadText is expected to return the raw bytes of the file. A binary glTF header is 12 bytes:
    // the "glTF" magic at offset 0, then a version, then the total length at offset 8.
    const std::string bytes = ReadText(file);
    std::uint32_t length = 0;
    if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0) return false;
    std::memcpy(&length, bytes.data() + 8, 4);
    // A file cut short keeps the length its header promised, so the comparison fails. For example,
    // a header saying 1000 bytes in a file of 600 gives false.
    return length == bytes.size();
}

std::size_t Animations(const fs::path& file) {
    tinygltf::TinyGLTF loader;
    // This image loader accepts every image without decoding it, so texture data plays no part
    // when animations are counted.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // EXPECT rather than ASSERT, because the helper returns a value. A failed load still returns
    // the count of the empty model, 0.
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, file.string())) << err;
    return model.animations.size();
}

void Age(const fs::path& file, std::chrono::seconds by) {
    // Moves the modification time back by `by`. Making an output older than its model, or older
    // than a file it depends on, marks it stale for the next folder run.
    fs::last_write_time(file, fs::last_write_time(file) - by);
}

// Each test gets a fresh TempDir. Run starts the converter inside the work folder, so the relative
// arguments "tree" and "out" resolve to tree() and out().
class BatchRunTest : public ::testing::Test {
  protected:
    // tree/Actors/Hero.ogf, tree/actors/props/box.OGF (two folders differing in case), two
    // damaged models and a file that is no model.
    void MakeTree() {
        // "Actors" and "actors" are two folders whose names differ only in case; the expected
        // outputs keep both names.
        Save(tree() / "Actors" / "Hero.ogf", Sample());
        Save(tree() / "actors" / "props" / "box.OGF",
             ogf::test::MakeKind(ogf::test::Kind::kStatic));
        // The first half of a valid model and an empty file are the two refused models. readme.txt
        // is not counted as a model, so the summary says 4 models although five files are saved.
        Buffer cut = Sample();
        cut.resize(cut.size() / 2);
        Save(tree() / "broken" / "cut.ogf", cut);
        Save(tree() / "broken" / "empty.ogf", {});
        Save(tree() / "readme.txt", Buffer(3));
    }
    fs::path tree() const { return dir_.work() / "tree"; }
    fs::path out() const { return dir_.work() / "out"; }
    Result Run(Names args) { return RunIn(dir_, args); }

    TempDir dir_;
};

// Runs each folder option over the same tree and checks the summary, the refusals, the exact set
// of files written, and the report.
TEST_F(BatchRunTest, ATreeWithDamagedModelsIsConvertedAndReported) {
    MakeTree();
    const struct {
        const char* option;
        Names files;
    } cases[] = {
        {"--gltf-dir", {"Actors/Hero.glb", "actors/props/box.glb"}},
        {"--obj-dir",
         {"Actors/Hero.mtl", "Actors/Hero.obj", "actors/props/box.mtl", "actors/props/box.obj"}},
        {"--smd-dir",
         {"Actors/Hero/idle.smd", "Actors/Hero/reference.smd", "Actors/Hero/wave.smd",
          "actors/props/box/reference.smd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // Cleared per case, so files from the previous option cannot satisfy this case's expected
        // list.
        fs::remove_all(out());
        const Result r = Run({c.option, "out", "-j", "2", "tree"});
        // Exit code 1 because models were refused, even though the other two converted.
        EXPECT_EQ(r.code, 1) << r.err;
        const Names lines = Lines(r.out);
        // Asserted before lines[0] to lines[3] are indexed. The exact count is checked after the
        // line texts, so a mismatch shows both failures.
        ASSERT_GE(lines.size(), 4u) << r.out;
        EXPECT_EQ(lines[0],
                  "rigbridge: 4 models: 2 converted, 0 skipped as up to date, 2 refused, 0 with "
                  "warnings");
        EXPECT_EQ(lines[1], "-- refused --");
        EXPECT_TRUE(lines[2].starts_with("tree/broken/cut.ogf: ")) << lines[2];
        EXPECT_TRUE(lines[3].starts_with("tree/broken/empty.ogf: ")) << lines[3];
        EXPECT_EQ(lines.size(), 4u) << r.out;
        Names expected = c.files;
        // Every folder run also writes rigbridge-report.txt into the output folder.
        expected.push_back("rigbridge-report.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesBelow(out()), expected);
        // The report is byte for byte what the run printed to standard output.
        EXPECT_EQ(ReadText(out() / "rigbridge-report.txt"), r.out);
    }
    // The SMD files are those a single-model run writes.
    fs::create_directories(dir_.work() / "single");
    // The SMD case runs last in the loop above, so out() still holds its files here. A
    // single-model run writes its SMD files into a "smd" folder in the working folder.
    fs::copy_file(tree() / "Actors" / "Hero.ogf", dir_.work() / "single" / "Hero.ogf");
    ASSERT_EQ(RunIn(dir_, {"single/Hero.ogf"}).code, 0);
    for (const char* name : {"reference.smd", "idle.smd", "wave.smd"}) {
        EXPECT_EQ(ReadText(out() / "Actors" / "Hero" / name), ReadText(dir_.work() / "smd" / name))
            << name;
    }
}

TEST_F(BatchRunTest, WarningsAreCountedAndListed) {
    // The sample's textures: body found, head missing.
    Save(dir_.work() / "tex" / "sample" / "body.dds", Buffer(10));
    Save(tree() / "a.ogf", Sample());
    const Result r = Run({"--gltf-dir", "out", "--textures", "tex", "tree"});
    // Warnings alone still give exit code 0.
    EXPECT_EQ(r.code, 0) << r.err;
    const Names lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // Two warning lines are printed but only 1 model "with warnings": the count is per model, not
    // per warning.
    EXPECT_EQ(lines[0],
              "rigbridge: 1 model: 1 converted, 0 skipped as up to date, 0 refused, 1 with "
              "warnings");
    EXPECT_EQ(lines[1], "-- warnings --");
    // One line per texture left out, each naming the model.
    EXPECT_TRUE(lines[2].starts_with("tree/a.ogf: texture \"sample\\body\" left out: ")) << r.out;
    EXPECT_TRUE(lines[3].starts_with("tree/a.ogf: texture \"sample\\head\" left out: ")) << r.out;
}

// The damage policy's every case in one tree: each model is refused, converted with warnings or
// converted cleanly in a folder run as in its single-model run.
TEST_F(BatchRunTest, DamagedModelsFareAsInTheirSingleRuns) {
    // Each damaged case is saved as c<i>.ogf, so its index is its key in the parsed report.
    const std::vector<DamagedCase> cases = DamagedCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Save(tree() / ("c" + std::to_string(i) + ".ogf"), cases[i].file);
    }
    for (const char* option : {"--gltf-dir", "--obj-dir", "--smd-dir"}) {
        SCOPED_TRACE(option);
        // Each option writes to its own folder ("out--gltf-dir" and so on), so the three runs
        // never share outputs.
        const Result r = Run({option, std::string("out") + option, "tree"});
        std::map<std::string, Outcome> outcomes;
        // Lines before any section header belong to no list. A model that no line names is taken
        // as converted cleanly.
        Outcome section = Outcome::kClean;
        for (const std::string& line : Lines(r.out)) {
            if (line == "-- refused --") section = Outcome::kRefused;
            if (line == "-- warnings --") section = Outcome::kWarned;
            const std::size_t colon = line.find(".ogf: ");
            if (line.starts_with("tree/") && colon != std::string::npos) {
                // Drops the leading "tree/" (five characters) and everything from ".ogf: " on. For
                // example, "tree/c3.ogf: ..." gives the key "c3". emplace keeps the first section
                // a model was seen in.
                outcomes.emplace(line.substr(5, colon - 5), section);
            }
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const DamagedCase& c = cases[i];
            const Outcome expected = std::string(option) == "--gltf-dir"  ? c.gltf
                                     : std::string(option) == "--obj-dir" ? c.obj
                                                                          : c.smd;
            const auto found = outcomes.find("c" + std::to_string(i));
            const Outcome got = found == outcomes.end() ? Outcome::kClean : found->second;
            EXPECT_EQ(got, expected) << c.name << "\n" << r.out;
        }
    }
}

TEST_F(BatchRunTest, ASecondRunSkipsWhatIsUpToDateAndRedoesWhatIsStale) {
    Save(tree() / "a.ogf", Sample());
    Save(tree() / "sub" / "b.ogf", Sample());
    Save(tree() / "sub" / "c.ogf", Sample());
    for (const char* option : {"--gltf-dir", "--obj-dir", "--smd-dir"}) {
        SCOPED_TRACE(option);
        fs::remove_all(out());
        // The first run converts everything; the second must convert nothing.
        ASSERT_EQ(Run({option, "out", "tree"}).code, 0);
        const Result again = Run({option, "out", "tree"});
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(Lines(again.out).at(0),
                  "rigbridge: 3 models: 0 converted, 3 skipped as up to date, 0 refused, 0 with "
                  "warnings");

        // b's output is older than b; c's output is gone.
        const std::string mark = std::string(option) == "--gltf-dir"  ? "sub/b.glb"
                                 : std::string(option) == "--obj-dir" ? "sub/b.obj"
                                                                      : "sub/b/reference.smd";
        // The output is moved back one hour and the model back one minute. The output is then 59
        // minutes older than its model, so b is stale.
        Age(out() / mark, std::chrono::hours(1));
        Age(tree() / "sub" / "b.ogf", std::chrono::minutes(1));
        const fs::file_time_type before = fs::last_write_time(out() / mark);
        // For SMD, c's output is the folder sub/c. For the other options remove_all gets a .glb
        // name, and removing a path that does not exist is not an error, so each option loses only
        // its own c output.
        fs::remove_all(out() / (std::string(option) == "--smd-dir" ? "sub/c" : "sub/c.glb"));
        fs::remove(out() / "sub/c.obj");
        // b (stale) and c (missing) are redone, and a is skipped.
        const Result third = Run({option, "out", "tree"});
        EXPECT_EQ(Lines(third.out).at(0),
                  "rigbridge: 3 models: 2 converted, 1 skipped as up to date, 0 refused, 0 with "
                  "warnings");
        // b's output was rewritten, not just checked.
        EXPECT_GT(fs::last_write_time(out() / mark), before);
        // No dot-named temporaries survive a run that finishes.
        EXPECT_EQ(HiddenBelow(out()), Names{});
    }
}

TEST_F(BatchRunTest, AFileReachedTwiceIsConvertedOnceAndSharedOutputsAreRefused) {
    Save(tree() / "MiXeD Case" / "Sub Dir" / "Model.OGF", Sample());
    Save(dir_.work() / "other" / "MiXeD Case" / "Sub Dir" / "Model.OGF", Sample());
    // The same model is reached three ways: inside "tree", by name, and through "tree/../tree".
    // "other" maps to the same relative output path, and "missing" does not exist.
    const Result r = Run({"--gltf-dir", "out", "tree", "tree/MiXeD Case/Sub Dir/Model.OGF",
                          "tree/../tree", "other", "missing"});
    EXPECT_EQ(r.code, 1);
    // The file given by name is reached first inside tree: once, at tree's relative path.
    EXPECT_EQ(Lines(r.out),
              (Names{"rigbridge: 2 models: 1 converted, 0 skipped as up to date, 2 refused, 0 "
                     "with warnings",
                     "-- refused --", "missing: no such file or folder",
                     "other/MiXeD Case/Sub Dir/Model.OGF: its output out/MiXeD Case/Sub "
                     "Dir/Model.glb is that of tree/MiXeD Case/Sub Dir/Model.OGF already"}));
    // Only the first route's output is written, at the path relative to "tree".
    EXPECT_EQ(FilesBelow(out()), (Names{"MiXeD Case/Sub Dir/Model.glb", "rigbridge-report.txt"}));
}

TEST_F(BatchRunTest, MotionReferencesAreFoundBelowTheMeshesFolder) {
    const ogf::ModelForm sample = ogf::test::MakeSampleModel();
    const std::vector<MotionSpec> walk = {StillMotion("walk", 4, sample.bones.size())};
    // "anims\\hero_walk" reaches this file although case and separators differ. cow.omf holds a
    // two-bone motion, which the sample's skeleton does not fit.
    Save(dir_.work() / "meshes" / "Anims" / "HERO_walk.OMF", WriteMotionFile(walk, std::nullopt));
    Save(dir_.work() / "meshes" / "Anims" / "cow.omf",
         WriteMotionFile(std::vector{StillMotion("moo", 2, 2)}, std::nullopt));
    // The leading space of " anims\\none" is not in the warning text expected below.
    Save(tree() / "hero.ogf", SampleNaming(true, {"anims\\hero_walk", " anims\\none"}));
    Save(tree() / "cow_fan.ogf", SampleNaming(false, {"anims\\cow"}));

    const Result gltf = Run({"--gltf-dir", "out", "--meshes", "meshes", "tree"});
    EXPECT_EQ(gltf.code, 0) << gltf.err;
    // Two motions of the model's own plus the referenced walk.
    EXPECT_EQ(Animations(out() / "hero.glb"), 3u);
    EXPECT_EQ(Animations(out() / "cow_fan.glb"), 0u);
    const Names lines = Lines(gltf.out);
    ASSERT_EQ(lines.size(), 4u) << gltf.out;
    EXPECT_EQ(lines[1], "-- warnings --");
    EXPECT_TRUE(lines[2].starts_with("tree/cow_fan.ogf: ") &&
                lines[2].find("does not fit the model") != std::string::npos)
        << lines[2];
    EXPECT_EQ(lines[3],
              "tree/hero.ogf: motion reference \"anims\\none\" names no .omf file below meshes");
    // Without the meshes folder the references are not looked up.
    fs::remove_all(out());
    ASSERT_EQ(Run({"--gltf-dir", "out", "tree"}).code, 0);
    // Without --meshes the model's own two motions remain, and the run still exits 0.
    EXPECT_EQ(Animations(out() / "hero.glb"), 2u);

    // SMD: the referenced motion's file beside the model's own, as a single run of the model
    // holding all three motions writes them.
    ASSERT_EQ(Run({"--smd-dir", "smd_out", "--meshes", "meshes", "tree/hero.ogf"}).code, 0);
    // The same still keys as the motion file's walk, as the model's own.
    ogf::ModelForm all = sample;
    // Builds a model whose own motions include the walk, with keys matching the motion file's. Its
    // single-model run is the expected SMD text.
    all.motions.push_back(
        {.name = "walk",
         .frames = 4,
         .bones = std::vector<ogf::FormTrack>(
             sample.bones.size(), {std::vector<ogf::Quat>(4), std::vector<ogf::Vec3>(4)})});
    Save(dir_.work() / "all.ogf", WriteModel(all));
    // The single-model run writes its SMD files into the "smd" folder that the comparison below
    // reads.
    ASSERT_EQ(RunIn(dir_, {"all.ogf"}).code, 0);
    EXPECT_EQ(FilesBelow(dir_.work() / "smd_out" / "hero"),
              (Names{"idle.smd", "reference.smd", "walk.smd", "wave.smd"}));
    for (const char* name : {"reference.smd", "idle.smd", "wave.smd", "walk.smd"}) {
        EXPECT_EQ(ReadText(dir_.work() / "smd_out" / "hero" / name),
                  ReadText(dir_.work() / "smd" / name))
            << name;
    }

    // The outputs are newer than the models and the motion files: up to date. A motion file
    // newer than an output makes its model stale.
    const Result upToDate = Run({"--gltf-dir", "out", "--meshes", "meshes", "tree"});
    EXPECT_EQ(Lines(upToDate.out).at(0),
              "rigbridge: 2 models: 0 converted, 2 skipped as up to date, 0 refused, 0 with "
              "warnings");
    // The output stays newer than the model, but HERO_walk.OMF keeps its recent time, which is now
    // newer than the output. That makes hero stale, and its rerun repeats the "anims\\none"
    // warning.
    Age(out() / "hero.glb", std::chrono::hours(1));
    Age(tree() / "hero.ogf", std::chrono::hours(2));
    const Result stale = Run({"--gltf-dir", "out", "--meshes", "meshes", "tree"});
    EXPECT_EQ(Lines(stale.out).at(0),
              "rigbridge: 2 models: 1 converted, 1 skipped as up to date, 0 refused, 1 with "
              "warnings");
    // The reconverted file holds the referenced walk again.
    EXPECT_EQ(Animations(out() / "hero.glb"), 3u);
}

TEST_F(BatchRunTest, UsageErrorsExitWithTwo) {
    const struct {
        Names args;
        std::string error;
    } cases[] = {
        {{"--gltf-dir", "out"}, "no model file or folder given"},
        {{"--gltf-dir", "out", "--obj-dir", "o2", "tree"}, "one output folder only"},
        {{"--gltf-dir", "out", "-j", "0", "tree"}, "-j takes a number from 1 to 1024"},
        {{"--gltf-dir", "out", "-j", "2x", "tree"}, "-j takes a number from 1 to 1024"},
        {{"--smd-dir", "out", "--textures", "t", "tree"}, "--textures goes with"},
        {{"--obj-dir", "out", "--omf", "a.omf", "tree"}, "unknown option --omf"},
        {{"tree", "--gltf-dir"}, "--gltf-dir needs a value"},
        {{"--gltf-dir", "out", "-j0", "tree"}, "-j takes a number from 1 to 1024"},
        {{"--gltf-dir", "out", "-jx", "tree"}, "-j takes a number from 1 to 1024"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        // Usage errors exit with 2 and print a message starting with "rigbridge: ". The output
        // folder is never created.
        EXPECT_EQ(r.code, 2) << c.error;
        EXPECT_TRUE(r.err.starts_with("rigbridge: " + c.error)) << r.err;
        EXPECT_FALSE(fs::exists(out()));
    }
}

// "-j2" is "-j 2"; after "--" an argument is a PATH, dash or not.
TEST_F(BatchRunTest, JoinedJobCountAndPathsAfterTwoDashes) {
    Save(tree() / "a.ogf", Sample());
    Save(dir_.work() / "-m.ogf", Sample());
    // Without "--", "-m.ogf" would be read as an option.
    const Result r = Run({"--smd-dir", "out", "-j2", "tree", "--", "-m.ogf"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(0),
              "rigbridge: 2 models: 2 converted, 0 skipped as up to date, 0 refused, 0 with "
              "warnings");
    EXPECT_TRUE(fs::exists(out() / "a" / "reference.smd"));
    // The SMD folder is named after the model file's stem, dash included.
    EXPECT_TRUE(fs::exists(out() / "-m" / "reference.smd"));
}

// On a terminal the progress line fits its width and keeps the counts whole; the path gives up
// its start.
TEST(BatchProgressLine, KeepsTheCountsAndCutsThePathsStart) {
    // The path is 5 + 100 + 12 = 117 characters, too long for any of the widths used.
    const std::string path = "tree/" + std::string(100, 'd') + "/stalker.ogf";
    const struct {
        std::size_t done;
        double seconds;
        std::string current;
        std::size_t width;
        std::string line;
    } cases[] = {
        {57, 10, "a.ogf", 79, "57/200 models, 5.7 per second, 26 s left: a.ogf"},
        {57, 10, path, 79,
         "57/200 models, 5.7 per second, 26 s left: ..." + std::string(22, 'd') + "/stalker.ogf"},
        {0, 0, path, 40, "0/200 models: ..." + std::string(11, 'd') + "/stalker.ogf"},
        {57, 10, path, 45, "57/200 models, 5.7 per second, 26 s left"},
        {57, 10, path, 10, "57/200 mod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string line =
            rigbridge::ProgressLine(c.done, 200, c.seconds, c.current, c.width);
        EXPECT_EQ(line, c.line);
        EXPECT_LE(line.size(), c.width);
    }
}

// The run as a child process, its output in files beside the work folder.
pid_t Start(const TempDir& dir, const Names& args) {
    // The parent gets the child's pid, or a negative value if fork failed. The child never
    // returns: it runs the converter or exits with 127.
    const pid_t pid = fork();
    if (pid == 0) {
        // The child runs in the work folder, like RunIn, so relative arguments match the other
        // tests.
        if (chdir(dir.work().c_str()) != 0) _exit(127);
        const int out = open((dir.root() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir.root() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output and standard error go to the files "out" and "err" in the root, outside
        // the work folder and the output tree.
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(RIGBRIDGE_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RIGBRIDGE_EXE, argv.data());
        _exit(127);
    }
    return pid;
}

TEST_F(BatchRunTest, SigtermLeavesOnlyWholeFilesAndTheNextRunContinues) {
    constexpr int kModels = 200;
    for (int i = 0; i < kModels; ++i) {
        // 200 models in ten folders f0 to f9, so the run is still busy when the signal arrives.
        Save(tree() / ("f" + std::to_string(i % 10)) / ("m" + std::to_string(i) + ".ogf"),
             Sample());
    }
    const pid_t pid = Start(dir_, {"--gltf-dir", "out", "-j", "2", "tree"});
    ASSERT_GT(pid, 0);
    // Once the first model is written the run is under way; far from its end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    auto anyOutput = [&] {
        std::error_code ec;
        // The error_code form makes an output folder that does not exist yet end the walk instead
        // of throwing.
        for (fs::recursive_directory_iterator it(out(), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() == ".glb") return true;
        }
        return false;
    };
    while (!anyOutput() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(anyOutput());
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // A stop by SIGTERM exits with 128 + 15 = 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    const std::string said = ReadText(dir_.root() / "out");
    EXPECT_NE(said.find("rigbridge: stopped by SIGTERM, "), std::string::npos) << said;
    // The stopped run still writes its report, matching what it printed.
    EXPECT_EQ(ReadText(out() / "rigbridge-report.txt"), said);
    EXPECT_EQ(HiddenBelow(out()), Names{});
    std::size_t written = 0;
    for (const std::string& name : FilesBelow(out())) {
        if (name == "rigbridge-report.txt") continue;
        // Every .glb left behind must have the full length its header states; none may be half
        // written.
        EXPECT_TRUE(WholeGlb(out() / name)) << name;
        ++written;
    }
    EXPECT_GT(written, 0u);
    // Some models, but not all, were done before the stop.
    EXPECT_LT(written, std::size_t{kModels});

    const Result next = Run({"--gltf-dir", "out", "tree"});
    EXPECT_EQ(next.code, 0);
    // The stopped run's files count as up to date. For example, with 37 written: "163 converted,
    // 37 skipped as up to date".
    EXPECT_EQ(Lines(next.out).at(0), "rigbridge: " + std::to_string(kModels) +
                                         " models: " + std::to_string(kModels - written) +
                                         " converted, " + std::to_string(written) +
                                         " skipped as up to date, 0 refused, 0 with warnings");
}

// Waits for `ready` up to a minute; false when it never came.
template <typename Condition>
bool WaitFor(Condition ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The deadline is checked only after a failed check, so a condition that is already true
    // returns true at once.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A second signal abandons the models in progress: the report is still written, every SMD folder
// under its real name holds its reference file, and no temporary stays behind. Temporaries that
// an ended run left are cleared by the next one; a live process's are not touched.
TEST_F(BatchRunTest, ASecondSignalLeavesWholeOutputsAndTheReport) {
    for (const char* name : {"a", "b", "c"}) Save(tree() / (std::string(name) + ".ogf"), Sample());
    // A model that never comes: its reading waits for a writer, so it stays in progress.
    const fs::path slow = dir_.work() / "slow.ogf";
    // Reading a FIFO that has no writer waits, so this model stays in progress until the run is
    // abandoned.
    ASSERT_EQ(mkfifo(slow.c_str(), 0644), 0);
    // The number after "part-" stands for a process. The stale folder's process is not running, so
    // the next run may clear it. The live folder carries this process's own pid and must be left
    // alone.
    const fs::path stale = out() / ".a.part-999999999-0-1";
    const fs::path live = out() / (".b.part-" + std::to_string(getpid()) + "-0-1");
    fs::create_directories(stale);
    fs::create_directories(live);

    // slow.ogf is listed first and blocks one of the two jobs; the other job converts a, b and c.
    const pid_t pid = Start(dir_, {"--smd-dir", "out", "-j", "2", "slow.ogf", "tree"});
    ASSERT_GT(pid, 0);
    const auto written = [&](const char* name) {
        return fs::exists(out() / name / "reference.smd");
    };
    ASSERT_TRUE(WaitFor([&] { return written("a") && written("b") && written("c"); }));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    // Two signals sent at once would be one; the second follows the first's note.
    ASSERT_TRUE(WaitFor([&] {
        return ReadText(dir_.root() / "err").find("signal again to abandon") != std::string::npos;
    }));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    int status = 0;
    // Polls with WNOHANG so a run that does not end cannot block the test. A run still alive after
    // a minute is killed and reaped before the assertion fails.
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the second signal did not end the run";
    ASSERT_TRUE(WIFEXITED(status));
    // A stop by SIGINT exits with 128 + 2 = 130.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);

    const std::string said = ReadText(dir_.root() / "out");
    EXPECT_EQ(Lines(said),
              (Names{"rigbridge: 4 models: 3 converted, 0 skipped as up to date, 0 refused, 0 "
                     "with warnings",
                     "rigbridge: stopped by SIGINT, 1 not started (the models in progress "
                     "abandoned)"}));
    EXPECT_EQ(ReadText(out() / "rigbridge-report.txt"), said);
    // The stale temporary was cleared and the live one kept. The expected string is built from
    // out(), just as HiddenBelow builds its paths.
    EXPECT_EQ(HiddenBelow(out()), Names{live.string()});
    for (const auto& e : fs::directory_iterator(out())) {
        // Dot-named folders are temporaries. Every folder under a real model name must be
        // complete, with its reference file.
        if (e.is_directory() && !e.path().filename().string().starts_with(".")) {
            EXPECT_TRUE(fs::exists(e.path() / "reference.smd")) << e.path();
        }
    }
}

}  // namespace
