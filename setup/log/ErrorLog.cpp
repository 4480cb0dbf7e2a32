#include "setup/log/ErrorLog.h"

#include "setup/log/ChangeJournal.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/WholeFile.h"
#include "setup/text/PathText.h"

ErrorLog::ErrorLog(const std::string& appDir, UninstallLog& uninstallLog)
    : path_(joinPath(appDir, "error.log")), uninstallLog_(uninstallLog),
      journal_(&ChangeJournal::none()) {}

ErrorLog::~ErrorLog() {
    try {
        write();
    } catch (...) {
    }
}

void ErrorLog::add(const std::string& message) {
    messages_.push_back(message);
}

void ErrorLog::write() {
    if (messages_.empty())
        return;
    std::string text;
    for (const std::string& message : messages_)
        text += message + "\r\n";

    journal_->fileWriting(path_);
    writeWholeFile(path_, text);

    messages_.clear();
    uninstallLog_.setFileClass(UninstallLog::ApplicationFiles);
    uninstallLog_.addEntry(UninstallLog::InstalledFile, path_);
}
