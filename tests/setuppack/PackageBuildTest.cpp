/*
 * Builds a small setup package with PackageBuilder after PackageChecker has checked its sources,
 * then inspects the output folder byte by byte. readArchive parses setup.zip through its end
 * record and central directory and inflates each member with zlib, so names, stored times,
 * attributes and checksums are checked the way an unzip tool would see them. SetUp writes the
 * package, adds a German text file and a document, and pins both archived files' modification
 * times so their stored times are known. The tests cover reproducible output, a signing command
 * run on every program, no output left after a failure, and real signatures made with openssl and
 * osslsigncode.
 */
#include "PackageFixture.h"

#include "setuppack/PackageBuilder.h"
#include "setuppack/PackageChecker.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <ctime>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// One archive member as read back. crcMatches is true only when inflate reached the end of the
// stream and the CRC-32 of the output equals the stored one.
struct ReadMember {
    std::string name;
    std::uint32_t dosTime;
    std::uint32_t attributes;
    unsigned method;
    std::string data;
    bool crcMatches;
};

// Reads little-endian, as ZIP headers store numbers. at() throws std::out_of_range if the offset
// lies beyond the archive.
std::uint32_t at32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

unsigned at16(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes.at(offset)) |
           static_cast<unsigned char>(bytes.at(offset + 1)) << 8;
}

// Reads an archive from its central directory, as an unzip library does.
std::vector<ReadMember> readArchive(const std::string& zip) {
    std::vector<ReadMember> members;
    // The end-of-central-directory record is searched from the back, since an archive ends with
    // it; without one there are no members.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos)
        return members;
    // Offset 16 of that record holds where the central directory starts, and offset 10 holds the
    // total number of entries.
    std::size_t entry = at32(zip, end + 16);
    for (unsigned i = 0; i < at16(zip, end + 10); ++i) {
        ReadMember member;
        // Central-directory entry fields: method at 10, DOS time and date at 12, CRC at 16,
        // compressed and uncompressed sizes at 20 and 24, name length at 28, external attributes
        // at 38, local header offset at 42, and the name at 46.
        member.method = at16(zip, entry + 10);
        member.dosTime = at32(zip, entry + 12);
        const std::uint32_t crc = at32(zip, entry + 16);
        const std::uint32_t packed = at32(zip, entry + 20);
        const std::uint32_t size = at32(zip, entry + 24);
        const unsigned nameLength = at16(zip, entry + 28);
        member.attributes = at32(zip, entry + 38);
        const std::uint32_t local = at32(zip, entry + 42);
        member.name = zip.substr(entry + 46, nameLength);
        // Member data starts after the 30-byte local header plus that header's own name and extra
        // fields, whose lengths are at 26 and 28 and may differ from the central entry's.
        const std::size_t data = local + 30 + at16(zip, local + 26) + at16(zip, local + 28);
        member.data.resize(size);
        z_stream stream{};
        // A negative window size makes zlib inflate raw deflate data with no zlib header, the form
        // ZIP method 8 stores.
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
        stream.avail_in = packed;
        stream.next_out = reinterpret_cast<Bytef*>(&member.data[0]);
        stream.avail_out = size;
        // Z_FINISH with an output buffer of exactly the recorded size, so a wrong size or corrupt
        // data gives a result other than Z_STREAM_END.
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        member.crcMatches =
            result == Z_STREAM_END &&
            crc == crc32(0, reinterpret_cast<const Bytef*>(member.data.data()), size);
        members.push_back(member);
        // The next entry follows this one's name, extra field (length at 30) and comment (length
        // at 32).
        entry += 46 + nameLength + at16(zip, entry + 30) + at16(zip, entry + 32);
    }
    return members;
}

