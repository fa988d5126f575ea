// Every picture the screens load by name ships in resources/: the names written in the code of
// the screen folders, and the flags the two roaming country files name.
#include <gtest/gtest.h>

#include "DataFlow/CommonClass.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    const char* dir = std::getenv("SELFSERVICE_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

// Texts that are only parts of a picture name: the code puts the rest in front ("vip_" +
// kind + "Card_bg.png", "meal_" + colour + "Point9.png") or the name is a format. A text that
// starts with "_" is a size ending the code puts in place of a gift picture's ending.
const std::set<std::string> kFragments = {
    ".png", ".jpg", "@2x.png", "Card_bg.png", "Card_logo.png", "Point9.png", "Point9-2.png"};

// The picture names written as whole texts in the sources of the screen folders.
std::set<std::string> namesInCode() {
    static const std::regex literal(R"re("([^"\\/%\n]*\.(png|jpg))")re");
    std::set<std::string> names;
    for (const char* folder : {"shell", "queries", "places", "content", "mall", "DataFlow"}) {
        const fs::path root = sourceDir() / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) {
                const std::string name = (*it)[1];
                // A text followed by " +" or after "+ " is a fragment of a composed name.
                const size_t at = size_t(it->position());
                const bool composed = (at >= 2 && s.compare(at - 2, 2, "+ ") == 0) ||
                                      s.compare(at + size_t(it->length()), 2, " +") == 0;
                if (!composed && !kFragments.count(name) && name.front() != '_' &&
                    name.find("…") == std::string::npos)
                    names.insert(name);
            }
        }
    }
    return names;
}

TEST(PictureNames, EveryNameTheCodeLoadsShipsInResources) {
    ASSERT_FALSE(sourceDir().empty()) << "SELFSERVICE_SOURCE_DIR is not set";
    const auto names = namesInCode();
    ASSERT_GT(names.size(), 200u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(sourceDir() / "resources" / name));
    }
}

// The composed names of the code: each variant it can form.
TEST(PictureNames, ComposedNamesShipInEveryVariant) {
    const fs::path res = sourceDir() / "resources";
    for (const char* kind : {"diamond", "gold", "silver"})
        for (const char* part : {"Card_bg.png", "Card_logo.png"}) {
            const std::string name = std::string("vip_") + kind + part;
            SCOPED_TRACE(name);
            EXPECT_TRUE(fs::exists(res / name));
        }
    for (const char* colour : {"blue", "yellow", "orange", "red"})
        for (const char* part : {"Point9.png", "Point9-2.png"}) {
            const std::string name = std::string("meal_") + colour + part;
            SCOPED_TRACE(name);
            EXPECT_TRUE(fs::exists(res / name));
        }
}

// The hot ranking holds the 30 destinations the page shows, and every destination of both
// files has its flag ("<name>.jpg").
TEST(PictureNames, EveryCountryOfTheRoamingFilesHasItsFlag) {
    EXPECT_GE(dataflow::CommonClass::getFileArray("roamHotArrangeCountry.txt").size(), 30u);
    for (const char* file : {"roamHotArrangeCountry.txt", "roamAdvancedSearchCountry.txt"}) {
        for (const auto& country : dataflow::CommonClass::getFileArray(file)) {
            const std::string flag = country.imageName() + ".jpg";
            SCOPED_TRACE(std::string(file) + ": " + flag);
            EXPECT_TRUE(fs::exists(sourceDir() / "resources" / flag));
        }
    }
}

}  // namespace
