/*
 * Tests IniDocument against ScanningReference, a literal scanner that re-reads the text from its
 * start for every question. expectSameAnswers builds both over one text and compares lineCount and
 * getLine at every index around the count, with and without unescaping, then getString and getBool
 * for every key found. Table, hostile and random texts all go through it. Separate tests pin
 * double-byte section starts, getLine clearing its output, the words getBool accepts and reads
 * from four threads.
 */
#include "setup/text/IniDocument.h"
#include "tests/text/LeadByteTables.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

// The scanning rules read literally: every question scans the text from its
// start. Slow, and easy to check by eye; the indexed document must answer
// exactly as this does.
class ScanningReference {
public:
    // Keeps a reference, not a copy, so the text must outlive this object; expectSameAnswers
    // passes its own parameter, which does.
    explicit ScanningReference(const std::string& text) : text_(text) {}

    int lineCount(const std::string& section) const {
        // Only the first "[name]" anywhere in the text counts, even inside a value or away from a
        // line start, so a second header of the same name is never reached.
        const std::size_t at = text_.find("[" + section + "]");
        if (at == std::string::npos)
            return 0;
        int count = 0;
        // Counts non-blank CR LF-ended lines after the header line until one begins with '[' or
        // none is left; an indented '[' does not end the section.
        for (std::size_t line = step(at); line != std::string::npos && text_[line] != '[';
             line = step(line))
            ++count;
        return count;
    }

    bool getLine(const std::string& section, int index, bool unescapeIt, std::string& out) const {
        out.clear();
        const std::size_t at = text_.find("[" + section + "]");
        // A negative index and a missing header both fail with out left empty, as cleared above.
        if (at == std::string::npos || index < 0)
            return false;
        std::size_t line = step(at);
        if (line == std::string::npos || text_[line] == '[')
            return false;
        for (int i = 0; i < index; ++i) {
            line = step(line);
            if (line == std::string::npos || text_[line] == '[')
                return false;
        }
        // step only returns a line that blank found ending in CR LF, so this find never gives npos
        // and the line is taken without its CR LF.
        out = text_.substr(line, text_.find("\r\n", line) - line);
        if (unescapeIt)
            unescape(out);
        return true;
    }

    std::string getString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const {
        const int count = lineCount(section);
        for (int i = 0; i < count; ++i) {
            std::string line;
            // Each line is unescaped before splitting, so keys compare unescaped: "A<tab>B=1"
            // answers the key "A\tB", not "A<tab>B".
            getLine(section, i, true, line);
            const std::size_t equals = line.find('=');
            // The first '=' splits, nothing is trimmed, and the first matching line wins; lines
            // without '=' are skipped.
            if (equals != std::string::npos && line.substr(0, equals) == key) {
                std::string value = line.substr(equals + 1);
                unescape(value);
                return value;
            }
        }
        return defaultValue;
    }

    bool getBool(const std::string& section, const std::string& key, bool defaultValue) const {
        const std::string value = getString(section, key, "");
        if (value.empty())
            return defaultValue;
        std::string lower = value;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + ('a' - 'A'));
        // value is not empty here. yes and true must match whole in any case, while '1' only has
        // to lead, so "10" and "1abc" are true and "yes " is false.
        return lower == "yes" || lower == "true" || value[0] == '1';
    }

    // All <br> become LF CR, then all <tab> become TAB; each search resumes at the replacement, so
    // "<<br>br>" gives "<\n\rbr>" with no second break.
    static void unescape(std::string& text) {
        for (std::size_t at = text.find("<br>"); at != std::string::npos;
             at = text.find("<br>", at))
            text.replace(at, 4, "\n\r");
        for (std::size_t at = text.find("<tab>"); at != std::string::npos;
             at = text.find("<tab>", at))
            text.replace(at, 5, "\t");
    }

private:
    // A line with no CR LF after it counts as blank, so an unterminated last line never becomes an
    // entry; CR and LF are in the set, so a line of lone CRs is blank.
    bool blank(std::size_t start) const {
        const std::size_t end = text_.find("\r\n", start);
        if (end == std::string::npos)
            return true;
        for (std::size_t i = start; i < end; ++i)
            if (std::string(" \t\n\v\f\r").find(text_[i]) == std::string::npos)
                return false;
        return true;
    }

    // The start of the next entry line after the line holding `position`.
    std::size_t step(std::size_t position) const {
        for (;;) {
            const std::size_t end = text_.find("\r\n", position);
            // A CR LF that ends the text leaves no line after it, so the search ends there.
            if (end == std::string::npos || end + 2 >= text_.size())
                return std::string::npos;
            if (!blank(end + 2))
                return end + 2;
            position = end + 2;
        }
    }

    const std::string& text_;
};

