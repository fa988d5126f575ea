// The readers of the resource files: roaming country files, provinces and city codes.
#include "DataFlow/CommonClass.h"
#include "TestHome.h"
#include "platform/core/Codec.h"

#include <cstdlib>
#include <fstream>

namespace dataflow {
namespace {

using testing::TestHome;

// Writes UTF-16LE with a byte-order mark, as the resource files are stored.
void writeUtf16(const std::filesystem::path& path, std::string_view utf8) {
    // Converting to 16-bit units first means a character outside the basic plane is written as its
    // two surrogates.
    const std::u16string units = core::Codec::utf8ToUtf16(utf8);
    std::ofstream out(path, std::ios::binary);
    // FF FE is the little-endian mark, so each unit follows with its low byte first: U+65E5
    // becomes E5 65.
    out.put(static_cast<char>(0xFF)).put(static_cast<char>(0xFE));
    for (char16_t u : units) out.put(static_cast<char>(u & 0xFF)).put(static_cast<char>(u >> 8));
}

// Points the resources at a folder of the test's own for one test.
class CountryFile : public TestHome {
  protected:
    // The base class goes first because `home_` is used right after it. The variable is cleared
    // again in TearDown, so later tests in the same process do not read from this folder.
    void SetUp() override {
        TestHome::SetUp();
        resources_ = home_ / "res";
        std::filesystem::create_directories(resources_);
        ::setenv("SELFSERVICE_RESOURCES", resources_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SELFSERVICE_RESOURCES");
        TestHome::TearDown();
    }
    std::filesystem::path resources_;
};

// The same two records are read with LF, CRLF and lone CR line ends, and each must give identical
// fields.
TEST_F(CountryFile, LineEndsOfEveryKindGiveCleanFields) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"lf", "1|81|日本|Japan|亚洲|jp.png\n2|1|美国|United States (USA)|北美洲|us.png\n"},
        {"crlf", "1|81|日本|Japan|亚洲|jp.png\r\n2|1|美国|United States (USA)|北美洲|us.png\r\n"},
        {"cr", "1|81|日本|Japan|亚洲|jp.png\r2|1|美国|United States (USA)|北美洲|us.png\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeUtf16(resources_ / "countries.txt", c.text);
        const auto countries = CommonClass::getFileArray("countries.txt");
        // Each text ends with a line end, which must not add an empty third record.
        ASSERT_EQ(countries.size(), 2u);
        EXPECT_EQ(countries[0].number(), "1");
        EXPECT_EQ(countries[0].countryCode(), "81");
        EXPECT_EQ(countries[0].localeName(), "日本");
        EXPECT_EQ(countries[0].localeEnglishName(), "Japan");
        EXPECT_EQ(countries[0].continentName(), "亚洲");
        EXPECT_EQ(countries[0].imageName(), "jp.png");
        // The picture name is the last field of its line, so a stray CR left by the splitting
        // would show here.
        EXPECT_EQ(countries[1].imageName(), "us.png");
        // The sequence name is the English name without blanks and brackets: "United States (USA)"
        // gives "UnitedStatesUSA".
        EXPECT_EQ(countries[1].seqName(), "UnitedStatesUSA");
    }
}

TEST_F(CountryFile, UnsplittableMissingOrNotUtf16GivesNothing) {
    // One record with no line end at all gives an empty list, not a list of one.
    writeUtf16(resources_ / "one.txt", "1|81|日本|Japan|亚洲|jp.png");
    EXPECT_TRUE(CommonClass::getFileArray("one.txt").empty());
    EXPECT_TRUE(CommonClass::getFileArray("absent.txt").empty());
    // These lines are well formed, but the file is UTF-8 without a byte-order mark, so the reader
    // must give nothing.
    std::ofstream(resources_ / "utf8.txt") << "1|81|日本|Japan|亚洲|jp.png\n2|2|x|y|z|w\n";
    EXPECT_TRUE(CommonClass::getFileArray("utf8.txt").empty());
    EXPECT_TRUE(CommonClass::getFileArray("../etc/passwd").empty());
}

// The second field is the ID and the third the name. "heading" has no separator and is passed over
// without losing the line after it, and LF and CRLF are mixed in one file on purpose.
TEST_F(CountryFile, ProvinceLinesWithoutSeparatorAreSkipped) {
    writeUtf16(resources_ / "provinceID.txt", "0|9999|全国\r\nheading\r\n1|11|北京|x\r\n");
    EXPECT_EQ(CommonClass::getIDFromName("北京"), "11");
    EXPECT_EQ(CommonClass::getNameFromID("9999"), "全国");
    EXPECT_FALSE(CommonClass::getNameFromID("heading"));
}

// The shipped resource files.
class Resources : public TestHome {};

TEST_F(Resources, RoamingCountryFilesAreReadable) {
    for (const char* name : {"roamAdvancedSearchCountry.txt", "roamHotArrangeCountry.txt"}) {
        SCOPED_TRACE(name);
        const auto countries = CommonClass::getFileArray(name);
        ASSERT_GE(countries.size(), 10u);
        // An empty name or picture here would point to a line of the shipped file with missing
        // fields.
        for (const auto& c : countries) {
            EXPECT_FALSE(c.localeName().empty());
            EXPECT_FALSE(c.imageName().empty());
            EXPECT_EQ(c.seqName().find(' '), std::string::npos);
        }
    }
}

TEST_F(Resources, ProvinceNamesAndIds) {
    EXPECT_EQ(CommonClass::getNameFromID("9999"), "全国");
    EXPECT_EQ(CommonClass::getIDFromName("全国"), "9999");
    // The ID comes from the file itself and is looked up in the other direction, so the test does
    // not fix its value.
    const auto id = CommonClass::getIDFromName("广东");
    ASSERT_TRUE(id);
    EXPECT_EQ(CommonClass::getNameFromID(*id), "广东");
    EXPECT_FALSE(CommonClass::getIDFromName("亚特兰蒂斯"));
    EXPECT_FALSE(CommonClass::getNameFromID("nope"));
}

TEST_F(Resources, ProvinceAndCityRows) {
    const core::Array provinces = CommonClass::getProvinceCityData(false);
    // At least four provinces must exist before the row at index 3 is read; the check asks for 32.
    ASSERT_GE(provinces.size(), 32u);
    const std::string code = provinces[3]["provinceCode"].asString();
    const core::Array& cities = provinces[3]["child"].asArray();
    ASSERT_GE(cities.size(), 2u);
    struct Case {
        std::string code;
        int index;
        int expected;
    };
    // With index -1 the code is looked up among the provinces, and an empty or unknown one gives
    // 0, the same as the first row. With index 3 it is looked up among that province's cities: the
    // second city gives 1, while an unknown one gives the number of cities, one past the last
    // index.
    const Case cases[] = {
        {"", -1, 0},
        {code, -1, 3},
        {"no-such-province", -1, 0},
        {cities[1]["cityCode"].asString(), 3, 1},
        {"no-such-city", 3, static_cast<int>(cities.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + " @" + std::to_string(c.index));
        EXPECT_EQ(CommonClass::getProvinceCount(c.code, c.index), c.expected);
    }
}

// Passing true selects the data whose city rows carry a "cityNewCode"; the expected value is read
// from the first such row instead of being written out here.
TEST_F(Resources, NewCityCodeFromTheWlanTable) {
    const core::Array provinces = CommonClass::getProvinceCityData(true);
    ASSERT_FALSE(provinces.empty());
    const core::Value& province = provinces[0];
    const core::Value& city = province["child"].at(0);
    EXPECT_EQ(
        CommonClass::getNewCode(city["cityCode"].asString(), province["provinceCode"].asString()),
        city["cityNewCode"].asString());
    // Without this check, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(city["cityNewCode"].asString().empty());
    // City and province must both match; if either is unknown the answer is an empty string.
    EXPECT_EQ(CommonClass::getNewCode("no-such-city", province["provinceCode"].asString()), "");
    EXPECT_EQ(CommonClass::getNewCode(city["cityCode"].asString(), "no-such-province"), "");
}

}  // namespace
}  // namespace dataflow
