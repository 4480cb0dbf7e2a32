#pragma once

#include <string>
#include <vector>

// What setup reads from Setup.ini and from a language file: every section and
// key by its exact name, and how the engine reads each value.
namespace catalogue {

enum class ValueKind {
    Text,
    VariableFlag, // true when the first byte is Y, y or 1
    DocumentFlag, // true for yes or true in any case, or a first byte 1
    Decimal,
    Hexadecimal,
    Font,
    Alignment,
};

struct Key {
    const char* name;
    ValueKind kind;
    const char* variable; // the variable it becomes, or nullptr when none
};

struct Section {
    const char* name;
    std::vector<Key> keys;
    bool records; // every non-blank line is a record
};

const std::vector<Section>& setupSections();
const Section* findSetupSection(const std::string& name);
const Key* findKey(const Section& section, const std::string& name);

// A section of a language file and the page whose flag variable decides whether
// setup reads it (nullptr: read whatever the pages are).
struct LanguageSection {
    const char* name;
    const char* pageFlag;
    std::vector<const char*> keys;
};

const std::vector<LanguageSection>& languageSections();
const LanguageSection* findLanguageSection(const std::string& name);

// Variables setup sets itself: the folders, the user's answers and a few
// settings without a key of their own.
const std::vector<const char*>& builtInVariables();

// The known name nearest to `name` by edit distance, or empty when none is
// close enough to be a likely misspelling.
std::string nearestName(const std::string& name, const std::vector<std::string>& known);

} // namespace catalogue
