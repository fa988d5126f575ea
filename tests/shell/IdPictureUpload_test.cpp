// The ID-picture upload's request: its body byte for byte, its header and its address.
#include "shell/realname/IdPictureUpload.h"

#include <gtest/gtest.h>

namespace {

using shell::IdPictureUpload;

TEST(IdPictureUpload, BodyIsTheServersFormByteForByte) {
    // The sample pictures hold a zero byte, a line break and dashes, the same characters the
    // form's own framing uses, so a body built through C strings or with altered line ends would
    // not match.
    const std::vector<std::uint8_t> first{0x89, 'P', 'N', 'G', 0x00, '\r', '\n'};
    const std::vector<std::uint8_t> second{0xFF, 0xD8, 0xFF, 0x00, '-', '-'};
    // The picture parts are built with explicit lengths, 7 and 6, because a plain literal would
    // end at its zero byte and drop the rest.
    const std::string expected =
        "\r\n----------abcdefg\r\n"
        "Content-Disposition:form-data;name=\"xmlKey\"\r\n"
        "Content-Type: text/plain\r\n"
        "content-transfer-encoding: quoted-printable\r\n\r\n"
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Custmsg><ProvinceCode>11</ProvinceCode>"
        "<IDType>01</IDType><IDItemRange>13800138000</IDItemRange><BizType>69</BizType>"
        "<IDCardType>00</IDCardType><PictureType>png</PictureType></Custmsg>"
        "\r\n----------abcdefg\r\n"
        "Content-Disposition:form-data;name=\"Picture1\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("\x89PNG\0\r\n", 7) +
        "\r\n----------abcdefg\r\n"
        "Content-Disposition:form-data;name=\"Picture2\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("\xFF\xD8\xFF\0--", 6) + "\r\n----------abcdefg--\r\n";
    EXPECT_EQ(IdPictureUpload::body("11", "13800138000", first, second), expected);
}

TEST(IdPictureUpload, RequestPostsToTheRegistrationPathOnAConnectionOfItsOwn) {
    const auto r = IdPictureUpload::request("https://localhost:9043", "11", "13800138000", {1}, {2});
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "https://localhost:9043/Authentication/work");
    EXPECT_TRUE(r.freshConnection);
    // Stops the test here if the count differs, since the next lines index the first header.
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].first, "Content-Type");
    // The boundary here has eight dashes; multipart puts two more before it on each delimiter
    // line, which gives the ten dashes in the body, and the closing line also ends in two.
    EXPECT_EQ(r.headers[0].second, "multipart/form-data;Opt_Flag=upload; boundary=--------abcdefg");
    EXPECT_EQ(r.body, IdPictureUpload::body("11", "13800138000", {1}, {2}));
}

TEST(IdPictureUpload, ValuesCannotChangeTheDescriptionsElements) {
    // Both caller-supplied values are escaped: a raw "<" in 1<2 would start a new element, and a
    // raw "&" in 1&3 would start an entity.
    EXPECT_EQ(IdPictureUpload::xmlText("1<2", "1&3"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Custmsg><ProvinceCode>1&lt;2"
              "</ProvinceCode><IDType>01</IDType><IDItemRange>1&amp;3</IDItemRange><BizType>69"
              "</BizType><IDCardType>00</IDCardType><PictureType>png</PictureType></Custmsg>");
}

}  // namespace
