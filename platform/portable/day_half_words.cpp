/*
 * Looks up pairs of words for morning and afternoon that a language may use. The words lie in a
 * fixed table, one row for each pair, and a language with several spellings has several rows. A
 * lookup walks the whole table and returns copies, with English in front.
 */
#include "platform/portable/day_half_words.h"

namespace kalvero {

namespace {

// The two words of a row are handed out together, so a word that pairs with two others is written
// twice: "chr" has the same morning word in both its rows. The texts are string literals, so the
// pointers stay good for the whole run.
struct LanguageDayHalves {
    const char* language;
    const char32_t* am;
    const char32_t* pm;
};

// Where the CLDR data of Qt 6.4 and of Wine differ, both sides' words; and
// Hindi's, which Windows writes and neither of those holds.
constexpr LanguageDayHalves Table[] = {
    {"aa", U"saaku", U"carra"},
    {"ast", U"de la mañana", U"de la tarde"},
    {"bg", U"пр.об.", U"сл.об."},
    {"bs", U"prijepodne", U"popodne"},
    {"bs", U"пре\u202fподне", U"поподне"},
    {"bs", U"прије подне", U"послије подне"},
    {"byn", U"ፋዱስ\u202fጃብ", U"ፋዱስ\u202fደምቢ"},
    {"chr", U"ᏌᎾᎴ", U"ᏒᎯᏱᎢ"},
    {"chr", U"ᏌᎾᎴ", U"ᏒᎯᏱᎢᏗᏢ"},
    {"cu", U"ДП", U"ПП"},
    {"cy", U"yb", U"yh"},
    {"doi", U"सवेर", U"बाद दपैहर"},
    {"doi", U"सवेर", U"स’ञ"},
    {"dsb", U"dop.", U"wótp."},
    {"dsb", U"dopołdnja", U"wótpołdnja"},
    {"fa", U"ق.ظ.", U"ب.ظ."},
    {"fa", U"قبل\u200cازظهر", U"بعدازظهر"},
    {"fr", U"mat.", U"soir"},
    {"fr", U"matin", U"soir"},
    {"gsw", U"am Vormittag", U"am Namittag"},
    {"gsw", U"vorm.", U"nam."},
    {"guz", U"Ma", U"Mo"},
    {"guz", U"Mambia", U"Mog"},
    {"ha", U"SF", U"YM"},
    {"ha", U"Safiya", U"Yamma"},
    {"hi", U"पूर्वाह्न", U"अपराह्न"},
    {"hsb", U"dop.", U"pop."},
    {"hsb", U"dopołdnja", U"popołdnju"},
    {"ig", U"N’ụtụtụ", U"N’abali"},
    {"kl", U"u.t.", U"u.k."},
    {"kln", U"karoon", U"kooskoliny"},
    {"kln", U"krn", U"koosk"},
    {"ko", U"오전", U"오후"},
    {"ksh", U"Uhr vörmiddaachs", U"Uhr nommendaachs"},
    {"ksh", U"v.M.", U"n.M."},
    {"ku", U"BN", U"PN"},
    {"ku", U"ب.ن", U"د.ن"},
    {"ky", U"таңкы", U"түштөн кийинки"},
    {"ky", U"тң", U"тк"},
    {"lv", U"priekšp.", U"pēcp."},
    {"lv", U"priekšpusdienā", U"pēcpusdienā"},
    {"mk", U"претпл.", U"попл."},
    {"mk", U"претпладне", U"попладне"},
    {"mni", U"এ এম", U"পি এম"},
    {"mni", U"নুমাং", U"PM"},
    {"nds", U"vm", U"nm"},
    {"nn", U"f.m.", U"e.m."},
    {"nqo", U"ߛ", U"ߥ"},
    {"os", U"ӕмбисбоны размӕ", U"ӕмбисбоны фӕстӕ"},
    {"pcm", U"FM", U"FI"},
    {"pcm", U"Fọ mọ́nin", U"Fọ ívnin"},
    {"pt", U"da manhã", U"da tarde"},
    {"sa", U"पूर्वाह्न", U"अपराह्न"},
    {"sat", U"ᱥᱮᱛᱟᱜ", U"ᱧᱤᱫᱟᱹ"},
    {"sd", U"صبح، منجهند", U"منجهند، شام"},
    {"sd", U"صبح،\u202fمنجهند", U"شام،\u202fمنجهند"},
    {"sd", U"मंझंदि खां पहिंरियों", U"मंझंदि खां पोइ"},
    {"se", U"iđitbeaivet", U"eahketbeaivet"},
    {"sma", U"i.b.", U"e.b."},
    {"smj", U"i.b.", U"e.b."},
    {"sms", U"i.b.", U"e.b."},
    {"sq", U"e paradites", U"e pasdites"},
    {"sq", U"p.d.", U"m.d."},
    {"ssy", U"saaku", U"carra"},
    {"syr", U"ܩܛ", U"ܒܛ"},
    {"th", U"ก่อนเที่ยง", U"หลังเที่ยง"},
    {"tig", U"ቀደም\u202fሰርምዕል", U"ሓቆ\u202fስርምዕል"},
    {"tk", U"go.öň", U"go.soň"},
    {"tk", U"günortadan öň", U"günortadan soň"},
    {"to", U"hengihengi", U"efiafi"},
    {"ug", U"چ.ب", U"چ.ك"},
    {"ug", U"چۈشتىن بۇرۇن", U"چۈشتىن كېيىن"},
    {"wal", U"ማለዶ", U"ቃማ"},
};

}  // namespace

std::vector<DayHalfWords> OtherDayHalves(std::string_view language) {
    // English goes in without a condition, so the result is never empty: a language with no row
    // gets this pair alone.
    std::vector<DayHalfWords> words{{U"AM", U"PM"}};
    for (const LanguageDayHalves& row : Table) {
        // The string_view makes this a comparison of text, not of pointers. It is exact: "ko"
        // finds its row, "ko-KR" and "KO" find none. The loop does not stop at a match, since "bs"
        // has three rows and comes back with four pairs, English included.
        if (row.language == language) words.push_back({row.am, row.pm});
    }
    return words;
}

}  // namespace kalvero
