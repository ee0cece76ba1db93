#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Raised when a profile file cannot be written; the message names the file.
class ProfileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An existing regular file that must not be replaced: no write permission bit is set for anyone
// (this holds for the super-user too), or the system refuses this user write access to it.
bool IsReadOnlyFile(const std::filesystem::path& path);

// Whether no write permission bit is set for anyone: read-only by intent, also for the super-user,
// who may write anyway.
bool NobodyMayWrite(std::filesystem::perms permissions);

// An INI-style profile file held in memory, read and written key by key with the classic
// private-profile rules:
//  - section and key names match without regard to (ASCII) case; the first match counts;
//  - whitespace around names and values is dropped, and so is one pair of matching quotes
//    around a value; a value read is cut to kMaxValueLength characters;
//  - writing a key replaces its line in place, appends it after the last entry of its section,
//    or appends the section and the key to the end of the file;
//  - nothing is ever deleted and no comments are written.
// Lines the reader does not understand are kept as they are.
class ProfileFile {
  public:
    static constexpr std::size_t kMaxValueLength = 2047;

    ProfileFile() = default;
    static ProfileFile FromText(std::string_view text);
    // An absent or unreadable file reads as an empty one, as the profile functions do.
    static ProfileFile Load(const std::filesystem::path& path);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Line breaks in the value are dropped: they would split the line into other entries.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;
    // Writes the whole file through a temporary file in the same folder and a rename, so the
    // old file stays intact until the new one is complete. When `path` is a symbolic link (or a
    // chain of them) the file it leads to is written, and the link stays. A file (at the end of
    // the links) that exists and is read-only (IsReadOnlyFile) is left as it is. Throws
    // ProfileWriteError.
    void Save(const std::filesystem::path& path) const;

  private:
    struct Located {
        std::optional<std::size_t> sectionLine;  // the "[section]" line
        std::size_t sectionEnd = 0;              // one past the section's last entry line
        std::optional<std::size_t> keyLine;
    };
    Located Locate(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
    std::string eol_ = "\n";
};

// Writes one string value into a profile file at once: set the folder and the file name, then
// write. The folder may or may not end with a separator.
class ProfileStringWriter {
  public:
    void SetFile(std::filesystem::path folder, std::string fileName);
    bool IsSet() const { return set_; }
    // Throws ProfileWriteError (also when no file was set).
    void WriteString(std::string_view section, std::string_view key, std::string_view value) const;

  private:
    std::filesystem::path folder_;
    std::string fileName_;
    bool set_ = false;
};

}  // namespace kestrel
