#pragma once

#include "setup/records/RecordHandler.h"
#include "setup/text/RecordFieldCursor.h"

#include <string>

class ErrorLog;
class UninstallLog;

// Carries out INI file records, "&comma;" left as written:
//   <file>,<section>,<key>,<value>
// writes <key>=<value> into [<section>] of <file> through the platform's
// profile service (a bare file name lands in the Windows directory). Fields
// after the value are ignored, so a value holds no comma of its own (a comma
// a person typed, kTypedComma, stays in its field). A record with an empty
// file field is skipped; one whose file has a folder that is not a full path
// is reported to the error log. A file the record created is recorded among
// the application files, so that the uninstaller removes it with its folder;
// entries written into a file that was there before are not recorded, and
// neither is a file of the Windows or system folder, which the uninstaller
// never removes.
class IniFileRecordHandler : public RecordHandler {
public:
    // Neither log is owned.
    IniFileRecordHandler(UninstallLog& uninstallLog, ErrorLog& errorLog);

    // False when the file field is empty or not a full path, or the platform
    // refused the write.
    bool process(const std::string& record) override;

private:
    RecordFieldCursor cursor_{false, true};
    UninstallLog& uninstallLog_;
    ErrorLog& errorLog_;
};
