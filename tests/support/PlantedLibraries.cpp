#include "tests/support/PlantedLibraries.h"

#include "tests/support/TestFiles.h"

#include <windows.h>

namespace testing_support {

const std::vector<std::string>& plantedLibraryNames() {
    // version.dll is not among them: Wine's own user32 imports it (the
    // system's does not), so under Wine a planted one is loaded before any
    // code of the program runs. That no shipped program imports it is checked
    // when the programs are built.
    static const std::vector<std::string> names = {"comctl32", "riched32", "riched20", "msftedit",
                                                   "uxtheme",  "dwmapi",   "propsys",  "cryptbase"};
    return names;
}

PlantedLibraries::PlantedLibraries(const std::string& folder) : folder_(folder) {
    const std::string planted = programDirectory() + "\\planted_dll.dll";
    for (const std::string& name : plantedLibraryNames())
        CopyFileA(planted.c_str(), (folder_ + "\\" + name + ".dll").c_str(), FALSE);
}

PlantedLibraries::~PlantedLibraries() {
    for (const std::string& name : plantedLibraryNames()) {
        DeleteFileA((folder_ + "\\" + name + ".dll").c_str());
        DeleteFileA((folder_ + "\\" + name + ".loaded").c_str());
    }
}

std::vector<std::string> PlantedLibraries::loaded() const {
    std::vector<std::string> loaded;
    for (const std::string& name : plantedLibraryNames()) {
        if (fileExists(folder_ + "\\" + name + ".loaded"))
            loaded.push_back(folder_ + "\\" + name + ".dll");
    }
    return loaded;
}

PreferPlantedLibraries::PreferPlantedLibraries() {
    for (const std::string& name : plantedLibraryNames()) {
        overrides_.push_back(
            std::make_unique<SavedValue>(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", name));
        overrides_.back()->setText("native,builtin");
    }
}

PreferPlantedLibraries::~PreferPlantedLibraries() = default;

} // namespace testing_support