// Sets both the access and the modification time.
void setTime(const fs::path& path, std::time_t time) {
    utimbuf times{time, time};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// With tm_isdst -1, mktime decides daylight saving itself, so the result is the given local clock
// time. ZIP stores DOS times in local time too, which keeps the expected fields the same in any
// time zone.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class PackageBuild : public ::testing::Test {
protected:
    void SetUp() override {
        SmallPackage package;
        package.setupIni[6] = "SetupType=0\nDefaultSetupLanguage=Deutsch";
        package.writeTo(source());
        // The texts saved as UTF-8 by a modern editor, under the name the
        // language page shows.
        std::string german = joinLines(package.english);
        // 22 is the length of "WELCOME_DIALOG Static1", which is replaced by the UTF-8 bytes for
        // "Grüße".
        german.replace(german.find("WELCOME_DIALOG Static1"), 22,
                       "Gr\xC3\xBC\xC3\x9F"
                       "e");
        writeBytes(source() / "Deutsch.dat", german);
        // A document in a subfolder, with a space in its name and CRLF inside, added to Setup.ini
        // as a doc record.
        writeBytes(source() / "files" / "docs" / "Read me.txt", "read\r\nme");
        package.setupIni[18] += "\ndoc,docs/Read me.txt,%AppDir%\\Read me.txt,0,0";
        writeBytes(source() / "Setup.ini", joinLines(package.setupIni));
        writeBytes(programs() / "setup.exe", "MZ setup");
        // The seconds are even because DOS times store seconds in units of two.
        setTime(source() / "files" / "app.exe", localTime(2024, 5, 6, 7, 8, 10));
        setTime(source() / "files" / "docs" / "Read me.txt", localTime(2023, 12, 31, 23, 59, 58));
    }

    fs::path source() const { return scratch_.path() / "package"; }
    fs::path programs() const { return scratch_.path() / "build"; }
    fs::path out(const char* name) const { return scratch_.path() / name; }

    bool build(const fs::path& target, const std::string& sign, std::string& error) {
        // Each diagnostic from the checker becomes a test failure, but the build still runs, so
        // any source problem fails the test as well.
        PackageChecker checker(source().string(), {programs().string()});
        const auto diagnostics = checker.check();
        for (const Diagnostic& d : diagnostics)
            ADD_FAILURE() << formatDiagnostic(d);
        PackageBuilder builder(source().string(), checker, programs().string(), sign);
        return builder.build(target.string(), error);
    }

    ScratchFolder scratch_{"setuppack-build"};
};

} // namespace

TEST_F(PackageBuild, WritesThePackageInSetupsFormAndTheArchiveReproducibly) {
    std::string error;
    ASSERT_TRUE(build(out("first"), "", error)) << error;
    // The same sources in another folder at another moment give the same bytes.
    fs::copy(source(), scratch_.path() / "moved", fs::copy_options::recursive);
    // The copy's times are set to the same values because the archive stores them.
    setTime(scratch_.path() / "moved" / "files" / "app.exe", localTime(2024, 5, 6, 7, 8, 10));
    setTime(scratch_.path() / "moved" / "files" / "docs" / "Read me.txt",
            localTime(2023, 12, 31, 23, 59, 58));
    // The copy replaces the original folder, so the second build reads new files from the same
    // path.
    fs::remove_all(source());
    fs::rename(scratch_.path() / "moved", source());
    ASSERT_TRUE(build(out("second"), "", error)) << error;
    for (const char* name : {"setup.zip", "Setup.ini", "Deutsch.dat", "setup.exe"})
        EXPECT_EQ(readBytes(out("first") / name), readBytes(out("second") / name)) << name;
    EXPECT_FALSE(fs::exists(out("first") / "English.dat")); // no language page, one language
    // A successful build leaves no .partial folder beside the output.
    EXPECT_FALSE(fs::exists(out("first.partial")));

    const std::string ini = readBytes(out("first") / "Setup.ini");
    EXPECT_EQ(ini.substr(0, 30), "[GENERAL_INFO]\r\nProductName=Ac");
    // The first newline before a section follows a carriage return, so Setup.ini is written with
    // CRLF.
    EXPECT_EQ(ini.find("\n["), ini.find("\r\n[") + 1);
    // Deutsch.dat was saved as UTF-8 and comes out with ü and ß as the single bytes FC and DF and
    // with CRLF line ends.
    EXPECT_NE(readBytes(out("first") / "Deutsch.dat")
                  .find("Gr\xFC\xDF"
                        "e\r\n"),
              std::string::npos);

    const auto members = readArchive(readBytes(out("first") / "setup.zip"));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "app.exe");
    EXPECT_EQ(members[1].name, "docs/Read me.txt");
    EXPECT_EQ(members[0].data, "MZ the program");
    EXPECT_EQ(members[1].data, "read\r\nme");
    for (const ReadMember& member : members) {
        EXPECT_TRUE(member.crcMatches) << member.name;
        // Method 8 is deflate; attributes 0x20 is the DOS archive bit alone.
        EXPECT_EQ(member.method, 8u) << member.name;
        EXPECT_EQ(member.attributes, 0x20u) << member.name;
    }
    // The year field is the year minus 1980, so 2024 gives 44 and 2023 gives 43. Seconds are
    // stored halved, so 10 gives 5 and 58 gives 29.
    EXPECT_EQ(members[0].dosTime, (44u << 25 | 5u << 21 | 6u << 16 | 7u << 11 | 8u << 5 | 5u));
    EXPECT_EQ(members[1].dosTime, (43u << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u));
}

