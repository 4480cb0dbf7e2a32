// How long setup.exe takes from its process start to its first page on
// screen (splash off, the backdrop on, a warm Wine prefix), against a minimal
// program that shows one dialog from a template and carries the manifest
// every shipped program carries (so that both load the same common controls),
// and the same program without a manifest; all three started by turns. And
// what an unattended installation of 500 small files costs per record beyond
// the 50 ms the progress display gives every record, beside the same
// installation by the installation driver alone and the mean pause this
// machine's timer gives at the time. Prints 'name value unit' lines.
#include "bench/BenchFiles.h"
#include "setup/config/SetupContext.h"
#include "setup/install/InstallEngine.h"
#include "tests/install/ArchiveWriter.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 7;

std::string programDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    return directory.substr(0, directory.rfind('\\'));
}

double now() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from starting the program until a dialog of that caption is
// visible; negative when it did not show within 30 seconds.
double timeToDialog(const std::string& program, const std::string& folder, const char* caption) {
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double start = now();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return -1;
    double elapsed = -1;
    for (;;) {
        HWND dialog = FindWindowA("#32770", caption);
        if (dialog != nullptr && IsWindowVisible(dialog)) {
            elapsed = now() - start;
            break;
        }
        if (now() - start > 30000)
            break;
        Sleep(1);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

struct Repeated {
    double median;
    double best;
};

struct Started {
    std::string program;
    const char* caption;
    Repeated times;
};

// Starts the programs by turns, so that a change of the machine's load falls
// on all alike, after one start of each that warms the prefix and the file
// cache.
void timeByTurns(std::vector<Started>& programs, const std::string& folder) {
    for (const Started& started : programs)
        timeToDialog(started.program, folder, started.caption);
    std::vector<std::vector<double>> times(programs.size());
    for (int i = 0; i < kRuns; ++i)
        for (std::size_t p = 0; p < programs.size(); ++p)
            times[p].push_back(timeToDialog(programs[p].program, folder, programs[p].caption));
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::sort(times[p].begin(), times[p].end());
        programs[p].times = {times[p][times[p].size() / 2], times[p].front()};
    }
}

// A package of `files` small files that setup.exe installs unattended into
// its folder's "Installed"; returns the package's folder.
std::string writeInstallPackage(const std::string& folder, const std::string& setup, int files) {
    const std::string package = folder + "\\install_package";
    bench::removeTree(package);
    CreateDirectoryA(package.c_str(), nullptr);
    std::string records = "[APPLICATION_FOLDERS]\r\n%AppDir%\r\n[APPLICATION_FILES]\r\n";
    ArchiveWriter archive(package + "\\setup.zip");
    for (int i = 0; i < files; ++i) {
        const std::string name = "file" + std::to_string(i) + ".txt";
        archive.add(name, "small file " + std::to_string(i), dosDateTime(2020, 1, 1, 0, 0, 0));
        records += "x," + name + ",%AppDir%\\" + name + ",0,0,0\r\n";
    }
    archive.close();
    bench::writeFile(package + "\\Setup.ini",
                     "[GENERAL_INFO]\r\nProductName=Bench Files\r\n[SETUP_INFO]\r\nSetupType=1\r\n"
                     "DefaultInstallationPath=" +
                         package +
                         "\\Installed\r\n"
                         "[SYSTEM_REQUIREMENTS]\r\nAnyWindows=Yes\r\n" +
                         records);
    bench::writeFile(package + "\\English.dat", "[STRINGS]\r\n1=Setup\r\n");
    CopyFileA(setup.c_str(), (package + "\\setup.exe").c_str(), FALSE);
    return package;
}

// Milliseconds of an unattended setup.exe run of the package, from its start
// to its end, into an empty target folder.
double timeSetupInstall(const std::string& package) {
    bench::removeTree(package + "\\Installed");
    std::string commandLine = "\"" + package + "\\setup.exe\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double start = now();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        package.c_str(), &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double elapsed = now() - start;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

// Milliseconds of the same installation by the installation driver alone, in
// this process, without windows: the same records and the same pause.
double timeEngineInstall(const std::string& package) {
    bench::removeTree(package + "\\Installed");
    SetCurrentDirectoryA(package.c_str());
    SetupContext context(package);
    const double start = now();
    InstallEngine engine(nullptr, context, nullptr, nullptr, nullptr);
    engine.start();
    engine.wait(INFINITE);
    return now() - start;
}

// The mean of `count` pauses of the progress display's 50 ms, as this
// machine's timer gives them now.
double meanPause(int count) {
    const double start = now();
    for (int i = 0; i < count; ++i)
        Sleep(50);
    return (now() - start) / count;
}

} // namespace

int main() {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    const std::string package = std::string(current) + "\\wizard_package";
    CreateDirectoryA(package.c_str(), nullptr);
    bench::writeFile(
        package + "\\Setup.ini",
        "[GENERAL_INFO]\r\nProductName=Bench\r\n[SETUP_INFO]\r\n"
        "DefaultInstallationPath=C:\\Bench\r\n[SYSTEM_REQUIREMENTS]\r\nAnyWindows=Yes\r\n"
        "[DIALOGS]\r\nSetupWindow=Yes\r\nWelcomeDialog=Yes\r\n"
        "[SETUP_WINDOW]\r\nGradientFill=Yes\r\nColorFrom=FF0000\r\nHeading=Bench\r\n");
    bench::writeFile(package + "\\English.dat", "[WELCOME_DIALOG]\r\nDialog_Title=Welcome\r\n");
    bench::writeFile(package + "\\setup.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const std::string setup = package + "\\setup.exe";
    CopyFileA((programDirectory() + "\\..\\setup.exe").c_str(), setup.c_str(), FALSE);

    std::vector<Started> programs = {
        {setup, "Welcome", {}},
        {programDirectory() + "\\baseline_dialog.exe", "Baseline", {}},
        {programDirectory() + "\\plain_dialog.exe", "Baseline", {}},
    };
    timeByTurns(programs, package);
    const Repeated& firstPage = programs[0].times;
    const Repeated& baseline = programs[1].times;
    const Repeated& plain = programs[2].times;
    std::printf("wizard.first_page_ms %.1f ms\n", firstPage.median);
    std::printf("wizard.baseline_dialog_ms %.1f ms\n", baseline.median);
    std::printf("wizard.first_page_best_ms %.1f ms\n", firstPage.best);
    std::printf("wizard.baseline_dialog_best_ms %.1f ms\n", baseline.best);
    std::printf("wizard.first_page_vs_baseline %.2f ratio\n",
                baseline.best > 0 ? firstPage.best / baseline.best : -1.0);
    // Without a manifest a program gets the unstyled controls of old and does
    // not load the common controls at all.
    std::printf("wizard.plain_dialog_best_ms %.1f ms\n", plain.best);
    std::printf("wizard.first_page_vs_plain_dialog %.2f ratio\n",
                plain.best > 0 ? firstPage.best / plain.best : -1.0);

    const int files = 500;
    const int records = files + 1;
    const std::string installPackage = writeInstallPackage(current, setup, files);
    const double pause = meanPause(20);
    const double engine = timeEngineInstall(installPackage);
    const double wizard = timeSetupInstall(installPackage);
    SetCurrentDirectoryA(current);
    std::printf("wizard.pause_mean_ms %.2f ms\n", pause);
    std::printf("wizard.install_overhead_ms_per_record %.2f ms\n",
                (wizard - 50.0 * records) / records);
    std::printf("wizard.install_engine_ms_per_record %.2f ms\n", engine / records);
    std::printf("wizard.install_vs_engine %.3f ratio\n", engine > 0 ? wizard / engine : -1.0);
    return 0;
}
