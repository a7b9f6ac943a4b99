/*
 * Turns English texts into the chosen language and fills in their placeholders.
 * PosixPreferredLanguages draws up a preference list from the environment, and ChooseLanguage
 * walks such a list and sets the two variables that Tr and ChosenLanguage read afterwards. Tr
 * returns finished copies, so a text made before a new choice keeps its old language.
 */
#include "app/words.h"

#include <optional>

#include "app/built_in_catalogues.h"
#include "app/catalogue.h"

namespace kalvero {

namespace {

// The catalogue in use; none for English. Chosen once, at start, before
// the window says anything.
std::optional<Catalogue> chosen;
std::string chosenLanguage;

// "de_DE.UTF-8@euro" → "de_DE"; "de-DE" (as Windows writes it) → "de_DE".
std::string Bare(std::string name) {
    name = name.substr(0, name.find_first_of(".@"));
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

std::optional<std::string_view> BuiltIn(const std::string& language) {
    for (const BuiltInCatalogue& catalogue : BuiltInCatalogues)
        if (catalogue.language == language) return catalogue.bytes;
    return std::nullopt;
}

}  // namespace

std::string ChooseLanguage(const std::vector<std::string>& preferred) {
    // Cleared first, so that each return without a match leaves Tr giving the English text.
    chosen.reset();
    chosenLanguage.clear();
    for (const std::string& name : preferred) {
        const std::string bare = Bare(name);
        if (bare.empty()) continue;
        const std::string language = bare.substr(0, bare.find('_'));
        if (language == "en" || language == "C" || language == "POSIX") return {};
        // The regional name goes first: "de_AT" is looked up as "de_AT", then as "de".
        for (const std::string& candidate : {bare, language}) {
            if (const auto bytes = BuiltIn(candidate)) {
                chosen.emplace(*bytes);
                chosenLanguage = candidate;
                return candidate;
            }
        }
    }
    return {};
}

std::vector<std::string> PosixPreferredLanguages(const std::function<const char*(const char*)>& get) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next one is asked.
        if (const char* value = get(name); value && *value) {
            locale = value;
            break;
        }
    }
    // Tested before LANGUAGE is read, so "C.UTF-8" yields no languages even when LANGUAGE names
    // some.
    const std::string bare = Bare(locale);
    if (bare.empty() || bare == "C" || bare == "POSIX") return {};
    std::vector<std::string> languages;
    if (const char* list = get("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // Empty entries are skipped: "de::fr" gives "de" and "fr".
            if (colon != 0) languages.emplace_back(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    languages.push_back(locale);
    return languages;
}

const std::string& ChosenLanguage() { return chosenLanguage; }

std::string NoteLine(std::string_view message) { return "Kalvero: " + std::string(message); }

std::vector<std::string> BuiltInLanguages() {
    std::vector<std::string> languages;
    for (const BuiltInCatalogue& catalogue : BuiltInCatalogues) languages.emplace_back(catalogue.language);
    return languages;
}

std::string Tr(std::string_view english, std::initializer_list<Placeholder> values) {
    std::string_view message = english;
    if (chosen) {
        if (const auto translated = chosen->Find(english)) message = *translated;
    }
    if (values.size() == 0) return std::string(message);
    std::string out;
    out.reserve(message.size() + 32);
    std::size_t i = 0;
    while (i < message.size()) {
        bool filled = false;
        if (message[i] == '{') {
            for (const Placeholder& value : values) {
                const std::string_view name = value.first;
                // The name must fill the braces exactly: "time" does not match "{times}". The
                // length is checked before the closing brace is read, as the message may end
                // there.
                if (message.compare(i + 1, name.size(), name) == 0 && i + 1 + name.size() < message.size() &&
                    message[i + 1 + name.size()] == '}') {
                    out += value.second;
                    // Steps over the name and both braces, 6 characters for "{time}". The value
                    // just added is not scanned again, so braces inside it stay as they are.
                    i += name.size() + 2;
                    filled = true;
                    break;
                }
            }
        }
        // A brace that no value matches is copied like any other character, which keeps "{ENTER}"
        // whole.
        if (!filled) out += message[i++];
    }
    return out;
}

}  // namespace kalvero
