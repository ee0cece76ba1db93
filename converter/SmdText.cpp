#include "converter/SmdText.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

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

namespace {

// The four ASCII digits of every number below 10^4, with leading zeros, as one little-endian word
// each: 40 KB, made once.
const std::array<std::uint32_t, 10000> kFourDigits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        const std::uint32_t d[4] = {i / 1000, i / 100 % 10, i / 10 % 10, i % 10};
        table[i] = (d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24) | 0x30303030u;
    }
    return table;
}();

}  // namespace

std::uint64_t EightDigits(std::uint32_t x) {
    // Two lookups of four digits each: fewer steps than working the digits out.
    return kFourDigits[x / 10000] | std::uint64_t{kFourDigits[x % 10000]} << 32;
}

namespace {

// FormatFixed, made to be inlined into the loops that write a line's values.
inline char* Fixed(char* out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const bool negative = bits >> 31;
    const std::uint32_t exponentBits = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (exponentBits == 0xFF) {
        const char* text = fraction ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
        const std::size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return out + n;
    }
    // |v| = mantissa x 2^exponent exactly.
    const std::uint64_t mantissa = exponentBits ? (fraction | 0x800000u) : fraction;
    const int exponent = exponentBits ? static_cast<int>(exponentBits) - 150 : -149;
    if (exponent > 0) {
        // |v| >= 2^24: an integer, written exactly by the library.
        return std::to_chars(out, out + kMaxFixedLength, double{v}, std::chars_format::fixed, 6)
            .ptr;
    }
    // q = |v| x 10^6 rounded to the nearest integer, ties to even, as printf rounds the exact
    // binary value. mantissa x 10^6 < 2^44, so the scaled value fits and a shift divides it.
    const std::uint64_t scaled = mantissa * kMillion;
    const int shift = -exponent;
    std::uint64_t q = 0;
    if (shift == 0) {
        q = scaled;
    } else if (shift <= 45) {
        // Adding half less one rounds up what lies above the half; the last bit of the quotient
        // adds the one back for a tie with an odd quotient.
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        q = (scaled + (half - 1) + ((scaled >> shift) & 1)) >> shift;
    }  // else |v| x 10^6 < 2^44 / 2^46 < 0.5: rounds to 0
    // The sign and the count of integer digits are written without branches: both change
    // unpredictably from one value to the next. A '-' that is not wanted is overwritten.
    *out = '-';
    out += negative;
    if (q < 100 * kMillion) {
        // One or two digits before the point: all eight digits at once, the point put between;
        // with one digit, the text moves down by a byte over the leading zero.
        const std::uint64_t d = EightDigits(static_cast<std::uint32_t>(q));
        const std::uint64_t point = '.';
        const std::uint64_t two = (d & 0xFFFF) | point << 16 | (d >> 16) << 24;
        const std::uint64_t one = static_cast<std::uint64_t>(q < 10 * kMillion);
        const std::uint64_t text = two >> (8 * one) | (d >> 56 << 56 & (0 - one));
        std::memcpy(out, &text, sizeof text);
        out[8] = static_cast<char>(d >> 56);
        return out + 9 - one;
    }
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
    throw OutputError(path_.string() + ": " + std::string(what) + ": " +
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

char* WriteValues(char* p, std::initializer_list<float> values) {
    for (float v : values) {
        *p++ = ' ';
        p = Fixed(p, v);
    }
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
