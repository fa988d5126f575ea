// The address forms in the running client against the stand-in: from the mall home's
// "我的地址" after the mall's login, an address added through the add form (its region from the
// picker) and then changed through the edit form; the beans as the stand-in received them.
// Shots of both forms in both orientations, one with the picker shown.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(AddressFormsEndToEnd, AddAnAddressThenEditIt) {
    e2e::Client client("addressforms-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("addressforms.script"), 0);
    client.expectShots({"addressforms-add-picker-portrait.png", "addressforms-add-landscape.png",
                        "addressforms-add-editing-landscape.png",
                        "addressforms-list-portrait.png", "addressforms-edit-portrait.png",
                        "addressforms-edit-landscape.png",
                        "addressforms-list-edited-portrait.png"});
    std::vector<nlohmann::json> saved;
    for (const auto& r : client.server().received()) {
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
        const std::string name = bean.is_object() ? bean.value("busicode", "") : "";
        if (name == "tjshdz" || name == "xgshdz") saved.push_back(bean);
    }
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].value("busicode", ""), "tjshdz");
    EXPECT_EQ(saved[0].value("receiverName", ""), "王小明");
    EXPECT_EQ(saved[0].value("districtCode", ""), "110101");
    EXPECT_EQ(saved[0]["isDefaultAddr"], false);
    EXPECT_EQ(saved[1].value("busicode", ""), "xgshdz");
    EXPECT_EQ(saved[1].value("receiverName", ""), "王小明二");
    EXPECT_EQ(saved[1]["isDefaultAddr"], false);
}

// Editing the address in landscape moves the add form up; a tap on the strip below it ends
// the editing: the empty address's message shows and the form is back in its place.
TEST(AddressFormsEndToEnd, TapBelowTheMovedAddFormEndsTheEditing) {
    e2e::Client client("addformtap-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("addformtap.script"), 0);
    client.expectShots(
        {"addformtap-editing-landscape.png", "addformtap-tapped-below-landscape.png"});
    // The caption of the first row, moved up while editing and back afterwards.
    const auto captionLine = [&](const char* dump) {
        const std::string text = testsupport::readFile(client.output() / dump);
        const auto at = text.find("\"收货人姓名：\"");
        if (at == std::string::npos) return std::string();
        return text.substr(text.rfind('\n', at) + 1, at - text.rfind('\n', at) - 1);
    };
    const std::string editing = captionLine("addformtap-editing-landscape.txt");
    const std::string after = captionLine("addformtap-tapped-below-landscape.txt");
    ASSERT_FALSE(editing.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_NE(editing, after);
}

}  // namespace
