// Runs rigbridge --ogf and --ogf-dir: models written back byte for byte, repaired and edited, the
// refusals of one-model runs, and what a folder run counts and returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "converter/tests/Fixtures.h"
#include "converter/tests/RunConverter.h"
#include "ogf/Model.h"
#include "ogf_writer/Damaged.h"
#include "ogf_writer/Kinds.h"

namespace {

namespace fs = std::filesystem;
using namespace rigbridge::testing;

// Copies text byte for byte into a Buffer. It is used to turn files read as text back into model
// buffers, and to feed the converter input that is not OGF.
Buffer Bytes(const std::string& text) {
    Buffer out(text.size());
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

// Counts line feeds. When each message ends in a line feed, this is the number of message lines.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The SMD reference file the converter writes for the model at `model` (relative to the work
// folder), or "" when it refuses.
std::string ReferenceSmd(const TempDir& dir, const std::string& model) {
    // Clearing the output folder first means that any reference.smd read afterwards was written by
    // this run.
    fs::remove_all(dir.work() / "smd");
    const Result r = RunIn(dir, {model});
    return r.code == 0 ? ReadText(dir.work() / "smd" / "reference.smd") : "";
}

// Two meshes (textures act\head and act\body), bones, and references in chunk 19.
Buffer EditableModel() {
    ModelSpec spec = SmallModel();
    // The first mesh uses Strip(2) with its default texture. The second uses the two-link format
    // and the texture act\body, so texture edits can hit one mesh and miss the other. Chunk
    // kMotionRefs holds "old", so --motion-refs must replace existing references.
    spec.meshes = {Strip(2), Strip(1, ogf::kVertexFormat2LinkMagic, "act\\body")};
    std::vector<RawChunk> chunks = ModelChunks(spec);
    chunks.push_back({ogf::chunk::kMotionRefs, ByteWriter().str("old").take()});
    return JoinChunks(chunks);
}

TEST(OgfRun, RealFilesPassThroughOrAreRepairedToTheSameSmd) {
    TempDir dir;
    // Every file except gl.ogf must come back byte for byte, with no messages.
    for (const char* name : {"st.ogf", "pm_1_link.ogf", "pm_act.ogf", "gl.ogf"}) {
        SCOPED_TRACE(name);
        const fs::path in = fs::path(REALDATA_DIR) / name;
        const Result r = RunIn(dir, {"--ogf", "out.ogf", in.string()});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.out.empty());
        const std::string written = ReadText(dir.work() / "out.ogf");
        if (std::string(name) != "gl.ogf") {
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(written == ReadText(in));
            continue;
        }
        // The flagged identifier and the empty chunk at the end, one warning each.
        EXPECT_EQ(LineCount(r.err), 2u) << r.err;
        EXPECT_EQ(r.err.rfind("warning: ", 0), 0u) << r.err;
        // The repaired gl.ogf is exactly 8 bytes shorter than its input.
        EXPECT_EQ(written.size(), ReadText(in).size() - 8);
        // ReferenceSmd takes a path relative to the work folder, so the input is copied there
        // under a fixed name.
        fs::copy_file(in, dir.work() / "in.ogf", fs::copy_options::overwrite_existing);
        EXPECT_EQ(ReferenceSmd(dir, "out.ogf"), ReferenceSmd(dir, "in.ogf"));
        // This rules out both sides being "" from two refusals, which would make the equality
        // above pass trivially.
        EXPECT_NE(ReferenceSmd(dir, "out.ogf"), "");
        // Written again, nothing is left to repair.
        const Result again = RunIn(dir, {"--ogf", "again.ogf", "out.ogf"});
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(again.err, "");
    }
}

TEST(OgfRun, EditsApplyInOnePass) {
    TempDir dir;
    SaveFile(dir.work() / "in.ogf", EditableModel());
    {
        std::ofstream user(dir.work() / "user.ltx", std::ios::binary);
        user << "[collide]\nmass = 2\n";
    }
    // "ACT/HEAD" still matches act\head, and the new value is stored as new\head, as the
    // expectations below check. The motion references "walk, run" are read back as the two names
    // walk and run.
    const Result r = RunIn(dir, {"--ogf", "out.ogf", "--texture", "ACT/HEAD=new/head", "--shader",
                                 "models\\model=models\\skin", "--motion-refs", "walk, run",
                                 "--user-data", "user.ltx", "in.ogf"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Buffer written = Bytes(ReadText(dir.work() / "out.ogf"));
    const ogf::Model m = ogf::ReadModel(written);
    EXPECT_EQ(m.root.children[0].texture, "new\\head");
    EXPECT_EQ(m.root.children[1].texture, "act\\body");
    EXPECT_EQ(m.root.children[1].shader, "models\\skin");
    EXPECT_EQ(m.motionRefs, (std::vector<std::string>{"walk", "run"}));
    EXPECT_EQ(m.userData, "[collide]\nmass = 2\n");
    // No damage is reported in the written model, so the edits leave it readable as a whole.
    EXPECT_TRUE(m.damage.empty());
}

TEST(OgfRun, RefusalsAreOneLineAndWriteNothing) {
    // The damaged file is picked from the shared cases by name. If no case has that name, the
    // Buffer is empty.
    const Buffer damagedNeeded = [] {
        for (const DamagedCase& c : DamagedCases()) {
            if (c.name == "bone data (16) cut short") return c.file;
        }
        return Buffer{};
    }();
    const struct {
        const char* name;
        Buffer model;
        std::vector<std::string> args;  // before the model
        int code;
        const char* err;
    } cases[] = {
        {"texture matching nothing",
         EditableModel(),
         {"--texture", "act\\hed=x"},
         1,
         "--texture act\\hed=x: no mesh of in.ogf has the texture act\\hed"},
        {"shader matching nothing", EditableModel(), {"--shader", "a=b"}, 1, "--shader a=b"},
        {"references for a model without bones",
         MakeKind(Kind::kStatic),
         {"--motion-refs", "a"},
         1,
         "--motion-refs: in.ogf has no bones"},
        {"user data for format version 3",
         MakeKind(Kind::kVersion3),
         {"--user-data", "in.ogf"},
         1,
         "--user-data: in.ogf is of format version 3"},
        {"missing user data file",
         EditableModel(),
         {"--user-data", "none.ltx"},
         1,
         "none.ltx: cannot open the user data file"},
        {"a part a conversion needs damaged", damagedNeeded, {}, 1, "bone data"},
        {"glTF input",
         Bytes("{\"asset\":{\"version\":\"2.0\"}}"),
         {},
         1,
         "in.ogf: no triangles in the scene"},
        {"edit without a value", EditableModel(), {"--texture", "a"}, 2, "--texture takes OLD=NEW"},
        {"the same texture twice",
         EditableModel(),
         {"--texture", "a=b", "--texture", "A=c"},
         2,
         "given twice"},
        {"motions for OGF", EditableModel(), {"--omf", "x.omf"}, 2, "--omf go with --gltf"},
    };
    // Each case gets its own folder, with its options placed between "--ogf out.ogf" and the
    // model. Refusals about the model exit with 1 and usage errors exit with 2. Either way stderr
    // must hold exactly one line containing the expected text, and out.ogf must not exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveFile(dir.work() / "in.ogf", c.model);
        std::vector<std::string> args = {"--ogf", "out.ogf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("in.ogf");
        const Result r = RunIn(dir, args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.work() / "out.ogf"));
    }
    // An edit option without --ogf is a usage error, and no model file is needed to trigger it.
    TempDir dir;
    const Result r = RunIn(dir, {"--texture", "a=b", "in.ogf"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("go with --ogf"), std::string::npos) << r.err;
}

TEST(OgfRun, FolderRunsCountWhatEachEditChanged) {
    TempDir dir;
    const fs::path tree = dir.work() / "tree";
    fs::create_directories(tree / "sub");
    const Buffer plain = MakeKind(Kind::kStatic);
    SaveFile(tree / "edit.ogf", EditableModel());
    SaveFile(tree / "sub" / "plain.ogf", plain);
    // "-j 1" runs the folder on one thread.
    const std::vector<std::string> run = {"--ogf-dir", "out", "--texture", "act\\body=new\\body",
                                          "-j",        "1",   "tree"};
    Result r = RunIn(dir, run);
    EXPECT_EQ(r.code, 0) << r.err;
    // Both models are converted, and the texture edit changed only edit.ogf, since plain.ogf has
    // no mesh with act\body.
    EXPECT_NE(r.out.find("2 models: 2 converted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--texture act\\body=new\\body changed 1 model\n"), std::string::npos)
        << r.out;
    // A model that no edit touches is written back byte for byte, under the same relative path.
    EXPECT_TRUE(Bytes(ReadText(dir.work() / "out" / "sub" / "plain.ogf")) == plain);
    const Buffer edited = Bytes(ReadText(dir.work() / "out" / "edit.ogf"));
    EXPECT_EQ(ogf::ReadModel(edited).root.children[1].texture, "new\\body");
    // The report file holds exactly what the run printed.
    EXPECT_EQ(ReadText(dir.work() / "out" / "rigbridge-report.txt"), r.out);

    // Resumed: the models are up to date, and what the edit changed still counts.
    r = RunIn(dir, run);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("2 skipped as up to date"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("changed 1 model\n"), std::string::npos) << r.out;

    // An edit that changed no model fails the run; the models are written all the same.
    r = RunIn(dir, {"--ogf-dir", "out2", "--shader", "nothing=x", "tree"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("--shader nothing=x changed 0 models (none: failed)"), std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(dir.work() / "out2" / "edit.ogf"));
}

}  // namespace