TEST_F(PackageBuild, RunsTheSigningCommandOnEveryProgramAndLeavesTheSourcesAlone) {
    std::string error;
    // {file} stands for each program's path, and the command runs in a shell, so the redirect
    // works; the appended " signed" shows which files were passed.
    ASSERT_TRUE(build(out("signed"), "printf ' signed' >> {file}", error)) << error;
    EXPECT_EQ(readBytes(out("signed") / "setup.exe"), "MZ setup signed");
    const auto members = readArchive(readBytes(out("signed") / "setup.zip"));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].data, "MZ the program signed");
    EXPECT_EQ(members[1].data, "read\r\nme"); // not a program
    // The sources keep their bytes, so the command ran on copies.
    EXPECT_EQ(readBytes(source() / "files" / "app.exe"), "MZ the program");
    EXPECT_EQ(readBytes(programs() / "setup.exe"), "MZ setup");
    EXPECT_FALSE(fs::exists(out("signed") / ".signing"));
}

TEST_F(PackageBuild, AFailureLeavesNoOutputAndKeepsAnEarlierOne) {
    std::string error;
    ASSERT_TRUE(build(out("kept"), "", error)) << error;
    const std::string earlier = readBytes(out("kept") / "setup.zip");
    // false exits non-zero, so signing fails, and the earlier output must survive byte for byte.
    EXPECT_FALSE(build(out("kept"), "false {file}", error));
    EXPECT_NE(error.find("signing command failed"), std::string::npos) << error;
    EXPECT_EQ(readBytes(out("kept") / "setup.zip"), earlier);
    EXPECT_FALSE(fs::exists(out("kept.partial")));

    // Without setup.exe in the programs folder the build fails with an error naming it, and no
    // output folder is created.
    fs::remove(programs() / "setup.exe");
    EXPECT_FALSE(build(out("none"), "", error));
    EXPECT_NE(error.find("setup.exe"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out("none")));
    EXPECT_FALSE(fs::exists(out("none.partial")));
}

TEST_F(PackageBuild, SignsThePrograms) {
    // A throw-away certificate; the signatures are verified against it.
    const fs::path key = scratch_.path() / "key.pem";
    const fs::path certificate = scratch_.path() / "certificate.pem";
    // A key and self-signed certificate valid for two days, with the key written unencrypted
    // because of -nodes.
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "
                           "/CN=Throwaway -keyout '" +
                           key.string() + "' -out '" + certificate.string() + "' 2>/dev/null")
                              .c_str()),
              0);
    // SETUPPACK_PROGRAM names a real executable for the signer to work on, used both as setup.exe
    // and as the packaged app.exe.
    const std::string program = readBytes(SETUPPACK_PROGRAM);
    ASSERT_GT(program.size(), 0u);
    writeBytes(programs() / "setup.exe", program);
    writeBytes(source() / "files" / "app.exe", program);

    // The signed file goes to {file}.signed and replaces the original only if signing succeeded,
    // because of the &&.
    const std::string sign = "osslsigncode sign -certs '" + certificate.string() + "' -key '" +
                             key.string() +
                             "' -n Acme -in {file} -out {file}.signed >/dev/null && mv "
                             "{file}.signed {file}";
    std::string error;
    ASSERT_TRUE(build(out("signed"), sign, error)) << error;

    const auto members = readArchive(readBytes(out("signed") / "setup.zip"));
    ASSERT_EQ(members.size(), 2u);
    ASSERT_TRUE(members[0].crcMatches);
    // The member is written out so the verifier can read it as a file.
    writeBytes(scratch_.path() / "unpacked" / "app.exe", members[0].data);
    auto verified = [&](const fs::path& file) {
        return std::system(("osslsigncode verify -CAfile '" + certificate.string() + "' -in '" +
                            file.string() + "' >/dev/null 2>&1")
                               .c_str()) == 0;
    };
    EXPECT_TRUE(verified(out("signed") / "setup.exe"));
    EXPECT_TRUE(verified(scratch_.path() / "unpacked" / "app.exe"));
    // The unsigned source fails verification, so the passes above show that the build signed its
    // copies.
    EXPECT_FALSE(verified(source() / "files" / "app.exe"));
}
