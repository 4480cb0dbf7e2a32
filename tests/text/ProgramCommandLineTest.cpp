#include "setup/text/ProgramCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramCommandLine, FindsTheProgramAndQuotesIt) {
    struct Case {
        const char* line;
        const char* program;
        const char* arguments;
        const char* directory;
        const char* safeLine;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Acme\\uninstall.exe", "C:\\Program Files\\Acme\\uninstall.exe", "",
         "C:\\Program Files\\Acme", "\"C:\\Program Files\\Acme\\uninstall.exe\""},
        {"\"C:\\Program Files\\Acme\\uninstall.exe\"", "C:\\Program Files\\Acme\\uninstall.exe", "",
         "C:\\Program Files\\Acme", "\"C:\\Program Files\\Acme\\uninstall.exe\""},
        {"C:\\My App\\app.EXE /x \"a b\"", "C:\\My App\\app.EXE", " /x \"a b\"", "C:\\My App",
         "\"C:\\My App\\app.EXE\" /x \"a b\""},
        {"\"C:\\My App\\app.exe\" -q", "C:\\My App\\app.exe", " -q", "C:\\My App",
         "\"C:\\My App\\app.exe\" -q"},
        // The first ".exe" that ends a word; one inside a name does not count.
        {"C:\\a.exec\\b.exe c.exe", "C:\\a.exec\\b.exe", " c.exe", "C:\\a.exec",
         "\"C:\\a.exec\\b.exe\" c.exe"},
        {"app.exe", "app.exe", "", "", "\"app.exe\""},
        // An unclosed quote takes the rest as the program.
        {"\"C:\\x y\\app.exe", "C:\\x y\\app.exe", "", "C:\\x y", "\"C:\\x y\\app.exe\""},
        // Without ".exe", the first name with any extension that ends a word:
        // a batch file of a folder with blanks is quoted too.
        {"C:\\Program Files\\Old App\\remove.bat /x", "C:\\Program Files\\Old App\\remove.bat",
         " /x", "C:\\Program Files\\Old App", "\"C:\\Program Files\\Old App\\remove.bat\" /x"},
        {"C:\\Old App 1.5\\un.cmd", "C:\\Old App 1.5\\un.cmd", "", "C:\\Old App 1.5",
         "\"C:\\Old App 1.5\\un.cmd\""},
        {"C:\\Docs\\readme.txt", "C:\\Docs\\readme.txt", "", "C:\\Docs",
         "\"C:\\Docs\\readme.txt\""},
        // Nothing recognisable: left alone.
        {"C:\\Old App\\remove /x", "", "", "C:\\Old App", "C:\\Old App\\remove /x"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const ProgramCommandLine command = ProgramCommandLine::parse(c.line);
        EXPECT_EQ(command.program, c.program) << c.line;
        EXPECT_EQ(command.arguments, c.arguments) << c.line;
        EXPECT_EQ(command.directory(c.line), c.directory) << c.line;
        EXPECT_EQ(command.safeLine(c.line), c.safeLine) << c.line;
    }
}

} // namespace
