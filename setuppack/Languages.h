#pragma once

#include <string>

// The code page a language's texts need, and the name under which the
// language page should list it (its own name for itself, where the code page
// of a Western Windows can show that name, since the page lists the names
// before any language is chosen).
struct LanguageInfo {
    unsigned codePage = 1252;
    std::string shownAs; // empty: the name is fine as it is
};

LanguageInfo languageInfo(const std::string& name);
