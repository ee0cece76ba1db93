/*
 * Writes an output through a temporary file beside its target and renames it over the target only
 * in Commit. The temporary's name holds this process's id, so IsOwnTemporary and IsStaleTemporary
 * can later tell this run's leftovers from those of a process that has ended. If a ReplacingFile
 * is destroyed without Commit, the destructor deletes the temporary. CommitScope takes a shared
 * lock and StopCommits takes the exclusive one on the same mutex, so a stop waits for renames
 * already under way.
 */
#include "ogf/ReplacingFile.h"

#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace ogf {

namespace {

std::string OwnMark() {
    return ".part-" + std::to_string(::getpid()) + "-";
}

// Whether no process of that id runs any more (one that cannot be asked about is taken to run).
bool ProcessEnded(long long pid) {
#ifdef _WIN32
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Only ERROR_INVALID_PARAMETER counts as no such process; any other failure to open, such as
    // access being denied, counts as running.
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
#else
    // Signal 0 sends nothing and only probes. Only ESRCH means the process is gone; EPERM means it
    // exists under another user, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

}  // namespace

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    // The atomic counter keeps names from threads of one process apart, and the process id keeps
    // processes apart. For example, "dir/a.ogf" in process 4242 gives
    // "dir/.a.ogf.part-4242-0-<random>".
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::string name = ".";
    name += target.filename().string();
    name += OwnMark();
    name += std::to_string(counter++);
    name += '-';
    name += std::to_string(random() % 1000000);
    return target.parent_path() / name;
}

bool IsOwnTemporary(const std::string& fileName) {
    return fileName.starts_with('.') && fileName.find(OwnMark()) != std::string::npos;
}

bool IsStaleTemporary(const std::string& fileName) {
    static constexpr std::string_view kMark = ".part-";
    if (!fileName.starts_with('.')) return false;
    // rfind takes the last mark, so a target name that itself contains ".part-" still parses. A
    // mark at 0 would mean an empty target name.
    const std::size_t at = fileName.rfind(kMark);
    if (at == std::string::npos || at == 0) return false;
    const char* begin = fileName.data() + at + kMark.size();
    const char* end = fileName.data() + fileName.size();
    long long pid = 0;
    // For ".a.ogf.part-4242-0-17", pid is 4242 and p stops at '-'. Names with no digits, with
    // nothing after the id, or with an id outside 1..INT32_MAX are not stale.
    const auto [p, ec] = std::from_chars(begin, end, pid);
    if (ec != std::errc() || p == begin || p == end || *p != '-' || pid <= 0 ||
        pid > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    return ProcessEnded(pid);
}

namespace {

// Function-local static, so the mutex exists before any CommitScope or StopCommits uses it.
std::shared_mutex& Commits() {
    static std::shared_mutex commits;
    return commits;
}

}  // namespace

CommitScope::CommitScope() {
    // Shared, so any number of scopes run together; only StopCommits's exclusive lock waits for
    // them.
    Commits().lock_shared();
}

CommitScope::~CommitScope() {
    Commits().unlock_shared();
}

void StopCommits() {
    // Never given back: the process ends holding it.
    Commits().lock();
}

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    std::error_code ec;
    // A failed check is ignored here; open below then reports the real reason.
    if (std::filesystem::is_directory(target_, ec)) {
        throw OutputError(target_.string(), "cannot write", "it is a folder");
    }
    // Same folder as the target, so Commit's rename only replaces an entry in that folder.
    temporary_ = TemporaryBeside(target_);
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        throw OutputError(target_.string(), "cannot create", std::strerror(errno));
    }
}

ReplacingFile::~ReplacingFile() {
    // After Commit, the temporary has either been renamed into place or already removed.
    if (committed_) return;
    // The stream is closed before the remove so the file is not still open when it is deleted.
    out_.close();
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
}

const std::filesystem::path& ReplacingFile::WriteByName() {
    out_.close();
    // Commit then skips the stream checks, because a closed stream's state says nothing about what
    // the writer left in the file.
    byName_ = true;
    return temporary_;
}

void ReplacingFile::Commit() {
    bool written = true;
    int writeError = 0;
    if (!byName_) {
        out_.flush();
        written = static_cast<bool>(out_);
        // errno is read right after the flush, before close can change it, for the message below.
        writeError = errno;
        out_.close();
        // close can still fail while writing out the last buffered bytes.
        written = written && !out_.fail();
    }
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        // Marked committed so the destructor does not try to remove the file again.
        committed_ = true;
        throw OutputError(target_.string(), "cannot write", std::strerror(writeError));
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    committed_ = true;
    if (ec) {
        // The message is kept before remove reuses ec.
        const std::string why = ec.message();
        std::filesystem::remove(temporary_, ec);
        throw OutputError(target_.string(), "cannot replace", why);
    }
}

}  // namespace ogf
