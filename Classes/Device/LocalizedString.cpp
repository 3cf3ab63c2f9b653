/*
 * Looks up the player's texts by key in a string table filled on demand from one language file. A
 * lookup that finds the table empty loads the whole file first: it is cut at line breaks, and each
 * line is stripped to a key and a text and stored. Later lookups only search the table, which all
 * the functions here share without a lock.
 */
#include "LocalizedString.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/Application.h"
#include "services/FileUtils.h"
#include "zelString.h"

namespace {

using StringTable = std::map<std::string, std::string>;

StringTable& table() {
    // Map nodes stay put, so a text pointer handed out holds until the table is cleared.
    static StringTable strings;
    return strings;
}

const char* languageFileName() {
    switch (eng::Application::getInstance().getCurrentLanguage()) {
        case eng::LanguageType::Russian:
            return "Localized_ru";
        case eng::LanguageType::Korean:
            return "Localized_ko";
        case eng::LanguageType::Japanese:
            return "Localized_jp";
        default:
            return "Localized_en";
    }
}

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string_view dropLeading(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
}

std::string_view dropTrailing(std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

std::string withLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void addLine(std::string_view line) {
    if (line.find("/*") != std::string_view::npos || line.find("//") != std::string_view::npos)
        return;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return;

    // The character before "=" is the blank (or the closing quote) that
    // separates it from the key; written without either, the key loses its
    // last letter. Our files always have the blank.
    std::string_view key = line.substr(0, equals == 0 ? 0 : equals - 1);
    key = dropTrailing(dropLeading(trimBlanks(key), '"'), '"');

    std::string_view text = trimBlanks(line.substr(equals + 1));
    // The semicolon must go before the closing quote it hides. One inside the quotes stays: "Hi;";
    // gives Hi; as its text.
    text = dropTrailing(dropTrailing(dropLeading(text, '"'), ';'), '"');

    table().emplace(std::string(key), withLineBreaks(text));
}

void loadTable() {
    const std::optional<std::string> contents = eng::FileUtils::getInstance().getStringFromFile(
        zelString("localized/%1").replaceArg(languageFileName()));
    // Empty contents must stop here, as the size less one below would wrap round to a huge length.
    if (!contents || contents->empty()) return;

    // The last byte is the file's final line break.
    std::string_view rest(contents->data(), contents->size() - 1);
    while (true) {
        const auto end = rest.find('\n');
        // With no break left, end is npos and substr takes the whole rest, so the last line is
        // added before the loop ends.
        addLine(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

const char* LocalizedString(const char* key) {
    if (!key) return key;
    if (table().empty()) loadTable();
    const auto it = table().find(key);
    // An entry with an empty text counts as missing, so the key shows instead.
    if (it == table().end() || it->second.empty()) return key;
    return it->second.c_str();
}

void LocalizedStringResetForTesting() {
    table().clear();
}
