/*
 * Reads, writes and deletes registry values and key trees, and provides guards that undo a test's
 * registry changes. storedValue and storeValue round-trip a StoredValue, where "not present" means
 * the value is deleted, so SavedValue can capture a value when it is built and put it back, or
 * remove it, when it goes. WindowsVersionFor sets a Wine per-program Version value and removes
 * that program's whole key afterwards. OpenKey closes each handle on every return path.
 */
#include "tests/support/Registry.h"

#include <vector>

namespace testing_support {

namespace {

// A key opened for the test, closed when the object goes.
class OpenKey {
public:
    // A failed open leaves key_ null, and callers test get() instead of an error code.
    OpenKey(HKEY root, const std::string& subkey, REGSAM access) {
        if (RegOpenKeyExA(root, subkey.c_str(), 0, access, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenKey() {
        if (key_)
            RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

// Prints bytes as hex without leading zeros, e.g. a REG_SZ "A" gives "type 1, 2 bytes: 41 0".
// std::dec restores decimal output for whatever the stream prints next.
std::ostream& operator<<(std::ostream& out, const StoredValue& value) {
    if (!value.present)
        return out << "(no value)";
    out << "type " << value.type << ", " << value.bytes.size() << " bytes:";
    for (unsigned char byte : value.bytes)
        out << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    return out;
}

StoredValue stored(DWORD type, const std::string& bytes) {
    return {true, type, bytes};
}

StoredValue storedText(const std::string& text) {
    // Appends the terminating NUL that REG_SZ data carries, e.g. "ab" becomes the three bytes 61
    // 62 00.
    return stored(REG_SZ, text + std::string(1, '\0'));
}

// A missing key, a missing value and a failed read all return present=false. The first query only
// learns the type and size.
StoredValue storedValue(HKEY root, const std::string& subkey, const std::string& name) {
    StoredValue value;
    const OpenKey key(root, subkey, KEY_QUERY_VALUE);
    if (!key.get())
        return value;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, nullptr, &size) !=
        ERROR_SUCCESS)
        return value;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return value;
    value.present = true;
    // Copies only the bytes the second query reports, which can be fewer than the buffer holds.
    value.bytes.assign(bytes.begin(), bytes.begin() + size);
    return value;
}

bool storeValue(HKEY root, const std::string& subkey, const std::string& name,
                const StoredValue& value) {
    // An absent value means delete. A key that cannot be opened counts as success, since there is
    // then no value to remove.
    if (!value.present) {
        const OpenKey key(root, subkey, KEY_SET_VALUE);
        if (!key.get())
            return true;
        // A value that is already missing is as wanted.
        const LONG result = RegDeleteValueA(key.get(), name.c_str());
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    HKEY created = nullptr;
    // A present value creates any missing keys on its path before it is written.
    if (RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueExA(created, name.c_str(), 0, value.type,
                                       reinterpret_cast<const BYTE*>(value.bytes.data()),
                                       static_cast<DWORD>(value.bytes.size()));
    RegCloseKey(created);
    return result == ERROR_SUCCESS;
}

bool keyExists(HKEY root, const std::string& subkey) {
    return OpenKey(root, subkey, KEY_READ).get() != nullptr;
}

// Removes children first, because RegDeleteKeyA removes only a key that has no subkeys. Names are
// gathered inside the inner scope and the key is closed before anything is deleted, so no
// enumeration by index runs while keys are being removed.
void deleteKeyTree(HKEY root, const std::string& subkey) {
    std::vector<std::string> children;
    {
        const OpenKey key(root, subkey, KEY_READ);
        if (!key.get())
            return;
        char name[256];
        for (DWORD index = 0;; ++index) {
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr,
                              nullptr) != ERROR_SUCCESS)
                break;
            children.push_back(name);
        }
    }
    for (const std::string& child : children)
        deleteKeyTree(root, subkey + "\\" + child);
    RegDeleteKeyA(root, subkey.c_str());
}

// saved_ is read from the members, not from the parameters, because subkey and name are empty
// after being moved.
SavedValue::SavedValue(HKEY root, std::string subkey, std::string name)
    : root_(root), subkey_(std::move(subkey)), name_(std::move(name)),
      saved_(storedValue(root_, subkey_, name_)) {}

// Writes back what was there at construction, or deletes the value if there was none.
SavedValue::~SavedValue() {
    storeValue(root_, subkey_, name_, saved_);
}

void SavedValue::setText(const std::string& text) {
    storeValue(root_, subkey_, name_, storedText(text));
}

void SavedValue::remove() {
    storeValue(root_, subkey_, name_, StoredValue());
}

// A null version changes nothing and leaves key_ empty, so the destructor does nothing either.
WindowsVersionFor::WindowsVersionFor(const std::string& exeName, const char* version) {
    if (version == nullptr)
        return;
    key_ = "Software\\Wine\\AppDefaults\\" + exeName;
    storeValue(HKEY_CURRENT_USER, key_, "Version", storedText(version));
}

WindowsVersionFor::~WindowsVersionFor() {
    // Deletes the whole per-program key, including anything else stored under it.
    if (!key_.empty())
        deleteKeyTree(HKEY_CURRENT_USER, key_);
}

} // namespace testing_support
