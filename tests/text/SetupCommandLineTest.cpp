/*
 * Checks parseCommandLine, which turns the argument list into CommandLineOptions. It covers the -i
 * imitation switch, the -d source folder, the deployment switches for quietness, folders, group,
 * language, restart and log, and the problem text reported for bad values. Deployment switches
 * take '-' or '/' and ignore case, while -i is recognised only with '-'. A folder follows -d as
 * the next argument.
 */
#include "setup/text/SetupCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, Switches) {
    struct Case {
        std::vector<std::string> arguments;
        bool imitation;
        const char* sourceDirectory; // null: not given
    };
    // A repeated -d keeps the last folder, and a final -d with nothing after it leaves the earlier
    // value. Whatever follows -d is taken as the folder, even "-i". "/i", "-ix" and "i" do not set
    // imitation.
    const Case cases[] = {
        {{}, false, nullptr},
        {{"-i", "-s"}, true, nullptr},
        {{"-I"}, true, nullptr},
        {{"-D", "C:\\Media"}, false, "C:\\Media"},
        {{"-d", "A", "-d", "B"}, false, "B"},
        {{"-d"}, false, nullptr},
        {{"-d", "A", "-d"}, false, "A"},
        {{"-d", "-i"}, false, "-i"}, // the folder is whatever follows
        {{"/i", "-ix", "i", "-x"}, false, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = parseCommandLine(c.arguments);
        // Joins all arguments so a failing case names its whole input.
        std::string trace;
        for (const std::string& argument : c.arguments)
            trace += argument + " ";
        EXPECT_EQ(options.imitation, c.imitation) << trace;
        if (c.sourceDirectory) {
            ASSERT_TRUE(options.sourceDirectory.has_value()) << trace;
            EXPECT_EQ(*options.sourceDirectory, c.sourceDirectory) << trace;
        } else {
            EXPECT_FALSE(options.sourceDirectory.has_value()) << trace;
        }
    }
}

} // namespace

namespace {

TEST(CommandLine, DeploymentSwitches) {
    // One call mixing prefixes and case for every deployment switch, to check that each one lands
    // in its own field and that no problem is reported.
    const CommandLineOptions options = parseCommandLine(
        {"/verysilent", "-NoIcons", "/DIR=C:\\Program Files\\Acme", "/GROUP=Acme Tools",
         "/LANG=Deutsch", "/NORESTART", "/LOG=C:\\logs\\acme.log", "-i"});
    EXPECT_EQ(options.quietness, Quietness::VerySilent);
    EXPECT_TRUE(options.noIcons);
    EXPECT_EQ(options.targetDirectory.value_or(""), "C:\\Program Files\\Acme");
    EXPECT_EQ(options.programGroup.value_or(""), "Acme Tools");
    EXPECT_EQ(options.language.value_or(""), "Deutsch");
    EXPECT_TRUE(options.noRestart);
    EXPECT_TRUE(options.logRequested);
    EXPECT_EQ(options.logFile, "C:\\logs\\acme.log");
    EXPECT_TRUE(options.imitation);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.problem, "");

    struct Case {
        std::vector<std::string> arguments;
        Quietness quietness;
        const char* target; // null: not given
        bool log;
        bool help;
    };
    // Quietness is set by whichever switch comes last, so "/SILENT" after "/VERYSILENT" lowers it
    // again.
    const Case cases[] = {
        {{}, Quietness::Interactive, nullptr, false, false},
        // -s keeps its old meaning: no effect.
        {{"-s"}, Quietness::Interactive, nullptr, false, false},
        {{"-SILENT"}, Quietness::Silent, nullptr, false, false},
        {{"/SILENT", "/VERYSILENT"}, Quietness::VerySilent, nullptr, false, false},
        {{"/VERYSILENT", "/silent"}, Quietness::Silent, nullptr, false, false},
        {{"/log"}, Quietness::Interactive, nullptr, true, false},
        {{"/?"}, Quietness::Interactive, nullptr, false, true},
        {{"-Help"}, Quietness::Interactive, nullptr, false, true},
        // The unquoted last form takes the words after it.
        {{"/SILENT", "/D=C:\\Program", "Files\\Acme"},
         Quietness::Silent,
         "C:\\Program Files\\Acme",
         false,
         false},
        {{"/d=D:\\Acme"}, Quietness::Interactive, "D:\\Acme", false, false},
        {{"/DIR=\\\\server\\share\\Acme"},
         Quietness::Interactive,
         "\\\\server\\share\\Acme",
         false,
         false},
        // Not deployment switches: ignored as before.
        {{"/SILENTLY", "SILENT", "/x"}, Quietness::Interactive, nullptr, false, false},
    };
    for (const Case& c : cases) {
        const CommandLineOptions parsed = parseCommandLine(c.arguments);
        // Only the first argument is attached to a failure message.
        const std::string trace = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.quietness, c.quietness) << trace;
        EXPECT_EQ(parsed.targetDirectory.has_value(), c.target != nullptr) << trace;
        if (c.target) {
            EXPECT_EQ(parsed.targetDirectory.value_or(""), c.target) << trace;
        }
        EXPECT_EQ(parsed.logRequested, c.log) << trace;
        EXPECT_EQ(parsed.help, c.help) << trace;
        EXPECT_EQ(parsed.problem, "") << trace;
    }
}

// Each refused value gives a sentence naming the switch or the folder. "C:Acme" has a drive but no
// root, so it is not a full path, and only the first problem found is kept.
TEST(CommandLine, BadValuesAreRefusedWithTheReason) {
    // Three characters plus 260 letters make a 263-character folder, which is refused as too long.
    const std::string longFolder = "C:\\" + std::string(260, 'a');
    const struct {
        std::vector<std::string> arguments;
        const char* problem;
    } cases[] = {
        {{"/DIR=Acme"}, "the installation folder is not a full path: Acme"},
        {{"/DIR=C:Acme"}, "the installation folder is not a full path: C:Acme"},
        {{"/DIR="}, "no installation folder is given"},
        {{"/DIR=C:\\Ac|me"},
         "the installation folder holds a character no folder may hold: "
         "C:\\Ac|me"},
        {{"/DIR=" + longFolder}, nullptr},
        {{"/DIR"}, "/DIR needs a value: /DIR=..."},
        {{"/LANG="}, "/LANG= names no language"},
        {{"/GROUP="}, "/GROUP= names no group"},
        {{"/LOG="}, "/LOG= names no file"},
        // The first problem is the one reported.
        {{"-lang", "/DIR=x"}, "-lang needs a value: -lang=..."},
    };
    for (const auto& c : cases) {
        const CommandLineOptions options = parseCommandLine(c.arguments);
        // A null problem marks the long-folder case, whose expected message is built here from
        // longFolder.
        if (c.problem) {
            EXPECT_EQ(options.problem, c.problem) << c.arguments.front();
        } else {
            EXPECT_EQ(options.problem, "the installation folder is too long: " + longFolder);
        }
    }
}

} // namespace
