#include "platform/secrets/user_secrets.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

using ardevorz::testing::TestEnvironment;
using platform::UserSecrets;

class UserSecretsTest : public ::testing::Test
{
protected:
    void SetUp() override { useSettingsFolder("secrets-a"); }

    static void useSettingsFolder(const std::string& name)
    {
        ::setenv("XDG_CONFIG_HOME", TestEnvironment::makeFolder(name).c_str(), 1);
    }
};

TEST_F(UserSecretsTest, ProtectsWithAPrivateKeyAndOpensAgain)
{
    const std::string stored = UserSecrets::protect("open sesame");
    ASSERT_TRUE(UserSecrets::isProtected(stored));
    EXPECT_EQ(stored.find("open sesame"), std::string::npos);
    EXPECT_EQ(UserSecrets::unprotect(stored), "open sesame");
    // A fresh nonce each time: equal secrets do not give equal texts.
    EXPECT_NE(UserSecrets::protect("open sesame"), stored);

    struct stat info = {};
    ASSERT_EQ(::stat(UserSecrets::keyFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST_F(UserSecretsTest, PlainValuesStoredEarlierStillRead)
{
    EXPECT_EQ(UserSecrets::unprotect("hunter2"), "hunter2");
    EXPECT_EQ(UserSecrets::unprotect(""), "");
    EXPECT_EQ(UserSecrets::protect(""), "");
}

TEST_F(UserSecretsTest, RefusesTamperedTextsAndOtherUsersKeys)
{
    std::string stored = UserSecrets::protect("Aladdin");
    std::string tampered = stored;
    tampered[8] = tampered[8] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UserSecrets::unprotect(tampered), std::nullopt);
    EXPECT_EQ(UserSecrets::unprotect("enc1:not base64!"), std::nullopt);
    EXPECT_EQ(UserSecrets::unprotect("enc1:"), std::nullopt);

    // Another settings folder has another key.
    useSettingsFolder("secrets-b");
    EXPECT_EQ(UserSecrets::unprotect(stored), std::nullopt);
}

TEST_F(UserSecretsTest, DoesNotTrustAKeyOthersCanRead)
{
    const std::string stored = UserSecrets::protect("secret");
    ::chmod(UserSecrets::keyFilePath().c_str(), 0644);
    EXPECT_EQ(UserSecrets::unprotect(stored), std::nullopt);
    EXPECT_EQ(UserSecrets::protect("other"), "");
}

} // namespace
