// The shipped language files and the list file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/lang/LanguageList.h"
#include "viewer/lang/LanguageTables.h"

namespace kestrel {
namespace {

const std::filesystem::path kLngFolder = KESTREL_LNG_SOURCE_DIR;

TEST(LanguageData, ListNamesTheShippedFiles) {
    const auto list = ReadLanguageList(kLngFolder / "Files.cfg");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (std::vector<std::string>{"Russian.lng", "English.lng"}));
}

TEST(LanguageData, ShippedFilesHaveEveryKey) {
    for (const char* file : {"Russian.lng", "English.lng"}) {
        std::ifstream in(kLngFolder / file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_TRUE(IsValidUtf8(text)) << file;
        const ProfileFile lng = ProfileFile::FromText(text);
        EXPECT_TRUE(lng.Read("info", "author").has_value()) << file;
        EXPECT_TRUE(lng.Read("info", "lang").has_value()) << file;
        for (const LanguageWindow window : kLanguageWindows) {
            const LanguageSection s = SectionOf(window);
            for (const LanguageKey& key : s.keys) {
                const auto value = lng.Read(s.name, key.key);
                // Present in every file; an empty value stands for an empty designed text.
                EXPECT_TRUE(value.has_value()) << file << " [" << s.name << "] " << key.key;
            }
        }
    }
}

// The other way round: a key the shipped files hold for a window is one the window applies, so no
// translated text lies unused while the window keeps its designed one.
// The keys of a section of a language file, in the file's order.
std::vector<std::string> KeysOf(const std::filesystem::path& file, std::string_view section) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> keys;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[')) {
            inSection = line == "[" + std::string(section) + "]";
        } else if (inSection && !line.starts_with(';') && line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

TEST(LanguageData, EveryKeyOfTheShippedFilesIsApplied) {
    for (const char* file : {"Russian.lng", "English.lng"}) {
        for (const LanguageWindow window : kLanguageWindows) {
            const LanguageSection s = SectionOf(window);
            const std::vector<std::string> keys = KeysOf(kLngFolder / file, s.name);
            EXPECT_FALSE(keys.empty()) << file << " [" << s.name << "]";
            for (const std::string& key : keys) {
                const bool applied =
                    std::any_of(s.keys.begin(), s.keys.end(),
                                [&](const LanguageKey& k) { return EqualsNoCase(k.key, key); });
                EXPECT_TRUE(applied) << file << " [" << s.name << "] " << key;
            }
        }
    }
}

// Every text the viewer shows outside its windows' components is in both shipped files: the
// Russian file holds the built-in text, the English file its own with the same "%s" slots.
TEST(LanguageData, ShippedFilesHaveEveryMessage) {
    std::size_t count = 0;
    for (const MessageText& text : AllMessageTexts()) {
        ++count;
        const auto slots = [](std::string_view t) {
            std::size_t n = 0;
            for (std::size_t at = t.find("%s"); at != std::string_view::npos;
                 at = t.find("%s", at + 2)) {
                ++n;
            }
            return n;
        };
        // Each slot filled with "%s" again gives the text as the file holds it (six at most).
        const auto read = [&text](const char* file) {
            return LocalMessage(kLngFolder, file, text, {"%s", "%s", "%s", "%s", "%s", "%s"});
        };
        const std::string russian = read("Russian.lng");
        const std::string english = read("English.lng");
        EXPECT_EQ(russian, text.russian) << text.key;
        EXPECT_NE(english, text.russian) << text.key << ": no English text";
        EXPECT_FALSE(english.empty()) << text.key;
        EXPECT_TRUE(IsValidUtf8(english)) << text.key;
        EXPECT_EQ(slots(english), slots(text.russian)) << text.key;
        // Without a language file the Russian text stands.
        EXPECT_EQ(read("NoSuch.lng"), text.russian);
    }
    EXPECT_GT(count, 20u);
}

TEST(LanguageData, ListLines) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a.lng", {"a.lng"}},
        {"a.lng\n", {"a.lng"}},
        {"a.lng\r\nb.lng\r\n", {"a.lng", "b.lng"}},
        {"a.lng\rb.lng", {"a.lng", "b.lng"}},
        {"a.lng\n\nb.lng", {"a.lng", "", "b.lng"}},
        {"\n", {""}},
        {"a\n\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitListLines(c.text), c.lines) << c.text;
    EXPECT_FALSE(ReadLanguageList(kLngFolder / "NoSuchList.cfg").has_value());
}

}  // namespace
}  // namespace kestrel
