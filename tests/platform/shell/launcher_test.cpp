#include "platform/shell/launcher.h"

#include "platform/shell/folders.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;
using Arguments = std::vector<std::string>;
namespace fs = std::filesystem;

// Stub launchers first on PATH: each call leaves one file holding its arguments, NUL-terminated, and ends with the
// status in $STUB_STATUS.
class Launcher : public ::testing::Test
{
protected:
    Launcher()
        : stubs(TestEnvironment::makeFolder("stubs")), records(TestEnvironment::makeFolder("records")),
          path("PATH", stubs + ":" + std::getenv("PATH")), recordVariable("RECORD_DIR", records),
          program(fs::canonical(TestEnvironment::makeFolder("program")).string())
    {
        for (const char* name : {"xdg-open", "xdg-email"})
        {
            const std::string stub = stubs + "/" + name;
            std::ofstream(stub) << "#!/bin/sh\n"
                                   "record=\"$RECORD_DIR/$(basename \"$0\").$$\"\n"
                                   "printf '%s\\0' \"$@\" > \"$record.part\" && mv \"$record.part\" \"$record\"\n"
                                   "exit \"${STUB_STATUS:-0}\"\n";
            ::chmod(stub.c_str(), 0755);
        }
        fs::create_directories(program + "/documentation");
        fs::create_directories(program + "/Help");
        std::ofstream(program + "/documentation/Operation Manual.pdf") << "%PDF-1.4";
        std::ofstream(program + "/Help/Help.chm") << "ITSF";
        std::ofstream(program + "/secret.txt") << "not a document";
        fs::create_symlink(program + "/secret.txt", program + "/documentation/link.pdf");
        platform::setProgramFolderForTesting(program);
    }
    ~Launcher() override { platform::setProgramFolderForTesting(""); }

    // The arguments of every call made so far, waiting (boundedly) for calls still on their way.
    std::vector<Arguments> calls(size_t expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<fs::path> files;
        for (;;)
        {
            files.clear();
            for (const auto& entry : fs::directory_iterator(records))
                if (entry.path().extension() != ".part")
                    files.push_back(entry.path());
            if (files.size() >= expected || std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<Arguments> result;
        for (const fs::path& file : files)
        {
            std::ifstream stream(file, std::ios::binary);
            Arguments arguments;
            std::string argument;
            while (std::getline(stream, argument, '\0'))
                arguments.push_back(argument);
            result.push_back(arguments);
            fs::remove(file);
        }
        return result;
    }

    std::string stubs;
    std::string records;
    ScopedVariable path;
    ScopedVariable recordVariable;
    std::string program;
};

TEST_F(Launcher, OpensWebAndMailLinksAsOneArgument)
{
    for (const char* link : {"https://example.org/a?b=1;c", "http://example.org", "HTTPS://EXAMPLE.ORG/Page",
                             "mailto:someone@example.org", "https://example.org/a b$(reboot)`x`;|&"})
    {
        EXPECT_TRUE(platform::openLink(link)) << link;
        EXPECT_EQ(calls(1), std::vector<Arguments>{{link}}) << link;
    }
}

TEST_F(Launcher, OpensTheProgramsOwnDocumentsOnly)
{
    const std::string manual = program + "/documentation/Operation Manual.pdf";
    const struct
    {
        std::string link;
        std::string opened;
    } cases[] = {
        {"file://" + program + "/documentation/Operation%20Manual.pdf", manual},
        {"file://localhost" + program + "/documentation/Operation Manual.pdf", manual},
        {"file:" + program + "/Help/Help.chm", program + "/Help/Help.chm"},
        {"file://" + program + "/documentation/../secret.txt", ""},
        {"file://" + program + "/documentation/link.pdf", ""},
        {"file://" + program + "/documentation/missing.pdf", ""},
        {"file://" + program + "/documentation/", ""},
        {"file://otherhost" + program + "/documentation/Operation Manual.pdf", ""},
        {"file:///etc/passwd", ""},
        {"file://" + program + "/documentation/Operation%00Manual.pdf", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(platform::openLink(c.link), !c.opened.empty()) << c.link;
        EXPECT_EQ(calls(c.opened.empty() ? 0 : 1),
                  c.opened.empty() ? std::vector<Arguments>{} : std::vector<Arguments>{{c.opened}})
            << c.link;
    }
    EXPECT_TRUE(platform::openDocument(manual));
    EXPECT_EQ(calls(1), std::vector<Arguments>{{manual}});
    for (const std::string& path : {program + "/secret.txt", std::string("/etc/passwd"), std::string("relative.pdf")})
        EXPECT_FALSE(platform::openDocument(path)) << path;
    EXPECT_TRUE(calls(0).empty());
}

TEST_F(Launcher, RefusesOtherLinks)
{
    for (const char* link : {"javascript:alert(1)", "smb://server/share", "ftp://example.org/file", "data:text/html,x",
                             "-https://example.org", "--help", "", "https://", "https:///path",
                             "mailto:", "http://example.org/\nsecond", "example.org"})
        EXPECT_FALSE(platform::openLink(link)) << link;
    EXPECT_TRUE(calls(0).empty());
}

TEST_F(Launcher, MailPassesTextsAttachmentsAndAnEncodedRecipient)
{
    const std::string attachment = program + "/documentation/Operation Manual.pdf";
    EXPECT_TRUE(platform::sendMail("a b+c@example.org", "Usage profile", "Counts:\n3",
                                   {attachment, "relative.txt", program + "/missing.txt", program, attachment}));
    EXPECT_EQ(calls(1),
              (std::vector<Arguments>{{"--utf8", "--subject", "Usage profile", "--body", "Counts:\n3", "--attach",
                                       attachment, "--attach", attachment, "mailto:a%20b%2Bc@example.org"}}));

    // The recipient is always a mailto: link, so it cannot read as an option; texts follow their options.
    EXPECT_TRUE(platform::sendMail("-x@example.org", "-subject", nullptr, {}));
    EXPECT_EQ(calls(1), (std::vector<Arguments>{{"--utf8", "--subject", "-subject", "mailto:-x@example.org"}}));

    EXPECT_TRUE(platform::sendMail(nullptr, nullptr, "", {attachment}));
    EXPECT_EQ(calls(1), (std::vector<Arguments>{{"--utf8", "--attach", attachment}}));
}

TEST_F(Launcher, MailSucceedsOnlyWhenTheMailProgramEndsWithZero)
{
    EXPECT_FALSE(platform::sendMail(nullptr, nullptr, nullptr, {}));
    EXPECT_FALSE(platform::sendMail("", "", "", {"relative.txt"}));
    EXPECT_TRUE(calls(0).empty());
    {
        ScopedVariable status("STUB_STATUS", "3");
        EXPECT_FALSE(platform::sendMail("someone@example.org", nullptr, nullptr, {}));
        EXPECT_EQ(calls(1).size(), 1u);
    }
    {
        ScopedVariable noLaunchers("PATH", TestEnvironment::makeFolder("empty-path"));
        EXPECT_FALSE(platform::sendMail("someone@example.org", nullptr, nullptr, {}));
        EXPECT_FALSE(platform::openLink("https://example.org"));
    }
}

} // namespace
