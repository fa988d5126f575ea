// The delivery addresses in the running client against the stand-in: from the mall home's
// "我的地址" after the mall's login, one address made the default and another deleted; the
// requests as the stand-in received them, and the list after both. Shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(AddressesEndToEnd, MakeOneTheDefaultAndDeleteAnother) {
    e2e::Client client("addresses-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("addresses.script"), 0);
    client.expectShots({"addresses-list-landscape.png", "addresses-list-portrait.png",
                        "addresses-view-landscape.png", "addresses-view-portrait.png",
                        "addresses-list-new-default-landscape.png",
                        "addresses-list-after-delete-landscape.png"});
    std::vector<nlohmann::json> beans;
    for (const auto& r : client.server().received()) {
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
        const std::string name = bean.is_object() ? bean.value("busicode", "") : "";
        if (name == "xgshdz" || name == "scshdz" || name == "cxshdz") beans.push_back(bean);
    }
    std::vector<std::string> names;
    for (const auto& b : beans) names.push_back(b.value("busicode", ""));
    // The list is asked on each appearance: first, after the default, after the delete.
    EXPECT_EQ(names, (std::vector<std::string>{"cxshdz", "xgshdz", "cxshdz", "scshdz", "cxshdz"}));
    if (names.size() == 5) {
        EXPECT_EQ(beans[1].value("addressId", ""), "A1002");
        EXPECT_EQ(beans[1]["isDefaultAddr"], true);
        // The deleted address's id is a number at the server: it goes back as one.
        EXPECT_EQ(beans[3]["addressId"], 1003);
    }
    // The last list keeps the new default and no longer shows the deleted address.
    std::ifstream dump(client.output() / "addresses-list-after-delete-landscape.txt");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("张丽"), std::string::npos);
    EXPECT_EQ(text.str().find("张强"), std::string::npos);
}

}  // namespace
