// The publisher's secrets as a systemd service receives them ($CREDENTIALS_DIRECTORY).
#include "publish/service_credentials.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/scratch_dir.h"

namespace tx::publish {
namespace {

TEST(ServiceCredentials, SecretsComeFromTheCredentialFilesAndStandInsCountAsNone) {
    struct Case {
        const char* What;
        std::map<std::string, std::string> Files;  // credential name -> content
        BrokerCredentials FromFile;                // what the configuration file gave
        BrokerCredentials Expected;                // with "@" standing for the credential folder
        std::string Error;                         // a part of the ConfigError's text, or empty
    };
    BrokerCredentials user;
    user.User = "hall2";
    BrokerCredentials tls = user;
    tls.CaFile = "/etc/ssl/ca.pem";
    BrokerCredentials withPassword = user;
    withPassword.Password = "pw in file";
    const auto with = [](BrokerCredentials c, const std::string& password, const std::string& cert,
                         const std::string& key) {
        c.Password = password;
        c.CertFile = cert;
        c.KeyFile = key;
        return c;
    };
    const std::string pem = "-----BEGIN PRIVATE KEY-----\n...\n";
    const Case cases[] = {
        {"password", {{"password", "s3cret pass\n"}}, user, with(user, "s3cret pass", "", ""), ""},
        {"password CR LF", {{"password", "s3cret\r\n"}}, user, with(user, "s3cret", "", ""), ""},
        {"stand-ins of the unit", {{"password", "\n"}, {"certfile", "\n"}, {"keyfile", "\n"}}, withPassword,
         withPassword, ""},
        {"certificate and key", {{"certfile", pem}, {"keyfile", pem}}, tls, with(tls, "", "@/certfile", "@/keyfile"), ""},
        {"password twice", {{"password", "other\n"}}, withPassword, {}, "password is given both"},
        {"key without certificate", {{"keyfile", pem}}, tls, {}, "certfile and keyfile go together"},
        {"key without TLS", {{"certfile", pem}, {"keyfile", pem}}, user, {}, "certfile needs cafile or capath"},
        {"password without user", {{"password", "pw\n"}}, {}, {}, "password without user"},
        {"control character", {{"password", "pw\x1b[2J\n"}}, user, {}, "holds a control character"},
        {"too long", {{"password", std::string(2000, 'p')}}, user, {}, "longer than 1 KiB"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        for (const auto& [name, content] : c.Files) test::ScratchDir::Write(dir.File(name), content);
        const std::string folder = dir.Path().string();
        BrokerCredentials got = c.FromFile;
        try {
            TakeServiceCredentials(folder.c_str(), got);
            EXPECT_TRUE(c.Error.empty()) << c.What;
        } catch (const ConfigError& e) {
            EXPECT_NE(e.Text.find(c.Error), std::string::npos) << c.What << ": " << e.Text;
            EXPECT_FALSE(c.Error.empty()) << c.What << ": " << e.Text;
            continue;
        }
        BrokerCredentials expected = c.Expected;
        for (std::string* path : {&expected.CertFile, &expected.KeyFile}) {
            if (path->rfind("@", 0) == 0) *path = folder + path->substr(1);
        }
        EXPECT_EQ(got.User, expected.User) << c.What;
        EXPECT_EQ(got.Password, expected.Password) << c.What;
        EXPECT_EQ(got.CertFile, expected.CertFile) << c.What;
        EXPECT_EQ(got.KeyFile, expected.KeyFile) << c.What;
        EXPECT_EQ(got.CaFile, expected.CaFile) << c.What;
    }
}

// Outside a service (no folder, or one without credentials) nothing changes.
TEST(ServiceCredentials, WithoutAFolderNothingChanges) {
    BrokerCredentials c;
    c.User = "u";
    c.Password = "p";
    TakeServiceCredentials(nullptr, c);
    TakeServiceCredentials("", c);
    test::ScratchDir empty;
    TakeServiceCredentials(empty.Path().string().c_str(), c);
    EXPECT_EQ(c.Password, "p");
    EXPECT_TRUE(c.CertFile.empty());
}

}  // namespace
}  // namespace tx::publish
