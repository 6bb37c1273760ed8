#include "publish/address_list.h"
#include "publish/publish_config.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace tx::publish {
namespace {

TEST(PublishConfigTest, CredentialsStayApartFromTheOptions) {
    const PublishConfig config = ParseConfig(
        "# line 1\n"
        "port = /dev/ttyUSB0\r\n"
        "  address=2\n"
        "rtu =\n"
        "every = 10   # seconds\n"
        "prefix = a#b\n"
        "user = line1\n"
        "password = a b=c\n"
        "cafile = /etc/ca.pem\t# the plant's CA\n");
    EXPECT_EQ(config.Options, (std::vector<ConfigOption>{{2, "port", "/dev/ttyUSB0"},
                                                         {3, "address", "2"},
                                                         {4, "rtu", ""},
                                                         {5, "every", "10"},
                                                         {6, "prefix", "a#b"}}));
    EXPECT_EQ(config.Credentials.User, "line1");
    EXPECT_EQ(config.Credentials.Password, "a b=c");
    EXPECT_EQ(config.Credentials.CaFile, "/etc/ca.pem");
    EXPECT_TRUE(config.Credentials.Tls());
}

TEST(PublishConfigTest, FaultyLinesAreNamed) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    for (const Case& c : {Case{"port /dev/x\n", "line 1: no '=' (key = value)"},
                          Case{"\n= 3\n", "line 2: no key before '='"},
                          Case{"Port = x\n", "line 1: a key is lower-case letters, digits and '-'"},
                          Case{"config = /etc/other\n", "line 1: config cannot be given here"},
                          Case{"user = a\nuser = b\n", "line 2: user is given twice"},
                          Case{"password =\n", "line 1: password needs a value"},
                          Case{"password = x\n", "password without user"},
                          Case{"cafile = c\ncertfile = a\n", "certfile and keyfile go together"},
                          Case{"certfile = a\nkeyfile = b\n", "certfile needs cafile or capath"}}) {
        try {
            ParseConfig(c.Text);
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.Text, c.Error) << c.Text;
        }
    }
}

TEST(PublishConfigTest, AFileThatEveryUserMayReadIsSaidSo) {
    test::ScratchDir dir;
    const std::string path = dir.File("publish.conf");
    test::ScratchDir::Write(path, "user = u\npassword = p\n");
    ::chmod(path.c_str(), 0640);
    ConfigFile file = ReadConfigFile(path);
    EXPECT_EQ(file.Text, "user = u\npassword = p\n");
    EXPECT_FALSE(file.WorldReadable);
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(ReadConfigFile(path).WorldReadable);

    test::ScratchDir::Write(path, std::string(64 * 1024 + 1, '#'));
    EXPECT_THROW(ReadConfigFile(path), ConfigError);
    EXPECT_THROW(ReadConfigFile(dir.File("missing.conf")), ConfigError);
    EXPECT_THROW(ReadConfigFile(dir.Path().string()), ConfigError);
}

TEST(AddressListTest, SinglesAndRangesWithinTheBus) {
    EXPECT_EQ(ParseAddressList("1,3,5-7"), (std::set<int>{1, 3, 5, 6, 7}));
    EXPECT_EQ(ParseAddressList("247"), (std::set<int>{247}));
    for (const char* bad : {"", "0", "248", "1,,2", "3-1", "1-", "a", "1, 2", "1-2-3"}) {
        EXPECT_FALSE(ParseAddressList(bad)) << bad;
    }
}

}  // namespace
}  // namespace tx::publish
