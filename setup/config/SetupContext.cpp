/*
 * Holds the central setup state. It owns the configuration and language documents, the uninstall
 * log and the before-install program, keeps the variable table, and stores the wizard's page slots
 * in one int array whose last two entries are the first and current page. Most accessors forward
 * to VariableTable or IniDocument, and a missing document reads as empty or zero rather than
 * failing. Values read from a document become variables through copyValue. Page navigation scans
 * the slots for enabled entries around the current page. Teardown is ordered so that the uninstall
 * log is written before encodeUninstallLogFile inverts its bytes.
 */
#include "setup/config/SetupContext.h"

#include "setup/errors/FileException.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/FileHandle.h"
#include "setup/platform/PathExists.h"
#include "setup/platform/WholeFile.h"
#include "setup/system/RunAppRecord.h"
#include "setup/text/PathText.h"
#include "setup/text/RecordFieldCursor.h"

#include <algorithm>
#include <cstring>
#include <set>

// The handle's scope ends before writeWholeFile is called on the same path. A failed open, a
// failed size query, an empty file or a failed allocation of size bytes returns and leaves the
// file untouched.
void encodeUninstallLogFile(const std::string& path) {
    std::string bytes;
    {
        FileHandle file;
        std::uint32_t size = 0;
        // Rejecting size 0 here guarantees that bytes[0] exists for the check below.
        if (!file.openForReading(path.c_str(), nullptr) || !file.size(size) || size == 0)
            return;
        try {
            bytes.resize(size);
        } catch (...) {
            return;
        }
        std::uint32_t bytesRead = 0;
        if (!file.read(&bytes[0], size, bytesRead))
            return;
    }
    // An encoded log starts with the complement of '[', so it is never encoded twice.
    if (bytes[0] != '[')
        return;
    // Inverting maps '[' (91) to 164, so a second call sees a first byte other than '[' and
    // returns without changing anything.
    for (char& byte : bytes)
        byte = static_cast<char>(~static_cast<unsigned char>(byte));
    try {
        writeWholeFile(path, bytes);
    } catch (const FileException&) {
        // Nothing is reported: the log is the uninstaller's, and the run is over.
    }
}

// Every member keeps its in-class initializer; no configuration is read and setup.zip is not
// checked.
SetupContext::SetupContext() = default;

// The documents and variables are loaded first. If setup.zip is then missing, the throw skips the
// destructor body, so no setup.log is encoded, while the members already built are still
// destroyed.
SetupContext::SetupContext(const std::string& packageDirectory)
    : packageDirectory_(packageDirectory) {
    loadConfiguration();
    // The archive is looked for by its bare name, in the current directory.
    if (!exists("setup.zip"))
        throw FileException("setup.zip", FileException::NotFound);
}

SetupContext::~SetupContext() {
    configDocument_.reset();
    // Deleting the log writes setup.log if that has not happened yet, before
    // the file is encoded below.
    uninstallLog_.reset();
    languageDocument_.reset();
    beforeInstallRun_.reset();
    afterInstallCommand_.reset();
    beforeUninstallCommand_.reset();
    // Everything is caught because an exception leaving a destructor would end the process.
    try {
        // Without an application directory there is no log of this run, and a
        // setup.log relative to the current directory may belong to anyone.
        const std::string appDir = getAppDir();
        if (!appDir.empty() && !getFlagVariable("TextLogFileFormat"))
            encodeUninstallLogFile(joinPath(appDir, "setup.log"));
    } catch (...) {
        // Nothing is reported from here, not even a failed allocation.
    }
}

void SetupContext::setConfigDocument(std::unique_ptr<IniDocument> document) {
    configDocument_ = std::move(document);
}

void SetupContext::setLanguageDocument(std::unique_ptr<IniDocument> document) {
    languageDocument_ = std::move(document);
}

std::string SetupContext::getVariable(const std::string& name, bool expand) {
    return variables_.get(name, expand);
}

void SetupContext::setVariable(const std::string& name, const std::string& value) {
    variables_.set(name, value);
}

void SetupContext::expandVariables(std::string& text) const {
    variables_.expand(text);
}

void SetupContext::expandRecord(std::string& record) const {
    // The set is built once, on the first call, and shared by every later call.
    static const std::set<std::string> typed = {"AppDir", "OutputProgramGroup", "UserName",
                                                "UserCompany", "UserSerial"};
    variables_.expandMarkingCommas(record, typed);
}