// Asks the document and the reference the same questions about `text`: every
// candidate section name, every index around the line count, every key the
// section's lines offer and a few that are not there.
void expectSameAnswers(const std::string& text, std::vector<std::string> sections,
                       std::vector<std::string> keys) {
    const IniDocument document(text);
    const ScanningReference reference(text);
    // Names between every '[' and the next ']' are sections the text may hold.
    for (std::size_t open = text.find('['); open != std::string::npos;
         open = text.find('[', open + 1)) {
        const std::size_t close = text.find(']', open);
        // Only names of at most 38 bytes are taken; a ']' on a later line yields a name spanning
        // lines, which is still asked about.
        if (close != std::string::npos && close - open < 40)
            sections.push_back(text.substr(open + 1, close - open - 1));
    }
    for (const std::string& section : sections) {
        const int count = reference.lineCount(section);
        // ASSERT failures here return only from this helper, not from the calling test.
        ASSERT_EQ(document.lineCount(section), count) << "section " << section;
        // Each section starts from the given keys and adds every key its lines show, so real keys
        // are asked as well as absent ones.
        std::set<std::string> sectionKeys(keys.begin(), keys.end());
        // Indexes -1, each valid one and two past the end: a count of 1 asks -1, 0, 1 and 2.
        for (int index = -1; index <= count + 1; ++index) {
            for (bool unescape : {false, true}) {
                std::string expected, actual;
                const bool found = reference.getLine(section, index, unescape, expected);
                ASSERT_EQ(document.getLine(section, index, unescape, actual), found)
                    << "section " << section << " index " << index;
                ASSERT_EQ(actual, expected) << "section " << section << " index " << index;
                if (found && unescape && expected.find('=') != std::string::npos)
                    sectionKeys.insert(expected.substr(0, expected.find('=')));
            }
        }
        for (const std::string& key : sectionKeys) {
            ASSERT_EQ(document.getString(section, key, "<none>"),
                      reference.getString(section, key, "<none>"))
                << "section " << section << " key " << key;
            for (bool defaultValue : {false, true})
                ASSERT_EQ(document.getBool(section, key, defaultValue),
                          reference.getBool(section, key, defaultValue))
                    << "section " << section << " key " << key;
        }
    }
}

TEST(IniDocument, AnswersLikeTheScanningRules) {
    const struct {
        const char* text;
        const char* section;
        const char* key;
        const char* expected; // getString with the default "x"
        int lineCount;
    } cases[] = {
        // An unterminated last line never takes part.
        {"[S]\r\nA=1\r\nLastKey=1", "S", "LastKey", "x", 1},
        // LF alone does not end a line: no entry lines at all.
        {"[S]\nA=1\nB=2\n", "S", "A", "x", 0},
        // Blank lines, also of spaces, tabs, VT and FF, are skipped.
        {"[S]\r\n\r\n \t\v\f\r\n\r\nA=1\r\n", "S", "A", "1", 1},
        // The first '=' splits; nothing is trimmed.
        {"[S]\r\nKey=a=b\r\n", "S", "Key", "a=b", 1},
        {"[S]\r\nKey =x\r\n", "S", "Key", "x", 1},
        {"[S]\r\nKey =x\r\n", "S", "Key ", "x", 1},
        {"[S]\r\nKey= v \r\n", "S", "Key", " v ", 1},
        // The first of two keys wins; only the first of two sections counts.
        {"[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1", 2},
        {"[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", "x", 1},
        // Section names are case-sensitive.
        {"[general_info]\r\nK=1\r\n", "GENERAL_INFO", "K", "x", 0},
        // A '[' ends the section unless indented.
        {"[S]\r\nA=1\r\n[T]\r\nK=2\r\n", "S", "K", "x", 1},
        {"[S]\r\nA=1\r\n [T]\r\nK=2\r\n", "S", "K", "2", 3},
        // The header is found anywhere, even inside an earlier value.
        {"[A]\r\nTitle=[S]\r\nK=1\r\n[B]\r\n", "S", "K", "1", 1},
        {"[A]\r\nTitle=[S]x\r\nK=1\r\n", "S", "Title", "x", 1},
        // The header's line must end in CR LF.
        {"K=1\r\n[S]", "S", "K", "x", 0},
        {"[S]\r\n", "S", "K", "x", 0},
        // An empty value is a value, not the default.
        {"[S]\r\nK=\r\n", "S", "K", "", 1},
        // Lines without '=' count but are not keys.
        {"[S]\r\nrecord one\r\nK=1\r\n", "S", "K", "1", 2},
        // Escapes: <br> is LF CR, <tab> a TAB; capitals are plain text.
        {"[S]\r\nText=One<br>Two<tab>Three\r\n", "S", "Text", "One\n\rTwo\tThree", 1},
        {"[S]\r\nText=<BR><Tab>\r\n", "S", "Text", "<BR><Tab>", 1},
        {"[S]\r\nText=<<br>br><ta<tab>b>\r\n", "S", "Text", "<\n\rbr><ta\tb>", 1},
        // Keys are compared unescaped.
        {"[S]\r\nA<tab>B=1\r\n", "S", "A\tB", "1", 1},
        {"[S]\r\nA<tab>B=1\r\n", "S", "A<tab>B", "x", 1},
        // Lone CRs belong to the line's text.
        {"[S]\r\nK=a\rb\r\n", "S", "K", "a\rb", 1},
        {"[S]\r\rK=1\r\n", "S", "K", "x", 0},
    };
    // Each case pins one rule to fixed answers, then its text also goes through the full
    // comparison with the case's section and key among the candidates.
    for (const auto& c : cases) {
        const IniDocument document(c.text);
        EXPECT_EQ(document.getString(c.section, c.key, "x"), c.expected) << c.text;
        EXPECT_EQ(document.lineCount(c.section), c.lineCount) << c.text;
        expectSameAnswers(c.text, {c.section}, {c.key});
    }
}

