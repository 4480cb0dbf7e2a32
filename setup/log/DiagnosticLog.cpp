#include "setup/log/DiagnosticLog.h"

#include "setup/text/PathText.h"
#include "setup/text/TextNumber.h"

namespace {

// Holds the lock for its scope.
class Locked {
public:
    explicit Locked(thread::CritSect& lock) : lock_(lock) { lock_.lock(); }
    ~Locked() { lock_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    thread::CritSect& lock_;
};

} // namespace

bool DiagnosticLog::open(const std::string& path) {
    const Locked locked(lock_);
    file_.reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    path_ = path;
    openedAt_ = GetTickCount();
    return file_.isOpen();
}

void DiagnosticLog::write(const std::string& text) {
    const Locked locked(lock_);
    if (!file_.isOpen())
        return;
    const unsigned long long elapsed = GetTickCount() - openedAt_;
    std::string line = decimalText(elapsed / 1000);
    if (line.size() < 7)
        line.insert(0, 7 - line.size(), ' ');
    line += "." + decimalText(elapsed % 1000, 3) + " ";
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' || text[at] == '\n') {
            line += " / ";
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
        } else {
            line += text[at];
        }
    }
    line += "\r\n";
    DWORD written = 0;
    WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void DiagnosticLog::close(bool remove) {
    const Locked locked(lock_);
    file_.reset(nullptr);
    if (remove && !path_.empty())
        DeleteFileA(path_.c_str());
}

DiagnosticLog& diagnosticLog() {
    static DiagnosticLog log;
    return log;
}

std::string defaultDiagnosticLogPath(const std::string& program) {
    char folder[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string name = "-" + decimalText(now.wYear, 4) + decimalText(now.wMonth, 2) +
                             decimalText(now.wDay, 2) + "-" + decimalText(now.wHour, 2) +
                             decimalText(now.wMinute, 2) + decimalText(now.wSecond, 2) + "-" +
                             decimalText(GetCurrentProcessId()) + ".log";
    const std::string directory =
        length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
    return joinPath(directory, program + name);
}
