/*
 * Reads each registry record's type, root and subkey through the field cursor, checks the root and
 * whether the names can be logged, then creates a key through createKey or writes a value through
 * setValue. A value is logged only after a successful write; for keys the log mode decides what is
 * logged. setValue turns the text data into registry bytes by the first letter of the type, and
 * the change journal is told before each registry change.
 */
#include "setup/records/RegistryRecordHandler.h"

#include "setup/log/ErrorLog.h"
#include "setup/log/UninstallLog.h"
#include "setup/platform/RegistryKey.h"
#include "setup/platform/RegistryRoot.h"
#include "setup/text/TextNumber.h"

#include <cctype>
#include <cstdint>
#include <vector>

RegistryRecordHandler::RegistryRecordHandler(UninstallLog& uninstallLog, ErrorLog& errorLog)
    : uninstallLog_(uninstallLog), errorLog_(errorLog) {}

bool RegistryRecordHandler::process(const std::string& record) {
    const std::string recordType = cursor_.first(record);
    const std::string rootName = cursor_.next();
    const std::string subkey = cursor_.next();

    // The root is checked before the record type: a record wrong in both
    // reports the root only.
    const HKEY root = rootKey(rootName);
    if (!root) {
        errorLog_.add("Invalid major key:" + rootName);
        return false;
    }

    // A name the uninstall log cannot hold would make the whole log unreadable
    // to the uninstaller: such a record changes nothing.
    if (!UninstallLog::canLogRegistryText(subkey)) {
        errorLog_.add("Registry key name cannot be logged:" + subkey);
        return false;
    }
    if (recordType == "key") {
        // Every level the record creates is recorded, parents first: the log
        // lists them the other way round, so that the uninstaller removes a
        // key before its parent. The uninstall registration records only its
        // own key, never a parent shared with other products.
        const std::vector<std::string> levels =
            logMode_ == Normal ? missingKeyLevels(root, subkey) : std::vector<std::string>();
        // The missing levels are taken before the key is created, since afterwards none would be
        // missing; created is false both for a key that was already there and for one that could
        // not be made, and in Normal mode neither logs anything.
        const bool created = createKey(root, subkey);
        if (created && logMode_ == Normal) {
            for (const std::string& level : levels)
                uninstallLog_.addEntry(UninstallLog::RegistryKey, rootName + "," + level);
        } else if (logMode_ == Always) {
            // Always mode logs only the record's own key, even when it already existed or could
            // not be created.
            uninstallLog_.addEntry(UninstallLog::RegistryKey, rootName + "," + subkey);
        }
        // The result is still createKey's, so an existing key gives false in Always mode too.
        return created;
    }
    if (recordType == "value") {
        const std::string name = cursor_.next();
        const std::string type = cursor_.next();
        const std::string data = cursor_.next();
        if (!UninstallLog::canLogRegistryText(name)) {
            errorLog_.add("Registry value name cannot be logged:key='" + subkey + "' value name='" +
                          name + "'");
            return false;
        }
        if (!setValue(root, subkey, name, type, data)) {
            errorLog_.add("Cannot create value:key='" + subkey + "' value name='" + name +
                          "' value type='" + type + "' value='" + data);
            return false;
        }
        // The value is logged whether or not it existed before the write.
        uninstallLog_.addEntry(UninstallLog::RegistryValue, rootName + "," + subkey + "," + name);
        return true;
    }
    // Any type other than the exact lowercase words key or value ends here, after the root and
    // subkey checks have passed.
    errorLog_.add("Invalid record type(need key or value):" + recordType);
    return false;
}

bool RegistryRecordHandler::createKey(HKEY root, const std::string& subkey) {
    RegistryKey key;
    // An existing key is left untouched and reported as not created, so the journal hears only of
    // keys this call makes.
    if (key.open(root, subkey))
        return false;
    journal().keyCreating(root, subkey);
    if (!key.create(root, subkey)) {
        errorLog_.add("Cannot create key:" + subkey);
        return false;
    }
    return true;
}

bool RegistryRecordHandler::setValue(HKEY root, const std::string& subkey, const std::string& name,
                                     const std::string& type, const std::string& data) {
    RegistryKey key;
    if (!key.open(root, subkey))
        return false;
    // Maps "(Default)" to the empty name, which addresses the key's default value.
    const char* valueName = name == "(Default)" ? "" : name.c_str();
    // An empty type counts as success with nothing written, and the journal is not told.
    if (type.empty())
        return true;

    DWORD valueType = REG_SZ;
    std::vector<BYTE> bytes;
    // Empty data keeps REG_SZ with no bytes, so an empty string value is written whatever the type
    // letter, even an unknown one.
    if (!data.empty()) {
        switch (std::tolower(static_cast<unsigned char>(type[0]))) {
        case 's':
            bytes.assign(data.begin(), data.end());
            // The terminating zero is part of the data: "ab" is written as 3 bytes.
            bytes.push_back(0);
            break;
        case 'd': {
            const std::uint32_t number = parseUnsigned(data, 16);
            valueType = REG_DWORD;
            // Bytes are laid out low byte first: data "12345678" gives 78 56 34 12.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<BYTE>(number >> shift));
            break;
        }
        case 'b': {
            const std::vector<std::uint8_t> tokens = readBinaryTokens(data);
            valueType = REG_BINARY;
            bytes.assign(tokens.begin(), tokens.end());
            break;
        }
        default:
            // An unknown letter with data present writes nothing, and the journal is never told.
            return false;
        }
    }
    // With no data, RegSetValueExA gets this byte's address with a length of zero, never the empty
    // vector's data pointer, which may be null.
    static const BYTE nothing = 0;
    journal().valueWriting(root, subkey, valueName);
    return RegSetValueExA(key.get(), valueName, 0, valueType,
                          bytes.empty() ? &nothing : bytes.data(),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}
