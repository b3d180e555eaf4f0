/*
 * Checks the desktop host from its parts upwards: parsing of string tables, choice of language,
 * the test for openable web addresses, the host object built on these, and the launcher that
 * starts other programs. Most tests pass text, a lookup function or a launching lambda straight
 * in, so they depend on neither real environment variables nor a browser. Only the ProcessLauncher
 * tests go as far as starting a program. Where the code reports a problem by logging, a
 * RecordedLog made before the call is read afterwards with take().
 */
#include "hosts/desktop/DesktopHost.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Localization.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/desktop/ProcessLauncher.h"
#include "hosts/common/StringTable.h"
#include "hosts/common/WebAddress.h"
#include "tests/hosts/RecordedLog.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards, so tests can run side by side.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "reversi-host-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        // It returns null on failure, and path_ then stays empty.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

    void write(const fs::path& relative, const std::string& contents) const {
        // Lets a test write "strings/en" without first making the "strings" folder.
        fs::create_directories((path_ / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the code under test opens it. Binary mode keeps line endings
        // exactly as given.
        std::ofstream(path_ / relative, std::ios::binary) << contents;
    }

  private:
    fs::path path_;
};

// Tells only whether some line holds the part, not which or how many, so tests that care about the
// number of lines also check the size.
bool anyLineContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(StringTable, ReadsTextsCommentsAndEscapes) {
    // The compiler removes one level of backslashes first. LINES therefore holds a backslash and
    // an n in the table, which parsing turns into a line feed, while BACKSLASH holds two
    // backslashes and an n, which become one backslash and a plain n. The byte order mark stands
    // before a comment line, so that line is only recognised as a comment if the mark is skipped.
    const std::string contents =
        "\xEF\xBB\xBF# a comment line\n"
        "GREETING = Hello\n"
        "\n"
        "   SPACED   =   Hello there  \r\n"
        "LINES = First\\nSecond\n"
        "BACKSLASH = a\\\\nb\n"
        "UNKNOWN_ESCAPE = keep \\t as written\\\n"
        "EQUALS = a = b\n"
        "EMPTY =\n"
        "FORMAT = %s%n%d\n"
        "RUSSIAN = Привет, мир\n"
        "HASH = #1 in the middle\n"
        "  # an indented comment = not a text\n"
        "LAST = no line feed at the end";
    const StringTable table = StringTable::parse(contents, "strings/en");
    // Spaces around key and text are dropped, only the first equals sign separates them, and a
    // hash sign starts a comment only at the beginning of a line. An unknown escape stays as
    // written, and a backslash at the end does not join the next line.
    const std::map<std::string, std::string> expected = {
        {"GREETING", "Hello"},
        {"SPACED", "Hello there"},
        {"LINES", "First\nSecond"},
        {"BACKSLASH", "a\\nb"},
        {"UNKNOWN_ESCAPE", "keep \\t as written\\"},
        {"EQUALS", "a = b"},
        {"EMPTY", ""},
        {"FORMAT", "%s%n%d"},
        {"RUSSIAN", "Привет, мир"},
        {"HASH", "#1 in the middle"},
        {"LAST", "no line feed at the end"},
    };
    for (const auto& [key, text] : expected) {
        const std::string* found = table.find(key);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, text) << key;
    }
    // Catches extra entries, such as the indented comment, which contains an equals sign and would
    // otherwise pass for a key.
    EXPECT_EQ(table.size(), expected.size());
}

TEST(StringTable, SkipsBadLinesWithTheirLineNumbers) {
    RecordedLog log;
    const StringTable table = StringTable::parse(
        "GOOD = yes\n"
        "a line without an equals sign\n"
        " = a text without a key\n"
        "TWICE = first\n"
        "TWICE = second\n",
        "strings/ru");
    // GOOD and TWICE remain: a repeated key is logged but still replaces the earlier text, so
    // "second" wins.
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(*table.find("GOOD"), "yes");
    EXPECT_EQ(*table.find("TWICE"), "second");
    const std::vector<std::string> lines = log.take();
    // Line numbers count from one, so the five lines above give problems at 2, 3 and 5.
    EXPECT_TRUE(anyLineContains(lines, "strings/ru:2:")) << "no '='";
    EXPECT_TRUE(anyLineContains(lines, "strings/ru:3:")) << "no key";
    EXPECT_TRUE(anyLineContains(lines, "strings/ru:5:")) << "repeated key";
}

