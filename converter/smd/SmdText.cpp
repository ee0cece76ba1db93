#include "converter/smd/SmdText.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include "converter/smd/FixedDigits.h"
#include "ogf/OutputError.h"

namespace rigbridge {

namespace {

constexpr std::uint64_t kMillion = 1000000;

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* TwoDigits(char* out, std::uint64_t v) {
    std::memcpy(out, kDigitPairs + 2 * v, 2);
    return out + 2;
}

// Six decimals of q (0 <= q < 10^6), with leading zeros; writes two more bytes after them.
char* SixDigits(char* out, std::uint32_t q) {
    const std::uint64_t digits = EightDigits(q) >> 16;  // without the two leading zeros
    std::memcpy(out, &digits, sizeof digits);
    return out + 6;
}

char* Integer(char* out, std::uint64_t v) {
    if (v < 10) {
        *out = static_cast<char>('0' + v);
        return out + 1;
    }
    if (v < 100) return TwoDigits(out, v);
    return std::to_chars(out, out + 20, v).ptr;
}

// The output buffer of the last file closed on this thread, kept for the next one: a conversion
// writes dozens of files in turn, and fresh memory costs a page fault for every 4 KiB touched.
std::unique_ptr<char[]>& SpareBuffer() {
    thread_local std::unique_ptr<char[]> spare;
    return spare;
}

}  // namespace

std::uint64_t EightDigits(std::uint32_t x) {
    return EightDigitsSwar(x);
}

namespace {

// The text of a value FormatFixed leaves to the library: infinities, NaNs and |v| >= 2^24, which
// is an integer, written exactly.
char* Rare(char* out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    if ((bits & 0x7F800000) == 0x7F800000) {
        const bool negative = bits >> 31;
        const char* text =
            (bits & 0x7FFFFF) ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
        const std::size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return out + n;
    }
    return std::to_chars(out, out + kMaxFixedLength, double{v}, std::chars_format::fixed, 6).ptr;
}

// The bits of 2^24 as a float: the smallest magnitude left to Rare.
constexpr std::uint32_t kRareBits = 0x4B800000;

// The bits of 10.0f: a magnitude below it has one digit before the point, also once rounded to six
// decimals (the float below 10 is 9.99999905).
constexpr std::uint32_t kOneDigitBound = 0x41200000;

// The text of a value below 100 in magnitude from its bits, the first of the eight digits of its
// rounded magnitude x 10^6, and the Tail of those digits.
inline char* Place(char* out, char first, std::uint64_t tail, std::uint32_t bits) {
    // The sign and the count of integer digits are written without branches: both change
    // unpredictably from one value to the next. A '-' or a leading zero that is not wanted is
    // overwritten by what follows it. The length comes from the bits, not from the digits: the
    // next value's place is known long before its digits are, and the work on the values of a
    // line and of the next overlaps.
    *out = '-';
    out += bits >> 31;
    *out = first;
    out += (bits & 0x7FFFFFFF) >= kOneDigitBound;
    std::memcpy(out, &tail, sizeof tail);
    return out + sizeof tail;
}

inline char* SpaceAndPlace(char* out, char first, std::uint64_t tail, std::uint32_t bits) {
    *out = ' ';
    return Place(out + 1, first, tail, bits);
}

// FormatFixed, made to be inlined into the loops that write a line's values.
inline char* Fixed(char* out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const std::uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude < kTwoDigitBound) [[likely]] {
        const std::uint64_t digits =
            EightDigitsSwar(static_cast<std::uint32_t>(ScaledMagnitude(v)));
        return Place(out, static_cast<char>(digits), Tail(digits), bits);
    }
    if (magnitude >= kRareBits) return Rare(out, v);
    const std::uint64_t q = ScaledMagnitude(v);
    *out = '-';
    out += bits >> 31;
    out = Integer(out, q / kMillion);
    *out++ = '.';
    return SixDigits(out, static_cast<std::uint32_t>(q % kMillion));
}

}  // namespace

char* FormatFixed(char* out, float v) {
    return Fixed(out, v);
}

