#pragma once

#include <string>

// Folders that other users of the computer cannot write into: a program
// started from one of them cannot be made to load a DLL that someone else
// put beside it.

// The access rights of a private folder in the platform's text form of a
// security descriptor: full access for SYSTEM, the Administrators and the user
// this process runs as, passed on to the files and folders made inside, in a
// protected list, so that the rights of the folder above do not reach in.
// Empty when the user or the calls to describe it cannot be had (Windows 95,
// 98, ME and NT 4).
std::string privateFolderRights();

// Creates the folder `path` with those rights. On Windows 95, 98 and ME, which keep no
// access rights, a plain folder. False, with nothing made, when the folder or
// a file of that name exists already (it is left as it is) or the access
// rights cannot be described (on NT 4).
bool createPrivateFolder(const std::string& path);

// A new private folder in the temporary directory, named `prefix` and 32
// hexadecimal digits of a new GUID, which on Windows 2000 and later comes from
// the system's random generator, so the name cannot be foreseen. Its path,
// without a trailing '\'; empty when none could be made. Something of that
// name that exists already is left alone: the call fails rather than take it.
std::string createPrivateTemporaryFolder(const std::string& prefix);
