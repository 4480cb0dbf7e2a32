#pragma once

#include <string>

// Splits one installation record into its comma-separated fields. A field is
// exactly the text between two commas: nothing is trimmed and nothing quotes a
// comma. Reading past the last field gives empty fields, so a handler never
// has to count them.
//
// A cursor made with `decodeCommas` turns every "&comma;" of a field into a
// comma after splitting, so a decoded comma never separates fields.
//
// A cursor made with `typedCommas` turns every kTypedComma of a field into a
// comma after splitting: the engine puts it in place of the commas of what a
// person typed when it expands such a value into a record (see
// VariableTable::expandMarkingCommas), so that a typed comma stays inside its
// field in every kind of record. It is a zero byte, which neither a
// configuration line nor a window text can hold. A cursor made without it
// passes every byte through, the zero byte included.
class RecordFieldCursor {
public:
    explicit RecordFieldCursor(bool decodeCommas = false, bool typedCommas = false)
        : decodeCommas_(decodeCommas), typedCommas_(typedCommas) {}

    // Keeps `record` and returns its first field: the text before the first
    // comma, or the whole record when it has none.
    std::string first(const std::string& record);

    // The field after the previous one. False, with `field` empty, when the
    // previous field was the last; a trailing comma yields one more, empty,
    // field before that.
    bool next(std::string& field);

    // next() for callers that read a missing field as empty text.
    std::string next() {
        std::string field;
        next(field);
        return field;
    }

private:
    std::string take(std::string::size_type start);

    std::string record_;
    // Start of the next field; npos once the last field has been read.
    std::string::size_type position_ = std::string::npos;
    bool decodeCommas_;
    bool typedCommas_;
};

// Replaces each "&comma;" of `field` by one comma, left to right; the search
// goes on from the comma just written, so "&comma;&comma;" gives ",,". Linear
// in the field's length.
void decodeCommaEscapes(std::string& field);

// The stand-in for a comma a person typed; see RecordFieldCursor.
constexpr char kTypedComma = '\0';