TEST(StringTable, MissingFileOrFolderIsLoggedAndGivesNothing) {
    const TemporaryFolder folder;
    RecordedLog log;
    EXPECT_FALSE(StringTable::load(folder.path() / "absent"));
    // A folder is a case of its own, since on some systems opening it for reading succeeds and
    // only the reading fails.
    EXPECT_FALSE(StringTable::load(folder.path()));
    // One line for each of the two failed loads.
    EXPECT_EQ(log.take().size(), 2u);
}

TEST(LanguageChoice, ArgumentThenLocaleThenEnglish) {
    using Language = LanguageChoice::Language;
    struct Case {
        const char* name;
        // No value means that no argument was given, which the table keeps apart from an argument
        // naming an unknown language.
        std::optional<std::string_view> argument;
        std::map<std::string, std::string> environment;
        Language expected;
    };
    // The order is argument, LC_ALL, LC_MESSAGES, LANG. An unknown argument passes the choice on,
    // but the first variable that is set and not empty decides even when it names another
    // language: LC_ALL=C with LANG=ru_RU gives English. Only the part before an underscore, dot or
    // at sign counts as the language.
    const Case cases[] = {
        {"nothing set", std::nullopt, {}, Language::english},
        {"argument", "ru", {}, Language::russian},
        {"argument in capitals", "RU", {}, Language::russian},
        {"argument wins over the locale", "en", {{"LANG", "ru_RU.UTF-8"}}, Language::english},
        {"unknown argument leaves it to the locale",
         "de",
         {{"LANG", "ru_RU.UTF-8"}},
         Language::russian},
        {"LANG", std::nullopt, {{"LANG", "ru_RU.UTF-8"}}, Language::russian},
        {"bare language", std::nullopt, {{"LANG", "ru"}}, Language::russian},
        {"with modifier", std::nullopt, {{"LANG", "ru@petr1708"}}, Language::russian},
        {"another language", std::nullopt, {{"LANG", "uk_UA.UTF-8"}}, Language::english},
        {"C locale", std::nullopt, {{"LANG", "C.UTF-8"}}, Language::english},
        {"LC_ALL first", std::nullopt, {{"LC_ALL", "ru_RU"}, {"LANG", "en_US"}}, Language::russian},
        {"LC_ALL over LANG", std::nullopt, {{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, Language::english},
        {"LC_MESSAGES over LANG",
         std::nullopt,
         {{"LC_MESSAGES", "ru_RU"}, {"LANG", "en_GB"}},
         Language::russian},
        {"empty LC_ALL is not set",
         std::nullopt,
         {{"LC_ALL", ""}, {"LANG", "ru_RU"}},
         Language::russian},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Behaves like getenv, giving null for a variable that is not set. The pointers stay valid
        // during choose because they point into the case's own map.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = test.environment.find(name);
            return found == test.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(LanguageChoice::choose(test.argument, lookup), test.expected);
    }
}

TEST(WebAddress, OnlyWebPagesAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://tallowbys.example/reversi", true},
        {"http://tallowbys.example", true},
        {"HTTPS://TALLOWBYS.EXAMPLE/", true},
        {"hTTp://tallowbys.example:8080/a?b=c#d", true},
        {"https://user@tallowbys.example/", true},
        {"https://[2001:db8::1]/", true},
        {"https://пример.рф/страница", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript://tallowbys.example/%0Aalert(1)", false},
        {"market://details?id=com.tallowbys.reversi", false},
        {"ftp://tallowbys.example/", false},
        {"https:tallowbys.example", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://user@/path", false},
        {"https://:443/", false},
        {" https://tallowbys.example", false},
        {"-https://tallowbys.example", false},
        {"https://tallowbys.example/\n--help", false},
        {"https://tallowbys.example/\x7F", false},
        {"https://tallowbys.example/\t", false},
        {"//tallowbys.example/", false},
        {"tallowbys.example", false},
        {"", false},
    };
    for (const auto& [address, openable] : cases) {
        // The address is printed in its escaped form, so the cases with control characters stay
        // readable in a failure message.
        EXPECT_EQ(WebAddress::isOpenable(address), openable) << WebAddress::printable(address);
    }
}

TEST(WebAddress, PrintableCopyCannotBreakALogLine) {
    // A control character becomes a backslash, an x and two hexadecimal digits: the line feed
    // turns into \x0A and the escape character into \x1B. The backslash itself becomes \x5C, so an
    // address that already contains the text \x0A cannot be mistaken for an escaped line feed.
    EXPECT_EQ(WebAddress::printable("a\nb\\c\x1B[31md"), "a\\x0Ab\\x5Cc\\x1B[31md");
    EXPECT_EQ(WebAddress::printable("https://пример.рф"), "https://пример.рф");
}

// A desktop host whose opener only records what it would start.
struct RecordingHost {
    // The lambda keeps the address of this object, so a RecordingHost has to stay where it was
    // built. It reads startSucceeds at each call, which lets a test change the answer after
    // construction.
    explicit RecordingHost(const std::string& table)
        : host(StringTable::parse(table, "test"), [this](const std::vector<std::string>& command) {
              started.push_back(command);
              return startSucceeds;
          }) {}

    // Declared before host, like startSucceeds, so that both outlive the host whose opener uses
    // them.
    std::vector<std::vector<std::string>> started;
    bool startSucceeds = true;
    DesktopHost host;
};

TEST(DesktopHost, AnswersTextsAndShowsAMissingKeyLoggingItOnce) {
    RecordingHost recording("GREETING = Привет\nFORMAT = %s%n%x\n");
    RecordedLog log;
    EXPECT_EQ(recording.host.getLocalizationStr("GREETING"), "Привет");
    EXPECT_EQ(recording.host.getLocalizationStr("FORMAT"), "%s%n%x");
    EXPECT_TRUE(log.take().empty());

    EXPECT_EQ(recording.host.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(recording.host.getLocalizationStr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(recording.host.getLocalizationStr("%s%n"), "%s%n");
    const std::vector<std::string> lines = log.take();
    // Three lookups but two different missing keys, hence two lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(anyLineContains(lines, "NO_SUCH_KEY"));
    // The percent signs must arrive unchanged, which shows that the key is not used as a format
    // string.
    EXPECT_TRUE(anyLineContains(lines, "key %s%n;"));
}

TEST(DesktopHost, OpensWebPagesWithTheDesktopOpenerAndRefusesTheRest) {
    RecordingHost recording("");
    RecordedLog log;
    // Spaces, quotes and shell operators are there to show that the address stays a single
    // argument and is not split or expanded on its way to the opener.
    const std::string page = "https://tallowbys.example/a b?q=$(rm -rf ~)&r=`id`;x|y";
    recording.host.openURL(page);
    recording.host.openURL("file:///etc/passwd");
    recording.host.openURL("javascript:alert(document.cookie)");
    recording.host.openURL("https://tallowbys.example/\n%s%n");
    // Of the four addresses only the first is a web page; the others must be stopped before the
    // opener is called.
    ASSERT_EQ(recording.started.size(), 1u);
    EXPECT_EQ(recording.started[0], (std::vector<std::string>{"xdg-open", page}));

    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(anyLineContains(lines, "not opening file:///etc/passwd"));
    EXPECT_TRUE(anyLineContains(lines, "not opening javascript:alert(document.cookie)"));
    EXPECT_TRUE(anyLineContains(lines, "not opening https://tallowbys.example/\\x0A%s%n"));
}

TEST(DesktopHost, AnOpenerThatCannotStartIsLogged) {
    RecordingHost recording("");
    recording.startSucceeds = false;
    RecordedLog log;
    recording.host.openURL("https://tallowbys.example/");
    // The opener was tried once and answered false; that answer is what leads to the log line.
    EXPECT_EQ(recording.started.size(), 1u);
    EXPECT_TRUE(anyLineContains(log.take(), "could not be started"));
}

TEST(DesktopHost, ShowFlurryWritesALogLine) {
    RecordingHost recording("");
    RecordedLog log;
    EXPECT_FALSE(recording.host.showFlurry());
    EXPECT_TRUE(anyLineContains(log.take(), "showFlurry"));
}

TEST(DesktopHost, ReadsTheTableOfTheChosenLanguageFromTheResources) {
    using Language = LanguageChoice::Language;
    const TemporaryFolder resources;
    resources.write("strings/en", "LANGUAGE_ISO = EN\nTITLE = Reversi\n");
    resources.write("strings/ru", "LANGUAGE_ISO = RU\nTITLE = Реверси\n");
    const auto noLaunch = [](const std::vector<std::string>&) { return false; };

    EXPECT_EQ(DesktopHost::create(resources.path(), Language::english, noLaunch)
                  ->getLocalizationStr("TITLE"),
              "Reversi");
    EXPECT_EQ(DesktopHost::create(resources.path(), Language::russian, noLaunch)
                  ->getLocalizationStr("TITLE"),
              "Реверси");

    // With the Russian table gone, a host asked for Russian falls back to the English one, which
    // LANGUAGE_ISO makes visible.
    fs::remove(resources.path() / "strings/ru");
    EXPECT_EQ(DesktopHost::create(resources.path(), Language::russian, noLaunch)
                  ->getLocalizationStr("LANGUAGE_ISO"),
              "EN");

    // With no table left, create still gives a usable host, and each text is answered with its
    // key.
    fs::remove(resources.path() / "strings/en");
    // Made only now, so lines logged by the earlier fallback to English cannot satisfy the check
    // below.
    RecordedLog log;
    EXPECT_EQ(DesktopHost::create(resources.path(), Language::english, noLaunch)
                  ->getLocalizationStr("TITLE"),
              "TITLE");
    EXPECT_TRUE(anyLineContains(log.take(), "texts show their keys"));
}

TEST(DesktopHost, TextsReachTheGameThroughLocalizationAsData) {
    const TemporaryFolder resources;
    resources.write("strings/en", "HINT = 100%s sure %n\\nreally\n");
    // The installed host is shared by the whole process, so the test takes it out again at the end
    // to keep it from reaching later tests.
    HostBridge::install(DesktopHost::create(resources.path(), LanguageChoice::Language::english,
                                            [](const std::vector<std::string>&) { return true; }));
    // The backslash and n from the file have become a line feed, while the percent signs pass
    // through both layers untouched.
    EXPECT_EQ(Localization::getString("HINT"), "100%s sure %n\nreally");
    HostBridge::install(nullptr);
}

TEST(ProcessLauncher, StartsTheProgramWithItsArgumentsAndNoShell) {
    const TemporaryFolder folder;
    // Were a shell involved, it would split this name, expand the star and run the command.
    const fs::path created = folder.path() / "page; $(touch pwned) * `id`";
    ProcessLauncher launcher;
    ASSERT_TRUE(launcher.launch({"touch", created.string()}));
    // launch does not wait for the program to finish, so without this the check for the file could
    // run before touch has made it.
    launcher.waitForAll();
    EXPECT_TRUE(fs::exists(created));
    EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
    // A relative name, because a shell would have run the embedded touch in the current working
    // directory and not in the test's folder.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ProcessLauncher, AProgramThatDoesNotExistIsLogged) {
    RecordedLog log;
    ProcessLauncher launcher;
    EXPECT_FALSE(launcher.launch({"reversi-no-such-program-anywhere", "https://x.example"}));
    // An empty command has no program name to start, so it must be refused and logged like a
    // missing program.
    EXPECT_FALSE(launcher.launch({}));
    EXPECT_EQ(log.take().size(), 2u);
}

}  // namespace
