// GNOME's labels quoted as GNOME shows them: from its own catalogue for the
// user's language where one is installed (the tests' machine has GNOME's
// portal), the English label elsewhere, and never a broken catalogue's
// bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "app/desktop_labels.h"

namespace kalvero {
namespace {

constexpr const char* Locales = "/usr/share/locale";
constexpr const char* Gnome = "xdg-desktop-portal-gnome";

TEST(DesktopLabel, QuotesTheDesktopsOwnTranslation) {
    if (!std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/xdg-desktop-portal-gnome.mo"))
        GTEST_SKIP() << "GNOME's portal is not installed";
    for (const auto& [language, english, shown] : {
             std::tuple<const char*, const char*, const char*>{"de", "Remote desktop", "Entfernter Bildschirm"},
             {"de", "Allow remote interaction", "Fernzugriff zulassen"},
             {"de", "_Share", "Freigeben"},
             {"fr", "Allow remote interaction", "Autoriser l’interaction à distance"},
             {"fr_CA", "_Share", "Partager"},  // the base language's, where the region has none
             {"", "_Share", "Share"},
             {"tlh", "Remote desktop", "Remote desktop"},
         }) {
        EXPECT_EQ(DesktopLabels(Locales, Gnome, language).Label(english), shown) << language << " " << english;
    }
    EXPECT_EQ(DesktopLabels(Locales, "no-such-catalogue", "de").Label("_Share"), "Share");
}

// A file that is not a catalogue, or one cut short, gives the English
// label; a doubled underscore is an underscore.
TEST(DesktopLabel, ABrokenCatalogueGivesTheEnglishLabel) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("kalvero-locale-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root / "de" / "LC_MESSAGES");
    std::ofstream(root / "de" / "LC_MESSAGES" / "broken.mo", std::ios::binary) << "\xde\x12\x04\x95 not a catalogue";
    EXPECT_EQ(DesktopLabels(root.string(), "broken", "de").Label("_Share"), "Share");
    EXPECT_EQ(DesktopLabels(root.string(), "broken", "de").Label("Snake__case"), "Snake_case");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace kalvero