// Each record in the six folder and file sections whose destination field starts with %AppDir% has
// the rest of that field expanded and measured in bytes. Example: a file record whose third field
// is "%AppDir%\bin\tool.exe" gives below "\bin\tool.exe", so files becomes at least 13, and
// folders becomes at least the length of its directory part.
FolderRoom SetupContext::appDirRoom() {
    static const std::string appDir = "%AppDir%";
    // The field that names the destination, by section.
    static const struct {
        const char* section;
        int field;
        bool folder;
    } kDestinations[] = {
        {"APPLICATION_FOLDERS", 0, true}, {"SHARED_FOLDERS", 0, true}, {"SYSTEM_FOLDERS", 0, true},
        {"APPLICATION_FILES", 2, false},  {"SHARED_FILES", 2, false},  {"SYSTEM_FILES", 2, false},
    };
    FolderRoom room;
    for (const auto& destination : kDestinations) {
        const int count = configLineCount(destination.section);
        for (int index = 0; index < count; ++index) {
            std::string record;
            // A line that cannot be read is skipped rather than measured as empty.
            if (!configLine(destination.section, index, record))
                continue;
            RecordFieldCursor fields;
            std::string field = fields.first(record);
            // Folder sections keep the destination in field 0 and file sections in field 2, so the
            // cursor moves that many fields past the first.
            for (int skip = 0; skip < destination.field; ++skip)
                field = fields.next();
            // The match is case-sensitive and only at the start, so "%appdir%" or a path naming
            // another folder variable is not counted.
            if (field.compare(0, appDir.size(), appDir) != 0)
                continue;
            std::string below = field.substr(appDir.size());
            // Expansion happens after the prefix is cut, so the length leaves out the application
            // directory but includes whatever other variables expand to.
            expandVariables(below);
            if (destination.folder) {
                room.folders = std::max(room.folders, below.size());
            } else {
                room.files = std::max(room.files, below.size());
                // A file's directory must also exist below %AppDir%, so its directory length can
                // raise the folder maximum too.
                room.folders = std::max(room.folders, splitPath(below).directory.size());
            }
        }
    }
    return room;
}

std::uint32_t SetupContext::getIntVariable(const std::string& name, int base) {
    return variables_.getInt(name, base);
}

bool SetupContext::getFlagVariable(const std::string& name) {
    return variables_.getFlag(name);
}

LOGFONTA SetupContext::getFontVariable(const std::string& name) {
    const FontDescription font = variables_.getFont(name);
    LOGFONTA logFont;
    // Zeroing first leaves every unset field 0 and ensures lfFaceName ends in a zero byte, since
    // at most 31 bytes are copied.
    std::memset(&logFont, 0, sizeof logFont);
    logFont.lfHeight = font.height;
    logFont.lfWeight = font.weight;
    logFont.lfItalic = font.italic;
    logFont.lfUnderline = font.underline;
    logFont.lfStrikeOut = font.strikeOut;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = PROOF_QUALITY;
    // The face field holds 31 bytes and the terminating zero.
    const std::size_t faceLength = std::min(font.face.size(), sizeof logFont.lfFaceName - 1);
    // A 40-byte face name copies its first 31 bytes; a 10-byte one copies all 10.
    std::memcpy(logFont.lfFaceName, font.face.data(), faceLength);
    return logFont;
}

std::string SetupContext::getProductName() {
    return getVariable("ProductName", true);
}

std::string SetupContext::getAppDir() {
    return getVariable("AppDir", true);
}

void SetupContext::setAppDir(const std::string& directory) {
    setVariable("AppDir", directory);
}

void SetupContext::setOutputProgramGroup(const std::string& group) {
    setVariable("OutputProgramGroup", group);
}

std::size_t SetupContext::copyValue(const IniDocument* document, const std::string& section,
                                    const std::string& key, const char* variableName) {
    // Without a document nothing is stored and 0 is returned, the same result as an empty value.
    if (document == nullptr)
        return 0;
    const std::string value = document->getString(section, key, std::string());
    // Only a non-empty value overwrites. For example, key "ProductName" with value "Demo" sets
    // ProductName to "Demo" and returns 4, while an empty value keeps the old variable and returns
    // 0.
    if (!value.empty())
        setVariable(variableName != nullptr ? std::string(variableName) : key, value);
    return value.size();
}

std::size_t SetupContext::copyConfigValue(const std::string& section, const std::string& key,
                                          const char* variableName) {
    return copyValue(configDocument_.get(), section, key, variableName);
}

std::size_t SetupContext::copyLanguageValue(const std::string& section, const std::string& key,
                                            const char* variableName) {
    return copyValue(languageDocument_.get(), section, key, variableName);
}

int SetupContext::configLineCount(const std::string& section) const {
    return configDocument_ ? configDocument_->lineCount(section) : 0;
}

bool SetupContext::configLine(const std::string& section, int index, std::string& line) const {
    if (!configDocument_) {
        // The line is cleared so that a caller ignoring the result sees an empty record.
        line.clear();
        return false;
    }
    return configDocument_->getLine(section, index, true, line);
}