std::unique_ptr<char[]> SmdFile::TakeBuffer() {
    if (std::unique_ptr<char[]>& spare = SpareBuffer()) return std::move(spare);
    return std::make_unique_for_overwrite<char[]>(kBufferSize);
}

SmdFile::SmdFile(std::filesystem::path path) : path_(std::move(path)), buffer_(TakeBuffer()) {
    errno = 0;
    file_ = std::fopen(path_.string().c_str(), "wb");
    if (!file_) Fail("cannot create", errno ? errno : EIO);
    // The buffer here is large; a second one in the stream would only copy every byte again.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

SmdFile::SmdFile() : buffer_(TakeBuffer()) {}

SmdFile::~SmdFile() {
    if (file_) {
        std::fclose(file_);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    if (std::unique_ptr<char[]>& spare = SpareBuffer(); !spare) spare = std::move(buffer_);
}

void SmdFile::Fail(std::string_view what, int err) {
    throw ogf::OutputError(path_.string() + ": " + std::string(what) + ": " +
                           std::generic_category().message(err));
}

void SmdFile::Flush() {
    if (used_ == 0) return;
    if (file_ == nullptr) {
        memory_.append(buffer_.get(), used_);
        used_ = 0;
        return;
    }
    errno = 0;
    if (std::fwrite(buffer_.get(), 1, used_, file_) != used_)
        Fail("cannot write", errno ? errno : EIO);
    used_ = 0;
}

SmdFile& SmdFile::Text(std::string_view text) {
    while (!text.empty()) {
        Reserve(1);
        const std::size_t n = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
    return *this;
}

SmdFile& SmdFile::Char(char c) {
    Reserve(1);
    buffer_[used_++] = c;
    return *this;
}

SmdFile& SmdFile::Int(std::int64_t v) {
    Reserve(20);
    used_ =
        std::to_chars(buffer_.get() + used_, buffer_.get() + kBufferSize, v).ptr - buffer_.get();
    return *this;
}

SmdFile& SmdFile::Int3(std::int64_t v) {
    char digits[24];
    const std::size_t n = std::to_chars(digits, digits + sizeof digits, v).ptr - digits;
    for (std::size_t i = n; i < 3; ++i) Char(' ');
    return Text({digits, n});
}

namespace {

constexpr std::size_t MaxNumberLine(std::size_t values) {
    return 20 + values * (1 + kMaxFixedLength) + 1;
}

// " %f" for each of N values, N known when compiled: the digits of two values are worked out
// together when all are below 100, as nearly all are.
template <std::size_t N>
inline char* WriteFew(char* p, const float* v) {
    // The values are read one by one, as they were just stored: a wider read, which the compiler
    // would otherwise make of these, waits for all those stores to complete.
    const volatile float* each = v;
    std::uint32_t bits[N + N % 2] = {};
    // A magnitude of 100 or more carries into the top bit when the distance to 2^31 is added.
    std::uint32_t outside = 0;
    for (std::size_t i = 0; i < N; ++i) {
        bits[i] = std::bit_cast<std::uint32_t>(static_cast<float>(each[i]));
        outside |= (bits[i] & 0x7FFFFFFF) + (0x80000000 - kTwoDigitBound);
    }
    if (outside >> 31) {
        for (std::size_t i = 0; i < N; ++i) {
            *p++ = ' ';
            p = Fixed(p, v[i]);
        }
        return p;
    }
    [&]<std::size_t... Pair>(std::index_sequence<Pair...>) {
        (
            [&] {
                std::uint64_t digits[2], tails[2];
                PairDigits(bits[2 * Pair], bits[2 * Pair + 1], digits);
                PairTails(digits, tails);
                p = SpaceAndPlace(p, static_cast<char>(digits[0]), tails[0], bits[2 * Pair]);
                if (2 * Pair + 1 < N) {
                    p = SpaceAndPlace(p, static_cast<char>(digits[1]), tails[1],
                                      bits[2 * Pair + 1]);
                }
            }(),
            ...);
    }
    (std::make_index_sequence<(N + 1) / 2>());
    return p;
}

char* WriteValues(char* p, std::initializer_list<float> values) {
    const float* v = values.begin();
    std::size_t n = values.size();
    // The lines of an animation hold three or six values.
    switch (n) {
        case 3:
            return WriteFew<3>(p, v);
        case 6:
            return WriteFew<6>(p, v);
        default:
            break;
    }
    for (; n >= 4; n -= 4, v += 4) p = WriteFew<4>(p, v);
    for (; n > 0; --n, ++v) p = WriteFew<1>(p, v);
    return p;
}

char* WriteNumberLine(char* p, std::int64_t first, std::initializer_list<float> values) {
    p = first >= 0 ? Integer(p, static_cast<std::uint64_t>(first))
                   : std::to_chars(p, p + 20, first).ptr;
    p = WriteValues(p, values);
    *p++ = '\n';
    return p;
}

}  // namespace

std::string NumberLineText(std::int64_t first, std::initializer_list<float> values) {
    std::string text;
    AppendNumberLine(text, first, values);
    return text;
}

void AppendNumberLine(std::string& text, std::int64_t first, std::initializer_list<float> values) {
    // A short line is formatted aside and appended: growing `text` by the longest line first
    // would clear bytes that are cut off again.
    constexpr std::size_t kAsideValues = 8;
    if (values.size() <= kAsideValues) {
        char line[MaxNumberLine(kAsideValues)];
        text.append(line, WriteNumberLine(line, first, values));
        return;
    }
    const std::size_t start = text.size();
    text.resize(start + MaxNumberLine(values.size()));
    text.resize(WriteNumberLine(text.data() + start, first, values) - text.data());
}

std::string ValuesText(std::initializer_list<float> values) {
    std::string text(MaxNumberLine(values.size()), '\0');
    text.resize(WriteValues(text.data(), values) - text.data());
    return text;
}

SmdFile& SmdFile::Values(std::initializer_list<float> values) {
    Reserve(MaxNumberLine(values.size()));
    used_ = WriteValues(buffer_.get() + used_, values) - buffer_.get();
    return *this;
}

SmdFile& SmdFile::Line(const PaddedText& head, std::initializer_list<float> values,
                       const PaddedText& tail) {
    if (head.size() > kMaxCopy || tail.size() > kMaxCopy) {
        return Copy(head).Values(values).Copy(tail);
    }
    Reserve(head.size() + tail.size() + MaxNumberLine(values.size()) + 2 * kTextBlock);
    char* out = buffer_.get() + used_;
    for (std::size_t i = 0; i < head.size(); i += kTextBlock)
        std::memcpy(out + i, head.data() + i, kTextBlock);
    out = WriteValues(out + head.size(), values);
    for (std::size_t i = 0; i < tail.size(); i += kTextBlock)
        std::memcpy(out + i, tail.data() + i, kTextBlock);
    used_ = out + tail.size() - buffer_.get();
    return *this;
}

SmdFile& SmdFile::NumberLine(std::int64_t first, std::initializer_list<float> values) {
    Reserve(MaxNumberLine(values.size()));
    used_ = WriteNumberLine(buffer_.get() + used_, first, values) - buffer_.get();
    return *this;
}

std::string_view SmdFile::Memory() {
    Flush();
    return memory_;
}

void SmdFile::Close() {
    Flush();
    if (file_ == nullptr) return;  // in memory, or closed already
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(f) != 0) {
        const int err = errno ? errno : EIO;
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        Fail("cannot write", err);
    }
}

void WriteHeaderAndNodes(SmdFile& out, std::span<const Bone> bones) {
    out.Text("version 1\nnodes\n");
    for (std::size_t i = 0; i < bones.size(); ++i) {
        out.Int3(static_cast<std::int64_t>(i)).Text(" \"").Text(bones[i].Name).Text("\" ");
        out.Int(bones[i].ParentIndex).EndLine();
    }
    out.Text("end\n");
}

}  // namespace rigbridge
