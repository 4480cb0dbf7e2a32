#pragma once

#include "setup/text/IniDocument.h"
#include "setup/text/VariableTable.h"
#include "setuppack/SourceText.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Diagnostic {
    std::string file; // relative to the package folder
    int line = 0;     // from 1; 0 for the file as a whole
    bool error = false;
    std::string message;
};

// `file:line: error|warning: message`.
std::string formatDiagnostic(const Diagnostic& diagnostic);

// A file that goes into setup.zip: its member name (with '/') and where it is.
struct PackageMember {
    std::string name;
    std::string path;
};

// Reads a package folder (Setup.ini, the language files it names, the files
// it refers to through %SetupDir%, the product files in `files/`) by setup's
// own reading rules and reports what setup would do differently from what its
// author probably meant.
class PackageChecker {
public:
    // `memberFolders` are looked in, in order, for members that `files/`
    // lacks (the build folder of the engine's programs, for example).
    PackageChecker(std::string folder, std::vector<std::string> memberFolders);

    // Every finding, ordered by file and line.
    std::vector<Diagnostic> check();
    static bool hasErrors(const std::vector<Diagnostic>& diagnostics);

    // After check(): what `build` ships.
    const std::vector<PackageMember>& members() const { return members_; }
    const std::vector<std::string>& languages() const { return languages_; }
    const std::vector<std::string>& setupDirFiles() const { return setupDirFiles_; }
    unsigned setupCodePage() const { return setupCodePage_; }

private:
    struct Reference {
        std::string section;
        int line;
        std::string text;
    };

    void report(const std::string& file, int line, bool error, const std::string& message);
    void checkTextForm(const std::string& file, const SourceText& text);
    void checkSectionHeaders(const std::string& file, const SourceText& text,
                             const std::vector<std::string>& known, bool setupIni);
    void checkSettings();
    void checkValue(int line, const std::string& key, int kind, const std::string& value);
    void loadVariables();
    void checkReferences(int line, const std::string& text);
    void checkPath(int line, const std::string& what, const std::string& path);
    void checkRecords();
    void checkFolderRecord(int line, const std::string& record);
    void checkFileRecord(int line, const std::string& record);
    void checkShortcut(int line, const std::string& record);
    void checkRegistryRecord(int line, const std::string& record);
    void checkFileType(int line, const std::string& record);
    void checkIniRecord(int line, const std::string& record);
    void checkUnnamedProductFiles();
    void checkLanguages();
    void checkLanguage(const std::string& name, int listLine);
    void checkCodePage(const std::string& file, const SourceText& text, unsigned codePage);
    void checkSetupDirFile(int line, const std::string& value);
    void checkSidePicture(int line, const std::string& path);
    std::string expand(const std::string& text) const;
    bool enabled(const char* flagVariable);
    // The lines of a section with their line numbers, as setup finds them.
    std::vector<std::pair<int, std::string>> sectionLines(const SourceText& text,
                                                          const IniDocument& document,
                                                          const std::string& section) const;

    std::string folder_;
    std::vector<std::string> memberFolders_;
    std::vector<Diagnostic> diagnostics_;
    SourceText setupText_;
    std::unique_ptr<IniDocument> setup_;
    VariableTable variables_;
    std::set<std::string> folders_;           // expanded folders that records make, lower case
    std::map<std::string, int> registryKeys_; // "ROOT,subkey" of key records and their line
    std::map<std::string, std::string> productFiles_; // lower-case member name -> path
    std::set<std::string> namedMembers_;              // lower case
    std::set<std::string> missingMembers_;
    std::vector<PackageMember> members_;
    std::vector<std::string> languages_;
    std::vector<std::string> setupDirFiles_;
    unsigned setupCodePage_ = 1252;
};
