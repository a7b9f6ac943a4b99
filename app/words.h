// Every sentence Kalvero says, in the user's language where a catalogue of
// it is built in, in English otherwise. A message is its English text; a
// placeholder in it is a lowercase name in braces ("{time}"), filled by
// name, so a translation may put it anywhere. Uppercase names in braces
// ("{ENTER}") are key names of the channel notation and are left alone.
//
// The English texts are gathered from the calls of Tr and TrMark into the
// template app/po/kalvero.pot; the build checks that every shipped language
// translates each of them with the same placeholders.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvero {

using Placeholder = std::pair<std::string_view, std::string_view>;

// The message in the chosen language, placeholders filled.
std::string Tr(std::string_view english, std::initializer_list<Placeholder> values = {});

// Marks an English text as a message without translating it, for tables
// whose entries are translated where they are used (with Tr).
constexpr std::string_view TrMark(std::string_view english) { return english; }

// Chooses the first of the user's languages, most preferred first ("de_AT",
// "fr", "en"), that has a catalogue: for "de_AT" a German one serves, and
// one without (Japanese, say) passes to the next. English is built in, so
// it ends the search. Returns the catalogue's language, or an empty string
// for English.
std::string ChooseLanguage(const std::vector<std::string>& preferred);
// What ChooseLanguage chose last ("de", "fr"), or empty for English.
const std::string& ChosenLanguage();

// A note as Kalvero writes it where errors go (standard error, the
// debugger's output): "Kalvero: " and the message, on one line.
std::string NoteLine(std::string_view message);

// The user's languages as gettext finds them in the environment that `get`
// reads: the locale for messages (LC_ALL, else LC_MESSAGES, else LANG),
// after the list in LANGUAGE; none where that locale is C or POSIX, which
// ask for the program's own words.
std::vector<std::string> PosixPreferredLanguages(const std::function<const char*(const char*)>& get);

// The languages with a catalogue built in ("de", "fr").
std::vector<std::string> BuiltInLanguages();

}  // namespace kalvero
