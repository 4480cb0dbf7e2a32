/*
 * Maps a language name to the Windows ANSI code page its texts use. For some English names it also
 * gives the native name to show instead. The lookup is a linear search of one fixed table.
 */
#include "setuppack/Languages.h"

namespace {

struct Entry {
    const char* name;
    unsigned codePage;
    // Null when the name itself is the one to show.
    const char* shownAs;
};

// Names as UTF-8, as the package folder holds them; setuppack build writes
// Setup.ini in the code page of its default language.
const Entry kLanguages[] = {
    {"English", 1252, nullptr},
    {"Deutsch", 1252, nullptr},
    {"German", 1252, "Deutsch"},
    {"Fran\xC3\xA7"
     "ais",
     1252, nullptr},
    {"French", 1252,
     "Fran\xC3\xA7"
     "ais"},
    {"Espa\xC3\xB1"
     "ol",
     1252, nullptr},
    {"Spanish", 1252,
     "Espa\xC3\xB1"
     "ol"},
    {"Italiano", 1252, nullptr},
    {"Italian", 1252, "Italiano"},
    {"Nederlands", 1252, nullptr},
    {"Dutch", 1252, "Nederlands"},
    {"Portugu\xC3\xAA"
     "s",
     1252, nullptr},
    {"Portuguese", 1252,
     "Portugu\xC3\xAA"
     "s"},
    {"Svenska", 1252, nullptr},
    {"Swedish", 1252, "Svenska"},
    {"Dansk", 1252, nullptr},
    {"Danish", 1252, "Dansk"},
    {"Norsk", 1252, nullptr},
    {"Norwegian", 1252, "Norsk"},
    {"Suomi", 1252, nullptr},
    {"Finnish", 1252, "Suomi"},
    {"Polski", 1250, nullptr},
    {"Polish", 1250, "Polski"},
    {"Magyar", 1250, nullptr},
    {"Hungarian", 1250, "Magyar"},
    {"Czech", 1250, nullptr},
    {"Russian", 1251, nullptr},
    {"Greek", 1253, nullptr},
    {"Turkish", 1254, nullptr},
    {"Chinese", 936, nullptr},
    {"ChineseSimplified", 936, nullptr},
    {"ChineseTraditional", 950, nullptr},
    {"Japanese", 932, nullptr},
    {"Korean", 949, nullptr},
};

} // namespace

LanguageInfo languageInfo(const std::string& name) {
    LanguageInfo info;
    // The match is exact and case-sensitive, so "german" finds nothing, and an unknown name
    // returns info with its default values unchanged. For example, "German" gives code page 1252
    // shown as "Deutsch".
    for (const Entry& entry : kLanguages)
        if (name == entry.name) {
            info.codePage = entry.codePage;
            if (entry.shownAs)
                info.shownAs = entry.shownAs;
        }
    return info;
}
