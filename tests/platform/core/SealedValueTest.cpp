/*
 * Checks that sealed text opens again only under the key of the home folder it was sealed in, and
 * only if it is unaltered; each TempHome brings its own key file.
 */
#include "platform/core/SealedValue.h"

#include "TempHome.h"
#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace core {
namespace {

TEST(SealedValue, RoundTripsWithAFreshNonceAndAPrivateKeyFile) {
    testing::TempHome home;
    for (const char* plain : {"", "2.00abc-token", "令牌\n含换行"}) {
        SCOPED_TRACE(plain);
        const std::string a = SealedValue::seal(plain, "slot"),
                          b = SealedValue::seal(plain, "slot");
        ASSERT_FALSE(a.empty());
        // Equal text and slot must still give different output, yet both open.
        EXPECT_NE(a, b);
        EXPECT_EQ(SealedValue::open(a, "slot"), plain);
        EXPECT_EQ(SealedValue::open(b, "slot"), plain);
    }
    const auto key = home.path() / SealedValue::kKeyFileName;
    ASSERT_TRUE(std::filesystem::exists(key));
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    const auto perms = std::filesystem::status(key).permissions();
    // The mask ignores the owner's bits; group and others must have none.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST(SealedValue, RefusesValuesThatAreNotOurs) {
    std::string sealed;
    {
        testing::TempHome first;
        sealed = SealedValue::seal("token", "slot");
    }
    testing::TempHome second;  // another installation, another key
    EXPECT_FALSE(SealedValue::open(sealed, "slot"));

    const std::string mine = SealedValue::seal("token", "slot");
    auto bytes = *Codec::base64Decode(mine);
    // Flips one bit after decoding, so the Base64 stays valid and the refusal has to come from
    // opening the value.
    bytes[bytes.size() / 2] ^= 0x01;
    EXPECT_FALSE(SealedValue::open(Codec::base64Encode(bytes), "slot"));
    EXPECT_FALSE(SealedValue::open("token", "slot"));
    EXPECT_FALSE(SealedValue::open("", "slot"));
}

}  // namespace
}  // namespace core
