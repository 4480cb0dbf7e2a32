#pragma once

#include "setup/log/ChangeJournal.h"
#include "setup/thread/OwnedHandle.h"

#include <string>
#include <vector>

// The journal of one installation run: every change the run makes, with what
// was there before, written to a file of the product's own as it goes (each
// entry reaches the disk before the change is made), so that a run ended from
// outside leaves it for the next setup of the product to undo.
//
// Replaced files are kept as backups beside them (moved, so on the same
// volume and without copying their bytes; copied only where the system
// refuses the move) until the run either finishes or is undone.
//
// The file holds one entry per line: a letter for the kind, then its fields,
// separated by tabs; '%', tab, CR and LF inside a field are written as "%25",
// "%09", "%0D" and "%0A".
class InstallJournal : public ChangeJournal {
public:
    // One change: its kind and its fields.
    struct Entry {
        char kind = 0;
        std::vector<std::string> fields;
    };

    // What an undo achieved.
    struct UndoResult {
        // Changes taken back (entries that found nothing to do included).
        int undone = 0;
        // Changes that could not be taken back, whole or in part.
        int left = 0;
    };

    // The journal file of the product: the folder of the machine's common
    // application data, "SetupEngine\Journals", and the product's name (its
    // characters that a file name cannot hold made '_') with ".journal".
    // Empty when that folder cannot be had.
    static std::string pathFor(const std::string& productName);

    // Starts a new journal in the file `path`, creating its folders. Throws
    // FileException(path, CannotOpen) when the file cannot be created.
    explicit InstallJournal(const std::string& path);
    // Closes the file and leaves it where it is: a run that neither finished
    // nor was undone is undone by the next setup of the product.
    ~InstallJournal() override;
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    void foldersCreating(const std::string& path) override;
    bool fileWriting(const std::string& path) override;
    void keyCreating(HKEY root, const std::string& subkey) override;
    void valueWriting(HKEY root, const std::string& subkey, const std::string& name) override;
    void dllRegistering(const std::string& path) override;
    void iniEntryWriting(const std::string& file, const std::string& section,
                         const std::string& key) override;
    void fileMovingAside(const std::string& destination, const std::string& sideName) override;
    void replacementScheduled(const std::string& source, const std::string& destination) override;

    // Whether any change was recorded.
    bool empty() const { return entries_.empty(); }

    // Takes every change back, the last first, then deletes the journal file.
    UndoResult undo();
    // The installation stands: deletes the backups and the journal file. True
    // when a backup that a running program still uses waits for the next
    // restart to be deleted.
    bool finish();

private:
    void append(Entry entry);

    std::string path_;
    OwnedHandle file_;
    std::vector<Entry> entries_;
};

// Undoes the journal that a run ended from outside left in the file `path`,
// and deletes it. Nothing when there is no such file.
bool undoLeftJournal(const std::string& path, InstallJournal::UndoResult* result = nullptr);
