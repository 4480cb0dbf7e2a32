#pragma once

#include <windows.h>

#include <string>

// What the installation tells about each change it is about to make to the
// machine, so that a cancelled or failed run can be undone. The handlers call
// it before the change (after it where only the change itself names what it
// made), so that a run that ends between the two leaves at worst an entry
// whose undo finds nothing to do.
//
// This base class keeps nothing: it serves runs that change nothing (an
// imitation) and the handlers' tests. The installation's journal derives from
// it.
class ChangeJournal {
public:
    virtual ~ChangeJournal() = default;

    // The folder `path` and its levels that do not exist yet are about to be
    // created.
    virtual void foldersCreating(const std::string& /*path*/) {}

    // The file `path` is about to be written. A missing file is noted as
    // created; an existing one is put aside first (moved to a backup beside
    // it, copied where it cannot be moved), so that the file is missing when
    // this returns true. False when an existing file could be neither moved
    // nor copied (another program holds it): it stays in place, unchanged.
    virtual bool fileWriting(const std::string& /*path*/) { return true; }

    // The key `subkey` of `root`, and every level of it that does not exist
    // yet, is about to be created.
    virtual void keyCreating(HKEY /*root*/, const std::string& /*subkey*/) {}

    // The value `name` ("" for the default value) of the key is about to be
    // set: its type and data as they are now (or its absence) are kept.
    virtual void valueWriting(HKEY /*root*/, const std::string& /*subkey*/,
                              const std::string& /*name*/) {}

    // The DLL `path` is about to be registered.
    virtual void dllRegistering(const std::string& /*path*/) {}

    // The entry `key` of `section` in the INI file `file` is about to be
    // written: its value as it is now (or its absence) is kept, and a file
    // that does not exist yet is noted as created.
    virtual void iniEntryWriting(const std::string& /*file*/, const std::string& /*section*/,
                                 const std::string& /*key*/) {}

    // The installed file `destination` is about to be moved aside to
    // `sideName`, which is then deleted at the next restart.
    virtual void fileMovingAside(const std::string& /*destination*/,
                                 const std::string& /*sideName*/) {}

    // The system now moves `source` over `destination` at the next restart.
    virtual void replacementScheduled(const std::string& /*source*/,
                                      const std::string& /*destination*/) {}

    // The journal that keeps nothing.
    static ChangeJournal& none() {
        static ChangeJournal nothing;
        return nothing;
    }
};
