#include "setup/records/IniFileRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/text/FolderPath.h"
#include "setup/text/PathText.h"

#include <windows.h>

IniFileRecordHandler::IniFileRecordHandler(UninstallLog&, ErrorLog& errorLog)
    : errorLog_(errorLog) {}

bool IniFileRecordHandler::process(const std::string& record) {
    const std::string file = cursor_.first(record);
    const std::string section = cursor_.next();
    const std::string key = cursor_.next();
    const std::string value = cursor_.next();
    if (file.empty())
        return false;
    // A bare name is the platform's: a file of the Windows folder. A name
    // with a folder must say where that folder is, or the platform would
    // look for it below the Windows folder.
    if (lastSeparator(file) != std::string::npos && !isFullPath(file)) {
        errorLog_.add("INI file is not a full path:" + file);
        return false;
    }
    // Never null pointers: a null key or value would delete entries instead.
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
           FALSE;
}
