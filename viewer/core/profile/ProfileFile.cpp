/*
 * Reads and rewrites an INI-style settings file as a list of lines, so that writing one key leaves
 * every other line untouched. FromText splits the text and remembers the line ending. Locate finds
 * a section and key without regard to case, and both Read and WriteString are built on it. Text
 * joins the lines back together, and Save writes them through any symbolic links into the final
 * file by way of a replacing file. ProfileStringWriter needs SetFile first; after that, each write
 * loads the file, changes one key and saves it.
 */
#include "viewer/core/profile/ProfileFile.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "ogf/ReplacingFile.h"
#include "viewer/core/profile/LinkTarget.h"
#include "viewer/core/profile/TextUtil.h"

namespace kestrel {

namespace {

// A "[name]" line gives the section's name; the closing bracket may be missing.
std::optional<std::string_view> SectionName(std::string_view line) {
    // "  [ Main " gives "Main" and "[a] x" gives "a"; anything after the first ']' is dropped.
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    if (std::size_t close = t.find(']'); close != std::string_view::npos) t = t.substr(0, close);
    return Trim(t);
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view line) {
    // Splits at the first '=', so "a=b=c" has key "a" and value "b=c"; a line without '=' is no
    // entry.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Entry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

std::string_view Unquote(std::string_view v) {
    // Removes one pair of matching quotes only: 'x' becomes x, while "x' and a lone quote stay as
    // they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Dropping CR and LF keeps a value on its own line, so it cannot add keys or sections.
std::string WithoutLineBreaks(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

ProfileFile ProfileFile::FromText(std::string_view text) {
    ProfileFile f;
    // Only the first line break decides: CRLF when the first LF follows a CR; otherwise eol_ keeps
    // its default.
    if (std::size_t lf = text.find('\n');
        lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') {
        f.eol_ = "\r\n";
    }
    std::size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CRLF each end one line. A final line break adds no empty line, because the
        // loop stops at the end of the text.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            f.lines_.emplace_back(text.substr(start));
            break;
        }
        f.lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return f;
}

ProfileFile ProfileFile::Load(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file, or one that is not a regular file, gives an empty profile, so a later write
    // creates it.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str());
}

// Only the first matching section is searched, and the first matching key wins. sectionEnd is set
// just past the section's last non-blank line, so that keys inserted there go before any trailing
// blank lines.
ProfileFile::Located ProfileFile::Locate(std::string_view section, std::string_view key) const {
    Located where;
    std::size_t i = 0;
    for (; i < lines_.size(); ++i) {
        if (auto name = SectionName(lines_[i]); name && EqualsNoCase(*name, section)) break;
    }
    if (i == lines_.size()) return where;
    where.sectionLine = i;
    where.sectionEnd = i + 1;
    for (std::size_t j = i + 1; j < lines_.size(); ++j) {
        if (SectionName(lines_[j])) break;
        if (Trim(lines_[j]).empty()) continue;
        where.sectionEnd = j + 1;
        if (auto entry = EntryOf(lines_[j]);
            entry && !where.keyLine && EqualsNoCase(entry->key, key)) {
            where.keyLine = j;
        }
    }
    return where;
}

std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
    Located where = Locate(section, key);
    if (!where.keyLine) return std::nullopt;
    std::string_view value = Unquote(EntryOf(lines_[*where.keyLine])->value);
    // Values longer than kMaxValueLength are cut to that length.
    return std::string(value.substr(0, kMaxValueLength));
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    return Read(section, key).value_or(std::string(defaultValue));
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // The key is written as given, so an existing key takes the new spelling of its case.
    std::string line = std::string(key) + "=" + WithoutLineBreaks(value);
    Located where = Locate(section, key);
    if (where.keyLine) {
        lines_[*where.keyLine] = std::move(line);
    } else if (where.sectionLine) {
        // The section exists but has no such key: the line is inserted after the section's last
        // non-blank line.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(where.sectionEnd),
                      std::move(line));
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
    }
}

std::string ProfileFile::Text() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        // Every line, the last one included, is followed by eol_, so the output ends with a line
        // break.
        out += eol_;
    }
    return out;
}

bool NobodyMayWrite(std::filesystem::perms permissions) {
    using std::filesystem::perms;
    // True only when the owner, group and others write bits are all clear.
    return (permissions & (perms::owner_write | perms::group_write | perms::others_write)) ==
           perms::none;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    // The super-user may write anything, so the permission bits decide for everyone: a file that
    // nobody may write is read-only. For other users the system's answer counts as well.
    if (NobodyMayWrite(status.permissions())) return true;
    // A failing access counts as read-only, except when it failed with ENOENT.
    return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

void ProfileFile::Save(const std::filesystem::path& path) const {
    const std::string failure = "Unable to write to " + path.string();
    // A settings file kept elsewhere behind a link stays there: the rename replaces the file the
    // link leads to, not the link.
    std::error_code resolving;
    // When resolving fails, the error is reported; saving to the link itself is never attempted.
    const std::filesystem::path target = FinalLinkTarget(path, resolving);
    if (resolving) throw ProfileWriteError(failure + ": " + resolving.message());
    // The rename would replace a read-only file too; a user who made the file read-only meant it.
    if (IsReadOnlyFile(target)) throw ProfileWriteError(failure + ": the file is read-only");
    try {
        // Text is written to the replacing file, and Commit puts it in place of the target. Any
        // OutputError becomes a ProfileWriteError that carries only the path.
        ogf::ReplacingFile file(target);
        const std::string text = Text();
        file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        file.Commit();
    } catch (const ogf::OutputError&) {
        throw ProfileWriteError(failure);
    }
}

void ProfileStringWriter::SetFile(std::filesystem::path folder, std::string fileName) {
    folder_ = std::move(folder);
    fileName_ = std::move(fileName);
    set_ = true;
}

void ProfileStringWriter::WriteString(std::string_view section, std::string_view key,
                                      std::string_view value) const {
    // SetFile must be called before any write.
    if (!set_) throw ProfileWriteError("Unable to write: no settings file chosen");
    const std::filesystem::path path = folder_ / fileName_;
    // Reloading on each write keeps changes made on disk since the last write; a missing file
    // starts empty.
    ProfileFile file = ProfileFile::Load(path);
    file.WriteString(section, key, value);
    file.Save(path);
}

}  // namespace kestrel
