#include "ogf/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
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

// Fresh memory straight from the system. Large regions ask for large pages: read() then fills
// them with one fault per 2 MiB instead of one per 4 KiB.
std::byte* Map(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (bytes >= 2 * kLargePage)
        ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint the system may decline
    return static_cast<std::byte*>(p);
}

// The memory of the last large file let go, kept for the next one: a viewer stepping through a
// folder of models reads into pages already in place, with no fault and no clearing at all.
// At most one region is kept, the largest, so what stays is bounded by the largest file read.
class Spare {
  public:
    // A kept region of at least `bytes`, or nullptr.
    std::byte* Take(std::size_t bytes, std::size_t& capacity) {
        const std::lock_guard lock(mutex_);
        if (data_ == nullptr || capacity_ < bytes) return nullptr;
        capacity = std::exchange(capacity_, 0);
        return std::exchange(data_, nullptr);
    }
    // Keeps the region when it is larger than the one kept; unmaps whichever is not kept.
    void Give(std::byte* data, std::size_t capacity) {
        std::byte* drop = data;
        std::size_t dropSize = capacity;
        {
            const std::lock_guard lock(mutex_);
            if (capacity > capacity_) {
                drop = std::exchange(data_, data);
                dropSize = std::exchange(capacity_, capacity);
            }
        }
        if (drop != nullptr) ::munmap(drop, dropSize);
    }

  private:
    std::mutex mutex_;
    std::byte* data_ = nullptr;
    std::size_t capacity_ = 0;
};

Spare& TheSpare() {
    static Spare* spare = new Spare;  // never destroyed: a region may be given back at exit
    return *spare;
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
    if (data_ != nullptr) {
        if (capacity_ >= 2 * kLargePage) {
            TheSpare().Give(data_, capacity_);
        } else {
            ::munmap(data_, capacity_);
        }
    }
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
    out.data_ =
        out.capacity_ >= 2 * kLargePage ? TheSpare().Take(out.capacity_, out.capacity_) : nullptr;
    if (out.data_ == nullptr) out.data_ = Map(out.capacity_);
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
