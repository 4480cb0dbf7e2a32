/*
 * Parses file records into a FileRecord and folder records into a path, both through a
 * RecordFieldCursor set up the same way, and drops one trailing separator from paths.
 */
#include "setup/text/FileRecord.h"

#include "setup/text/PathText.h"
#include "setup/text/RecordFieldCursor.h"
#include "setup/text/TextNumber.h"

bool parseFileRecord(const std::string& record, FileRecord& file) {
    RecordFieldCursor fields(true, true);
    fields.first(record);
    std::string member, destination;
    // The first field, read by first(), is skipped; a record with no member or destination after
    // it is rejected before `file` is touched.
    if (!fields.next(member) || !fields.next(destination))
        return false;
    file.member = member;
    file.destination = destination;
    file.flags = parseDecimal(fields.next());
    file.mode = parseDecimal(fields.next());
    file.attributes = parseDecimal(fields.next());
    return true;
}

std::string withoutTrailingBackslash(const std::string& path, const LeadByteTest& leads) {
    if (endsWithSeparator(path, leads))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string folderRecordPath(const std::string& record) {
    return withoutTrailingBackslash(RecordFieldCursor(true, true).first(record));
}