// In 932 0x81 0x5B is one character (ー) whose second byte is '['; "[S]"
// after it is no section start. The single-byte reading takes it as one.
TEST(IniDocument, ASectionNeverStartsAtTheSecondByteOfACharacter) {
    // Read single-byte, "[S]" is found inside T's Title value, so S's first line is "Key=inside
    // T". 0x95 is a lead byte in both tables, so the '[' after 0x95 0x5C starts [U].
    const std::string text = "[T]\r\nTitle=\x81[S]\r\nKey=inside T\r\n[S]\r\nKey=inside S\r\n"
                             "\x95\x5C[U]\r\nKey=inside U\r\n";
    const struct {
        const char* label;
        LeadByteTest leads;
        const char* s;
    } cases[] = {
        {"932", lead_bytes::japanese(), "inside S"},
        {"936", lead_bytes::chinese(), "inside S"},
        {"single-byte", LeadByteTest(), "inside T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The scope sets the system lead bytes before the document is built and restores the
        // earlier ones when each iteration ends, so cases do not leak into one another.
        const lead_bytes::SystemLeadBytesScope scope(c.leads);
        const IniDocument document(text);
        EXPECT_EQ(document.getString("S", "Key", "x"), c.s);
        // After a whole character ending in 0x5C a '[' is a '[' again.
        EXPECT_EQ(document.getString("U", "Key", "x"), "inside U");
    }
}

TEST(IniDocument, GetLineGivesEntryLinesByIndex) {
    // The blank line is skipped, so S has two entry lines and "third" belongs to T.
    const IniDocument document("[S]\r\nfirst,<tab>1\r\n\r\nsecond\r\n[T]\r\nthird\r\n");
    std::string line = "stale";
    EXPECT_TRUE(document.getLine("S", 0, false, line));
    EXPECT_EQ(line, "first,<tab>1");
    EXPECT_TRUE(document.getLine("S", 0, true, line));
    EXPECT_EQ(line, "first,\t1");
    EXPECT_TRUE(document.getLine("S", 1, true, line));
    EXPECT_EQ(line, "second");
    // Each failing index, past the end, negative or far beyond, must clear the stale output.
    for (int index : {2, -1, 1000}) {
        line = "stale";
        EXPECT_FALSE(document.getLine("S", index, true, line)) << index;
        EXPECT_EQ(line, "") << index;
    }
    EXPECT_FALSE(document.getLine("Missing", 0, true, line));
    EXPECT_EQ(document.lineCount("Missing"), 0);
}

TEST(IniDocument, GetBoolReadsYesTrueAndOne) {
    const struct {
        const char* value;
        bool expected;
    } cases[] = {
        {"YES", true},   {"yes", true},   {"True", true},  {"1", true},    {"10", true},
        {"1abc", true},  {"y", false},    {"Y", false},    {"on", false},  {"0", false},
        {"yes ", false}, {"yess", false}, {" yes", false}, {"truE", true}, {"tru", false},
    };
    // For a non-empty value both defaults give the same answer: "truE" is true through case
    // folding, while "yes " and " yes" are false since nothing is trimmed.
    for (const auto& c : cases) {
        const IniDocument document("[S]\r\nFlag="s + c.value + "\r\n");
        EXPECT_EQ(document.getBool("S", "Flag", false), c.expected) << c.value;
        EXPECT_EQ(document.getBool("S", "Flag", true), c.expected) << c.value;
    }
    // An empty value falls back to the default just as a missing key or section does.
    const IniDocument empty("[S]\r\nFlag=\r\n");
    EXPECT_TRUE(empty.getBool("S", "Flag", true));
    EXPECT_FALSE(empty.getBool("S", "Flag", false));
    EXPECT_TRUE(empty.getBool("S", "Missing", true));
    EXPECT_TRUE(empty.getBool("Missing", "Flag", true));
}

TEST(IniDocument, HostileTextsAnswerLikeTheScanningRules) {
    // Ten MiB of 'x' with no CR LF, used alone, as a value and as an unterminated value.
    const std::string longLine(10 * 1024 * 1024, 'x');
    const std::vector<std::string> texts = {
        "",
        "\r\n",
        "\r\n\r\n\r\n",
        "[",
        "[]\r\n=\r\n",
        "[A]",
        "[A]\r",
        "[A]\r\n\r",
        "[A]\r\nK=1\r",
        "[A]\r\nK=1\r\r\n",
        "\r[A]\r\nK=1\r\n",
        "[A]\n\rK=1\r\n\n\r",
        "[A\0]\r\nK\0=\0v\r\n[B]\r\n\0\r\n"s,
        "\0\0\0[A]\0\r\n\0\r\nK=\0\r\n"s,
        "[A]\r\n\xff\x80=\xa0\r\n\xa0\r\nK=\x85\r\n",
        "[A]\r\n\r\n[B]\r\n[A]\r\nK=2\r\n",
        "[A]]\r\nK=1\r\n[[A]\r\nK=2\r\n",
        "[A]\r\n[B]\r\nK=1\r\n",
        "[A]\r\n\t[B]\r\nK=1\r\n",
        "[A]\r\nK=<br\r\n>x<tab\r\n>\r\n",
        "[A]\r\nK<br>=1\r\nK\n\r=2\r\n",
        "=\r\n[A]\r\n=\r\n==\r\n=K=\r\n",
        longLine,
        "[A]\r\nK=" + longLine + "\r\n",
        "[A]\r\nK=" + longLine,
        "[A]\r\n" + std::string(100000, '\r') + "\n" + "K=1\r\n",
        "[A]\r\n" + std::string(20000, ' ') + "\r\nK=1\r\n",
    };
    // Candidates include names holding a NUL, kept by the s literals, and a name spanning a CR LF;
    // keys include the empty key, "=" and one with a NUL.
    for (const std::string& text : texts)
        expectSameAnswers(text, {"A", "B", "", "A]", "A\0"s, "A]\r\nK=1\r\n["},
                          {"K", "", "=", "K\0"s});
}

// Random texts over the bytes that matter to the rules, against the reference.
TEST(IniDocument, RandomTextsAnswerLikeTheScanningRules) {
    const std::vector<std::string> pieces = {
        "[A]", "[B]", "[", "]",  "A",    "B",     "K", "=", "1",   "yes", "\r\n",    "\r\n", "\r\n",
        "\r",  "\n",  " ", "\t", "<br>", "<tab>", "<", ">", "\0"s, "x",   "[A]\r\n", "K=",
    };
    // A fixed seed makes every run produce the same texts, so a failing round can be replayed.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        expectSameAnswers(text, {"A", "B", ""}, {"K", "A", "", "K\n\r"});
        // A fatal failure inside expectSameAnswers only returns from it; this stops the loop at
        // the first one and names its round.
        if (testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

TEST(IniDocument, ManyThreadsReadOneDocument) {
    std::string text;
    const int sections = 20, linesPerSection = 200;
    // Each value s * 1000 + i is distinct, so an answer from the wrong section or line is caught:
    // S3 K7 holds 3007.
    for (int s = 0; s < sections; ++s) {
        text += "[S" + std::to_string(s) + "]\r\n";
        for (int i = 0; i < linesPerSection; ++i)
            text += "K" + std::to_string(i) + "=" + std::to_string(s * 1000 + i) + "\r\n";
    }
    const IniDocument document(text);
    std::vector<std::thread> readers;
    std::vector<int> mismatches(4, 0);
    for (int r = 0; r < 4; ++r) {
        // Reader r starts at section 5r and wraps around, so the four threads read different
        // sections at once; r is captured by value.
        readers.emplace_back([&, r] {
            for (int n = 0; n < sections; ++n) {
                const int s = (n + r * 5) % sections;
                const std::string section = "S" + std::to_string(s);
                // Each reader counts only in its own slot of mismatches, so threads never write
                // the same int.
                if (document.lineCount(section) != linesPerSection)
                    ++mismatches[r];
                for (int i = 0; i < linesPerSection; ++i) {
                    const std::string key = "K" + std::to_string(i);
                    std::string line;
                    if (document.getString(section, key, "") != std::to_string(s * 1000 + i) ||
                        !document.getLine(section, i, true, line) ||
                        line != key + "=" + std::to_string(s * 1000 + i))
                        ++mismatches[r];
                }
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
