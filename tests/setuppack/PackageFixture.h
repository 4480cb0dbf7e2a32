#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scratch folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);

// A small package without a fault: Setup.ini, English.dat and files/app.exe,
// all with LF line ends. Lines are kept so that cases can replace them.
struct SmallPackage {
    std::vector<std::string> setupIni;
    std::vector<std::string> english;
    SmallPackage();
    void writeTo(const std::filesystem::path& folder) const;
};

std::string joinLines(const std::vector<std::string>& lines);
// A 24-bit BMP file of the given size, filled with one colour.
std::string bitmap(int width, int height);