namespace {

// The slot of a page, or nothing for a value outside None..Completion.
std::optional<std::size_t> slotOf(PageIndex page) {
    // The enum value is used directly as the array index, so anything outside None..Completion is
    // rejected before it can index pages_.
    const int index = static_cast<int>(page);
    if (index < static_cast<int>(PageIndex::None) ||
        index > static_cast<int>(PageIndex::Completion))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

} // namespace

int SetupContext::pageSlot(PageIndex page) const {
    const std::optional<std::size_t> slot = slotOf(page);
    // A page outside the range reads as disabled.
    return slot ? pages_[*slot] : 0;
}

void SetupContext::setPageSlot(PageIndex page, int value) {
    if (const std::optional<std::size_t> slot = slotOf(page))
        pages_[*slot] = value;
}

std::optional<PageIndex> SetupContext::nextPage() const {
    const int current = pages_[kCurrentPageSlot];
    // Scans upward from None and returns the first enabled page whose index exceeds the current
    // one. With current 3, slot 4 at 0 and slot 5 at 1, the result is page 5.
    for (int index = static_cast<int>(PageIndex::None);
         index <= static_cast<int>(PageIndex::Completion); ++index) {
        const PageIndex page = static_cast<PageIndex>(index);
        if (index > current && pageSlot(page) == 1)
            return page;
    }
    return std::nullopt;
}

void SetupContext::setQuietness(Quietness quietness) {
    // Interactive keeps whatever the configuration set; any quieter level rebuilds the slots.
    quietness_ = quietness;
    if (quietness == Quietness::Interactive)
        return;
    // As SetupType=1 has it: the installation and its completion, no page
    // before them.
    pages_.fill(0);
    setPageSlot(PageIndex::Progress, 1);
    setPageSlot(PageIndex::Completion, 1);
    setFirstPage(PageIndex::Progress);
}

void SetupContext::skipLanguagePage() {
    setPageSlot(PageIndex::Language, 0);
    // When the language page was not the first page, the first page stays as it is.
    if (firstPage() != PageIndex::Language)
        return;
    // The first page is the next enabled one up to the start page, as when
    // the configuration is loaded.
    for (int index = static_cast<int>(PageIndex::Welcome);
         index <= static_cast<int>(PageIndex::Start); ++index) {
        if (pageSlot(static_cast<PageIndex>(index)) == 1) {
            setFirstPage(static_cast<PageIndex>(index));
            return;
        }
    }
    // With no enabled page from Welcome to Start, the wizard opens straight on the progress page.
    setFirstPage(PageIndex::Progress);
}

std::optional<PageIndex> SetupContext::previousPage() const {
    const int current = pages_[kCurrentPageSlot];
    // Mirrors nextPage: scans downward and returns the first enabled page below the current one.
    for (int index = static_cast<int>(PageIndex::Completion);
         index >= static_cast<int>(PageIndex::None); --index) {
        const PageIndex page = static_cast<PageIndex>(index);
        if (index < current && pageSlot(page) == 1)
            return page;
    }
    return std::nullopt;
}

void SetupContext::setAfterInstallCommand(std::optional<std::string> command) {
    afterInstallCommand_ = std::move(command);
}

void SetupContext::setBeforeUninstallCommand(std::optional<std::string> command) {
    beforeUninstallCommand_ = std::move(command);
}

void SetupContext::setViewReadmeCheckBox(bool shown, bool checked) {
    showViewReadmeCheckBox_ = shown;
    viewReadmeChecked_ = checked;
}

void SetupContext::setRunApplicationCheckBox(bool shown, bool checked) {
    showRunApplicationCheckBox_ = shown;
    runApplicationChecked_ = checked;
}

void SetupContext::runBeforeInstall() {
    if (beforeInstallRun_)
        beforeInstallRun_->run();
}

void SetupContext::runAfterInstall() {
    if (!afterInstallCommand_)
        return;
    // The expansion is stored back into the member, so afterInstallCommand() returns the expanded
    // text afterwards.
    expandVariables(*afterInstallCommand_);
    RunAppRecord(*afterInstallCommand_).run();
}

UninstallLog* SetupContext::createUninstallLog(bool disabled) {
    // The old log is destroyed before the new one is built for the same setup.log, so the two
    // never exist together.
    uninstallLog_.reset();
    uninstallLog_ = std::make_unique<UninstallLog>(getAppDir(), "setup.log", 1, disabled);
    uninstallLog_->addHeaderLine("Application_Name=" + getProductName());
    // Exactly thirteen header lines, indexes 0 through 12, are added; without a language document
    // each of them is empty, so the count stays fixed.
    for (int index = 0; index <= 12; ++index) {
        std::string line;
        if (languageDocument_)
            languageDocument_->getLine("UNINSTALL_DIALOG", index, false, line);
        uninstallLog_->addHeaderLine(line);
    }
    if (beforeUninstallCommand_) {
        expandVariables(*beforeUninstallCommand_);
        uninstallLog_->addEntry(UninstallLog::ProgramRun,
                                "BeforeUninstall=" + *beforeUninstallCommand_);
    }
    return uninstallLog_.get();
}
