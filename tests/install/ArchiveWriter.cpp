/*
 * Builds zip archives for the tests through minizip. The constructor opens a new archive file. add
 * writes one member whole, addWithCrc writes one raw with a chosen CRC and size, and begin, write
 * and end write one in pieces; close writes the directory. Members go in one at a time, since
 * write and end act on the member begin opened. The destructor calls close, which does nothing
 * after an explicit close.
 */
#include "tests/install/ArchiveWriter.h"

#include <zip.h>
#include <zlib.h>

namespace {

// Zero-initialised, so every date field except dosDate is zero; dosDate holds the packed value
// from dosDateTime.
zip_fileinfo memberInfo(std::uint32_t dosDateTime) {
    zip_fileinfo info = {};
    info.dosDate = dosDateTime;
    return info;
}

} // namespace

std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second) {
    // Example: 2003-07-14 09:30:24 packs the date as (23<<9)|(7<<5)|14 = 12014 and the time as
    // (9<<11)|(30<<5)|12 = 19404. Seconds are halved, so an odd second loses one.
    const std::uint32_t date =
        static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const std::uint32_t time =
        static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

ArchiveWriter::ArchiveWriter(const std::string& path)
    : archive_(zipOpen(path.c_str(), APPEND_STATUS_CREATE)) {}

ArchiveWriter::~ArchiveWriter() {
    close();
}

bool ArchiveWriter::add(const std::string& name, const std::string& bytes,
                        std::uint32_t dosDateTime, Method method) {
    return begin(name, dosDateTime, method) && write(bytes.data(), bytes.size()) && end();
}

bool ArchiveWriter::addWithCrc(const std::string& name, const std::string& bytes,
                               std::uint32_t dosDateTime, std::uint32_t crc,
                               std::uint64_t statedSize) {
    const zip_fileinfo info = memberInfo(dosDateTime);
    // UINT64_MAX is the default and means no size was stated, so the real byte count is used.
    const std::uint64_t size = statedSize == UINT64_MAX ? bytes.size() : statedSize;
    // A size of 0xFFFFFFFF or more does not fit the 32-bit size fields, so the member is opened
    // with its zip64 flag set.
    const int zip64 = size >= 0xFFFFFFFFu ? 1 : 0;
    // Raw mode: the bytes go in as they are and the caller names the CRC.
    return zipOpenNewFileInZip2_64(static_cast<zipFile>(archive_), name.c_str(), &info, nullptr, 0,
                                   nullptr, 0, nullptr, 0, 0, 1, zip64) == ZIP_OK &&
           write(bytes.data(), bytes.size()) &&
           zipCloseFileInZipRaw64(static_cast<zipFile>(archive_), size, crc) == ZIP_OK;
}

bool ArchiveWriter::begin(const std::string& name, std::uint32_t dosDateTime, Method method,
                          int level) {
    const zip_fileinfo info = memberInfo(dosDateTime);
    // Stored passes method 0 and level 0; Deflated passes Z_DEFLATED with level, where -1 asks
    // zlib for its default level.
    return zipOpenNewFileInZip(static_cast<zipFile>(archive_), name.c_str(), &info, nullptr, 0,
                               nullptr, 0, nullptr, method == Stored ? 0 : Z_DEFLATED,
                               method == Stored ? 0 : level) == ZIP_OK;
}

bool ArchiveWriter::write(const char* bytes, std::size_t count) {
    // minizip takes at most 4 GB less one byte per call.
    while (count > 0) {
        // Pieces of 0x40000000 bytes (1 GiB): 3 GiB goes in three calls, and anything smaller goes
        // in one.
        const unsigned piece = count > 0x40000000 ? 0x40000000u : static_cast<unsigned>(count);
        if (zipWriteInFileInZip(static_cast<zipFile>(archive_), bytes, piece) != ZIP_OK)
            return false;
        bytes += piece;
        count -= piece;
    }
    return true;
}

bool ArchiveWriter::end() {
    return zipCloseFileInZip(static_cast<zipFile>(archive_)) == ZIP_OK;
}

bool ArchiveWriter::close() {
    // archive_ is null after a failed zipOpen or an earlier close; both count as closed.
    if (archive_ == nullptr)
        return true;
    const bool closed = zipClose(static_cast<zipFile>(archive_), nullptr) == ZIP_OK;
    // Cleared even when zipClose fails, so the destructor never closes the same handle a second
    // time.
    archive_ = nullptr;
    return closed;
}
