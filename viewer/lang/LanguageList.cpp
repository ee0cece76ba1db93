/*
 * Splits the text of the language list into lines and reads that text from disk in binary mode.
 * Binary mode keeps CR characters in the text, so the splitter alone decides where lines end.
 */
#include "viewer/lang/LanguageList.h"

#include <fstream>
#include <iterator>

namespace kestrel {

std::vector<std::string> SplitListLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops once start reaches the end, so a final line break adds no entry and empty
    // text gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR followed by LF counts as one break: "a\r\nb" gives "a" and "b", but "a\r\rb" gives
        // "a", "" and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadLanguageList(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() marks a failed read, because reaching the end of the file also sets the eof and
    // fail flags.
    if (in.bad()) return std::nullopt;
    return SplitListLines(text);
}

}  // namespace kestrel
