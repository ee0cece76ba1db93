#include "ogf/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ogf {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Reads go in blocks of this size: large enough that the system calls cost nothing, small enough
// that a file growing while it is read is noticed.
constexpr std::size_t kBlock = std::size_t{1} << 20;

std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

// Fresh memory straight from the system. Large regions ask for large pages and have their pages
// put in place in one call, instead of one fault per page while read() fills them.
std::byte* Map(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (bytes >= 2 * kLargePage) {
        ::madvise(p, bytes, MADV_HUGEPAGE);  // hints only: the system may decline either
#ifdef MADV_POPULATE_WRITE
        ::madvise(p, bytes, MADV_POPULATE_WRITE);
#endif
    }
    return static_cast<std::byte*>(p);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

FileBytes::~FileBytes() {
    Release();
}

void FileBytes::Release() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

FileBytes FileBytes::Read(const std::filesystem::path& path, FileReadError& error,
                          int& systemError) {
    error = FileReadError::kNone;
    systemError = 0;
    const auto fail = [&](FileReadError e, int err) {
        error = e;
        systemError = err;
        return FileBytes();
    };
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return fail(FileReadError::kCannotOpen, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return fail(FileReadError::kCannotRead, errno);
    if (S_ISDIR(info.st_mode)) return fail(FileReadError::kIsFolder, EISDIR);

    // One byte beyond the size the file has now, so that reaching its end needs no second map;
    // a file with no size to tell (a pipe, /proc) starts at one block.
    const std::size_t expected =
        S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    FileBytes out;
    out.capacity_ = RoundUp(expected + 1, kBlock);
    out.data_ = Map(out.capacity_);
    if (out.data_ == nullptr) return fail(FileReadError::kNoMemory, ENOMEM);
    for (;;) {
        if (out.size_ == out.capacity_) {
            // The file grew while it was read: move on to twice the room.
            void* p = ::mremap(out.data_, out.capacity_, 2 * out.capacity_, MREMAP_MAYMOVE);
            if (p == MAP_FAILED) return fail(FileReadError::kNoMemory, ENOMEM);
            out.data_ = static_cast<std::byte*>(p);
            out.capacity_ *= 2;
        }
        const std::size_t want = std::min(kBlock, out.capacity_ - out.size_);
        const ssize_t got = ::read(file.fd, out.data_ + out.size_, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(FileReadError::kCannotRead, errno);
        }
        if (got == 0) break;
        out.size_ += static_cast<std::size_t>(got);
    }
    return out;
}

}  // namespace ogf
