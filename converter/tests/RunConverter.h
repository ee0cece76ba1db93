#pragma once

// Runs the built rigbridge program in a fresh folder and captures its output and exit code.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace rigbridge::testing {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() { fs::create_directories(work()); }
    // The folder the converter runs in; the captured output lies beside it.
    fs::path work() const { return root() / "work"; }
    fs::path root() const { return folder_.path(); }

  private:
    kestrel::testing::ScratchFolder folder_{"rigbridge-test"};
};

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Result {
    int code = -1;
    std::string out, err;
};

inline Result RunIn(const TempDir& dir, const std::vector<std::string>& args) {
    std::string cmd = "cd " + Quote(dir.work().string()) + " && " + Quote(RIGBRIDGE_EXE);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd +=
        " >" + Quote((dir.root() / "out").string()) + " 2>" + Quote((dir.root() / "err").string());
    const int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(dir.root() / "out");
    r.err = ReadText(dir.root() / "err");
    return r;
}

}  // namespace rigbridge::testing
