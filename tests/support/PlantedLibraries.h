#pragma once

// DLLs planted under the names of system libraries, as a web page may drop
// them into a download folder: each a copy of planted_dll.dll, which leaves
// "<its name>.loaded" in its own folder when anything loads it.

#include "tests/support/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The libraries a program could be tricked into loading from its own folder
// or the folder it runs in: those the programs import or load themselves,
// those the manifest's common controls and the windows bring in, and the
// rich-edit libraries.
const std::vector<std::string>& plantedLibraryNames();

// Puts a planted copy of every library of plantedLibraryNames() into `folder`
// and removes them (and their markers) again when the object goes.
class PlantedLibraries {
public:
    explicit PlantedLibraries(const std::string& folder);
    ~PlantedLibraries();
    PlantedLibraries(const PlantedLibraries&) = delete;
    PlantedLibraries& operator=(const PlantedLibraries&) = delete;

    // The planted libraries that were loaded, by their markers.
    std::vector<std::string> loaded() const;

private:
    std::string folder_;
};

// While the object lives, every program started in the prefix prefers a DLL
// file found on its search path to Wine's own library of that name, for every
// name of plantedLibraryNames(): the order in which Windows looks for any DLL
// outside its KnownDLLs list. Wine reads the machine-wide overrides when a
// process starts, so the programs' children (the uninstaller's copy, whatever
// its name) follow them too. Programs without such a file beside them still
// get Wine's library.
class PreferPlantedLibraries {
public:
    PreferPlantedLibraries();
    ~PreferPlantedLibraries();
    PreferPlantedLibraries(const PreferPlantedLibraries&) = delete;
    PreferPlantedLibraries& operator=(const PreferPlantedLibraries&) = delete;

private:
    std::vector<std::unique_ptr<SavedValue>> overrides_;
};

} // namespace testing_support
