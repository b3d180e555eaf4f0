/*
 * Checks that an address meant for a log keeps its user, host and database while a password
 * becomes three asterisks, in both the URL and the key=value form. Each table row runs as one
 * test.
 */
#include <gtest/gtest.h>

#include "hosts/server/DatabaseAddress.h"

using reversi::server::addressForLog;

namespace {

struct AddressCase {
    const char* name;
    const char* address;
    const char* shown;
};

class AddressForLogTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressForLogTest, ShowsEverythingButThePassword) {
    EXPECT_EQ(addressForLog(GetParam().address), GetParam().shown);
}

// In "ann:a@b@db" the last @ ends the password, so "a@b" is hidden whole. In the quoted row the
// escaped quote does not end the value, and hiding goes on to the closing one.
const AddressCase kAddresses[] = {
    {"UserOnly", "postgresql://ann@db.example/reversi", "postgresql://ann@db.example/reversi"},
    {"NoUser", "postgres://db:5433/reversi", "postgres://db:5433/reversi"},
    {"UserAndPassword", "postgresql://ann:s3cr%40t@db:5432/reversi",
     "postgresql://ann:***@db:5432/reversi"},
    {"PasswordWithAt", "postgresql://ann:a@b@db/reversi", "postgresql://ann:***@db/reversi"},
    {"PasswordInQuery", "postgresql://ann@db/reversi?sslmode=require&password=hush",
     "postgresql://ann@db/reversi?sslmode=require&password=***"},
    {"KeyValueForm", "host=db user=ann password=hush dbname=reversi",
     "host=db user=ann password=*** dbname=reversi"},
    {"KeyValueQuoted", "host=db password='a b\\' c' dbname=x", "host=db password=*** dbname=x"},
};

// The names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Addresses, AddressForLogTest, ::testing::ValuesIn(kAddresses),
                         [](const ::testing::TestParamInfo<AddressCase>& entry) { return std::string(entry.param.name); });

}  // namespace
