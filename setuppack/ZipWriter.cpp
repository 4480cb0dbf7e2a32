/*
 * Builds a whole zip archive in memory and then writes it in one go. Each member is raw-deflated
 * and stored as a local header followed by its data. Its central-directory entry collects in a
 * separate buffer, which is appended at the end together with the end record. No zip64 extensions
 * are written, so counts and sizes are checked up front. dosTime packs a Unix time into the DOS
 * time and date that each member carries.
 */
#include "setuppack/ZipWriter.h"

#include <zlib.h>

#include <ctime>
#include <fstream>

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool deflateRaw(const std::string& data, std::string& packed) {
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form a
    // zip member stores.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    // deflateBound sizes the output so that one Z_FINISH call can finish the stream; packed is
    // then trimmed to the bytes actually written.
    packed.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

// Version 2.0 of the format, made on MS-DOS: readers take the names as the
// system's code page and the attributes as DOS attributes.
const unsigned kVersion = 20;
const std::uint32_t kArchiveAttribute = 0x20;

} // namespace

std::uint32_t ZipWriter::dosTime(long long unixTime) {
    const std::time_t time = static_cast<std::time_t>(unixTime);
    const std::tm* local = std::localtime(&time);
    // DOS dates start in 1980; earlier or unconvertible times become 1 January 1980 at midnight
    // (day 1 in bit 16, month 1 in bit 21).
    if (!local || local->tm_year < 80)
        return (1 << 5 | 1) << 16;
    // Example: 14:30:58 on 3 March 2021 gives 14<<11|30<<5|29 in the low half and
    // 41<<25|3<<21|3<<16 in the high half.
    return static_cast<std::uint32_t>((local->tm_year - 80) << 25 | (local->tm_mon + 1) << 21 |
                                      local->tm_mday << 16 | local->tm_hour << 11 |
                                      local->tm_min << 5 | local->tm_sec / 2);
}

bool ZipWriter::write(const std::string& path, const std::vector<Member>& members,
                      std::string& error) {
    if (members.size() > 0xFFFF) {
        error = "more than 65535 members need zip extensions that setup does not read";
        return false;
    }
    std::string archive, directory;
    for (const Member& member : members) {
        // Checking archive.size() before this member is added keeps its local-header offset within
        // 32 bits.
        if (member.data.size() > 0xFFFFFFF0u || archive.size() > 0xFFFFFFF0u) {
            error = member.name + " is too large for a zip archive without extensions";
            return false;
        }
        std::string packed;
        if (!deflateRaw(member.data, packed)) {
            error = "cannot compress " + member.name;
            return false;
        }
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                             static_cast<uInt>(member.data.size())));
        // Taken before the local header is appended, so the central entry points at this member's
        // signature.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        auto common = [&](std::string& out) {
            put16(out, kVersion);       // version needed
            put16(out, 0);              // flags
            put16(out, Z_DEFLATED);     // method
            put32(out, member.dosTime); // time, then date
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(packed.size()));
            put32(out, static_cast<std::uint32_t>(member.data.size()));
            put16(out, static_cast<unsigned>(member.name.size()));
            put16(out, 0); // extra field
        };
        put32(archive, 0x04034b50);
        common(archive);
        archive += member.name;
        archive += packed;

        put32(directory, 0x02014b50);
        put16(directory, kVersion); // made by: MS-DOS
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, kArchiveAttribute);
        put32(directory, offset);
        directory += member.name;
    }
    // The end record gives disk numbers 0, the same member count twice, and the directory's size
    // and offset.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<unsigned>(members.size()));
    put16(archive, static_cast<unsigned>(members.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);

    // The file is opened only after the whole archive is built, so an earlier failure leaves any
    // existing file untouched.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.write(archive.data(), static_cast<std::streamsize>(archive.size())) ||
        !file.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
