#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a zip archive that the same inputs always give byte for byte:
// members in the order given, each deflated, stamped with the DOS time given,
// with fixed attributes and no extra fields.
class ZipWriter {
public:
    struct Member {
        std::string name;      // with '/' between folders
        std::string data;      // the member's bytes
        std::uint32_t dosTime; // DOS date in the high 16 bits, time in the low
    };

    // Writes the archive to `path`; false with `error` set when it cannot.
    static bool write(const std::string& path, const std::vector<Member>& members,
                      std::string& error);

    // The DOS time stamp of a time_t, as local time; 1980-01-01 for earlier.
    static std::uint32_t dosTime(long long unixTime);
};
