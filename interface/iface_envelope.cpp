// The request and answer envelope: tables, request printer, answer-reading rules and helpers.
#include "interface/iface_envelope.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interface/iface_operation.h"
#include "interface/iface_version.h"
#include "interface/iface_xml_guard.h"

extern "C" {

namespace {
constexpr const char* kRefusalText =
    "尊敬的用户，您好，您的请求暂时无法受理，请您稍后再试，对您造成的不便敬请谅解";
}

// iface_status_text scans these rows from the top and takes its fallback by position, index 5.
// Inserting a row ahead of that one changes the text shown for unlisted statuses, so new rows
// belong further down.
const StatusTextRow StatusTextTable[kStatusTextRows] = {
    {0, "提交成功！"},
    {1, kRefusalText},
    {2, kRefusalText},
    {3, kRefusalText},
    {4, kRefusalText},
    {5, kRefusalText},
    {200, "提交成功！"},
    {220, kRefusalText},
    {6, kRefusalText},
    {7, kRefusalText},
    {8, kRefusalText},
    {9, "User cancel process !"},
    {240, "尊敬的用户，您已超过10分钟未进行任何操作，为保证账号安全，建议您重新登录。"},
    {-1, kRefusalText},
};

// clang-format off
const MessageCodeRow MessageCodeTable[kMessageCodeRows] = {
    {0, "other", "尊敬的用户，您好，您的请求暂时无法受理，请您稍后再试，对您造成的不便敬请谅解"},  // 0
    {0, "6001", "对不起，本应用暂不支持您所在的省市登录，后期将对澜川通信全部用户开放，感谢您的支持"},  // 1
    {0, "7201", "对不起，您的手机号码不存在"},  // 2
    {0, "7202", "对不起，您输入的手机号码和服务密码不匹配，请检查后重新输入"},  // 3
    {0, "7203", "对不起，您的手机号码已销户暂无法登录，详情请致电40517"},  // 4
    {0, "7204", "对不起，您的手机号码为预销户手机号暂无法登录，详情请致电40517"},  // 5
    {0, "7230", "尊敬的用户，您的服务密码因输入错误次数过多被锁定，请次日再试，详情请致电40517"},  // 6
    {0, "6002", "尊敬的用户，今日已累计十次输错服务密码，请您于24小时后重试"},  // 7
    {0, "6004", "尊敬的用户，您好，目前暂时无法登陆，请稍后再试，给您带来的不便敬请谅解。谢谢"},  // 8
    {0, "7215", "对不起，原服务密码不正确，谢谢"},  // 9
    {0, "7216", "对不起，新密码应和原密码位数保持一致，谢谢"},  // 10
    {0, "7217", "对不起，新密码不能和原密码一致"},  // 11
    {0, "7218", "尊敬的用户，为了账户安全，不建议设置简单重复的密码"},  // 12
    {0, "7219", "尊敬的用户，您的账户已经欠费，无法修改密码"},  // 13
    {0, "7220", "尊敬的用户，您好，您的服务密码修改未能成功办理，错误原因：次数已超过上限，详情请咨询40517"},  // 14
    {2, "7221", "尊敬的用户，您好，该品牌不支持账单查询"},  // 15
    {2, "7222", "尊敬的用户，当前为特殊时期，不支持查询您选择的账单月份，请您选择其他月份或者隔日再试，详情请咨询40517"},  // 16
    {2, "7223", "尊敬的用户，您好！您的品牌不支持套餐资源查询"},  // 17
    {2, "7205", "0"},  // 18
    {2, "7206", "0"},  // 19
    {2, "7207", "0"},  // 20
    {2, "7208", "--"},  // 21
    {2, "7209", "--"},  // 22
    {2, "7210", "0"},  // 23
    {2, "7211", "--.--"},  // 24
    {2, "7212", "--.--"},  // 25
    {2, "7213", "--.--"},  // 26
    {2, "7214", "--.--"},  // 27
    {0, "7280", "尊敬的用户，您好，由于您的充值卡不存在、密码错误、充值卡过期等原因不能完成充值"},  // 28
    {0, "7281", "尊敬的用户，您好，特殊时期暂不受理充值卡充值"},  // 29
    {1, "7231", "企业代码非法/业务代码非法"},  // 30
    {1, "7233", "产品编码非法"},  // 31
    {1, "7234", "退订业务为主资费套餐不允许退订"},  // 32
    {1, "7235", "本月已做过销户，本月内不能再次订购，请于下月订购"},  // 33
    {1, "7236", "月末最后一天不受理"},  // 34
    {1, "7237", "该用户是预开通（未激活）用户，需要后续补录正式资料或拨打电话、发短信进行激活，在此之前不允许受理业务。"},  // 35
    {1, "7238", "订购关系已退订，但失效日期是到本月底"},  // 36
    {1, "7239", "订购关系已退订，但失效日期是到本月底"},  // 37
    {1, "7240", "黑名单用户，不允许用户退订任何业务"},  // 38
    {1, "7241", "用户存在欠费，根据信用管理不允许退订"},  // 39
    {1, "7242", "用户套餐存在营销活动捆绑或在网时长月龄限制（业务受限），不允许用户退订"},  // 40
    {1, "7243", "用户存在依赖该套餐的其它套餐，不允许退订"},  // 41
    {1, "7244", "用户套餐附属其他套餐，存在捆绑打包限制，不能进行拆包退订"},  // 42
    {1, "7245", "用户存在未处理完毕的业务请求(未竣工订单)，禁止继续受理业务"},  // 43
    {1, "7246", "其他错误"},  // 44
    {1, "7250", "黑名单用户，不允许用户订购任何业务"},  // 45
    {1, "7251", "四方行预付费用户，不允许订购此类业务"},  // 46
    {1, "7252", "用户的余额（预存款）不足，不能办理此业务"},  // 47
    {1, "7253", "用户存在欠费，根据信用管理不允许订购"},  // 48
    {1, "7254", "用户申请办理的新套餐和用户现有套餐存在互斥关系，不允许用户订购"},  // 49
    {1, "7255", "用户存在订购某种套餐的限制（业务受限），不允许订购"},  // 50
    {1, "7256", "用户订购此套餐所依赖的套餐或基础服务不存在，不允许订购"},  // 51
    {1, "7257", "用户的主体产品不允许其订购此套餐"},  // 52
    {1, "7258", "月末最后一天不受理"},  // 53
    {1, "7259", "用户存在未处理完毕的业务请求(未竣工订单)，禁止继续受理业务"},  // 54
    {1, "7260", "用户为集团用户，不允许受理该业务"},  // 55
    {1, "7261", "用户信用管理导致不允许订购"},  // 56
    {1, "7262", "特殊时期不受理（春节、月初）"},  // 57
    {1, "7263", "受理频次限制"},  // 58
    {1, "7264", "用户所属品牌不允许受理该业务"},  // 59
    {1, "7265", "该用户是预开通（未激活）用户，需要后续补录正式资料或拨打电话、发短信进行激活，在此之前不允许受理业务。"},  // 60
    {1, "7266", "用户存在滞纳金，不允许受理"},  // 61
    {1, "7267", "用户携号转出（或携号转品牌状态）"},  // 62
    {1, "7268", "未开通国际漫游功能，不能订购国际漫游流量日套餐"},  // 63
    {1, "7269", "两城一家或者亲情省等超过允许办理的亲情省的上限"},  // 64
    {1, "7270", "用户预存/余额未达到开通此业务的最低要求"},  // 65
    {1, "7272", "商品代码非法"},  // 66
    {1, "7274", "产品编码非法"},  // 67
    {1, "7275", "已存在订购关系"},  // 68
    {1, "7276", "非实名制用户办理业务"},  // 69
    {1, "7277", "用户处于非单停、停机、预销、销户的其它状态"},  // 70
    {1, "7278", "其他错误"},  // 71
    {0, "6005", "对不起，本应用暂不支持您所在的省市登录，后期将对澜川通信全部用户开放，感谢您的支持"},  // 72
    {0, "6006", "对不起，目前本应用不支持您所在的地市。我们将在之后的版本尽快对其开放，敬请期待"},  // 73
    {0, "7290", "尊敬的用户，您的密码修改业务没有成功，请您稍后重试，详情请致电40517"},  // 74
    {0, "7291", "尊敬的用户，您好，目前无法为您查询该月的账单，请您稍后再试"},  // 75
    {0, "7292", "尊敬的用户，您好！暂时无法为您查询您的套餐资源，请您稍后再试"},  // 76
    {0, "7293", "尊敬的用户，您好，暂时无法为您查询您的交费历史，请您稍后再试"},  // 77
    {0, "7294", "尊敬的用户，您好，暂时无法为您查询已订购业务，请您稍后再试"},  // 78
    {2, "7295", "--"},  // 79
    {0, "7296", "尊敬的用户，您好，您的业务未能成功受理，请您稍后重试"},  // 80
    {0, "6010", "对不起，您的随机短信密码获取太过频繁，请1小时后再次获取"},  // 81
    {0, "6011", "对不起，您输入的随机短信密码不正确，请检查后重新输入"},  // 82
    {0, "6012", "您的随机短信密码已经失效，请重新点击获取"},  // 83
    {0, "6013", "对不起，您输入的随机短信密码为空，请检查后重新输入"},  // 84
    {0, "6014", "当前此功能正在更新，如给您带来不便请谅解"},  // 85
    {0, "7312", "尊敬的用户，您好，特殊时期暂不支持详单查询，请您隔日再试。详情请咨询40517"},  // 86
    {0, "7313", "尊敬的用户，您好，您的详单查询已超过规定次数，详情请致电40517"},  // 87
    {0, "7314", "尊敬的用户，您好，您的品牌不支持详单查询，详情请致电40517"},  // 88
    {0, "7304", "尊敬的用户，因为您申请了详单保护或详单粉碎或详单屏蔽业务，导致无法查询详单。详情请咨询40517"},  // 89
    {0, "7305", "尊敬的用户，因您的详单量过大，暂不支持从随身服务站进行详单查询，建议您通过本地营业厅进行查询"},  // 90
    {0, "7308", "您的动态验证码已经失效，请重新点击获取"},  // 91
    {0, "7309", "对不起，您的动态验证码获取太过频繁，请1小时后再次获取"},  // 92
    {0, "7310", "对不起，您输入的动态验证码为空，请检查后重新输入"},  // 93
    {0, "7311", "对不起，服务密码不能为空"},  // 94
    {0, "7306", "尊敬的用户，您好，暂时无法为您查询详单，请您稍后再试"},  // 95
    {0, "7307", "请输入正确的动态验证码"},  // 96
    {2, "7297", "尊敬的用户，您好，您暂无套餐及固定费详单"},  // 97
    {2, "7298", "尊敬的用户，您好，您暂无通话详单"},  // 98
    {2, "7299", "尊敬的用户，您好，您暂无短信/彩信详单"},  // 99
    {2, "7300", "尊敬的用户，您好，您暂无上网详单"},  // 100
    {2, "7301", "尊敬的用户，您好，您暂无增值业务扣费详单"},  // 101
    {2, "7302", "尊敬的用户，您好，您暂无代收费业务扣费详单"},  // 102
    {2, "7303", "尊敬的用户，您好，您暂无其他费用扣费详单"},  // 103
};

// Builder index = id for ids up to 51, id + 3 for ids 52 to 61; reader index = id. Ids whose
// codecs are absent from the codec tables (builder 14; readers 2, 14, 54, 55, 61) build or read
// nothing.
const InterfaceRow InterfaceTable[kInterfaceRows] = {
    {1, 1, 1},
    {2, 2, 2},
    {3, 3, 3},
    {4, 4, 4},
    {5, 5, 5},
    {6, 6, 6},
    {7, 7, 7},
    {8, 8, 8},
    {9, 9, 9},
    {10, 10, 10},
    {11, 11, 11},
    {12, 12, 12},
    {13, 13, 13},
    {14, 14, 14},
    {18, 18, 18},
    {19, 19, 19},
    {20, 20, 20},
    {21, 21, 21},
    {26, 26, 26},
    {27, 27, 27},
    {28, 28, 28},
    {29, 29, 29},
    {30, 30, 30},
    {43, 43, 43},
    {44, 44, 44},
    {45, 45, 45},
    {46, 46, 46},
    {47, 47, 47},
    {48, 48, 48},
    {50, 50, 50},
    {52, 55, 52},
    {31, 31, 31},
    {33, 33, 33},
    {34, 34, 34},
    {35, 35, 35},
    {36, 36, 36},
    {38, 38, 38},
    {39, 39, 39},
    {40, 40, 40},
    {51, 51, 51},
    {53, 56, 53},
    {54, 57, 54},
    {55, 58, 55},
    {56, 59, 56},
    {57, 60, 57},
    {58, 61, 58},
    {59, 62, 59},
    {60, 63, 60},
    {61, 64, 61},
    {0, 0, 0},
};
// clang-format on

}  // extern "C"

namespace {

// Length of a UTF-8 sequence by its lead byte; continuation bytes met as a lead count as one.
std::size_t sequenceLength(unsigned char lead) {
    // The length comes from the lead byte alone; the bytes that follow are not checked. For
    // example 0xE5 lies between 0xE0 and 0xF0 and gives 3, while 0x41 and a stray 0x85 both give
    // 1, so a walk over malformed text still moves forward.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

// Writes the first `length` bytes of text (cut to whole sequences) into a zero-filled field.
void copyIntoField(const char* text, std::size_t length, char* field, std::size_t width) {
    // Zeroing the whole field first supplies the terminating NUL and leaves no old bytes behind a
    // shorter text. The width must be at least 1, which iface_copy_node_text ensures by treating 0
    // separately.
    std::memset(field, 0, width);
    // One byte is kept back for the NUL. With a width of 8 and three 3-byte characters (9 bytes),
    // the bound is 7, the walk stops at 6, and two zero bytes follow the text.
    if (length >= width) length = iface_utf8_safe_length_n(text, width - 1);
    std::memcpy(field, text, length);
}

bool isText(IXML_Node* node) {
    return node && ixmlNode_getNodeType(node) == eTEXT_NODE;
}

bool isElementCalled(IXML_Node* node, const char* name) {
    if (ixmlNode_getNodeType(node) != eELEMENT_NODE) return false;
    const char* nodeName = ixmlNode_getNodeName(node);
    return nodeName && std::strcmp(nodeName, name) == 0;
}

// The node after `node` in document order, staying within the subtree of `scope`.
IXML_Node* nextInScope(IXML_Node* scope, IXML_Node* node) {
    // Goes down before it goes sideways. In a scope A holding B and D, where B holds C, the order
    // is A, B, C, D: from C the climb reaches B and takes its sibling D.
    if (IXML_Node* child = ixmlNode_getFirstChild(node)) return child;
    // The test against scope comes before the sibling lookup, so the siblings of scope itself are
    // not visited. A scope without children ends the walk at once.
    while (node && node != scope) {
        if (IXML_Node* sibling = ixmlNode_getNextSibling(node)) return sibling;
        node = ixmlNode_getParentNode(node);
    }
    return nullptr;
}

void appendEscaped(std::string& out, const char* text) {
    // Works on single bytes, which is sound for UTF-8 because the bytes of a multi-byte character
    // are all 0x80 or above and cannot equal one of the five escaped characters. Replacements go
    // to the output and are not scanned again, so their ampersands are not escaped twice.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += *p;
                break;
        }
    }
}

// Elements: start tag, a line feed when the first child is an element, the children, the end
// tag and a line feed unless the next sibling is text. Text: escaped. Other nodes are skipped.
void printNode(std::string& out, IXML_Node* node) {
    // Siblings are handled by the loop and children by recursion, so stack use grows with the
    // nesting depth and not with the number of elements.
    for (; node; node = ixmlNode_getNextSibling(node)) {
        switch (ixmlNode_getNodeType(node)) {
            case eELEMENT_NODE: {
                const char* name = ixmlNode_getNodeName(node);
                IXML_Node* first = ixmlNode_getFirstChild(node);
                out += '<';
                out += name;
                out += '>';
                if (first && ixmlNode_getNodeType(first) == eELEMENT_NODE) out += '\n';
                // A null first child makes the inner call do nothing, so an empty element is
                // printed as a start tag directly followed by its end tag. Attributes are not
                // printed.
                printNode(out, first);
                out += "</";
                out += name;
                out += '>';
                // A line feed in front of a text sibling would become part of that text when the
                // document is read back. A last element has no sibling and does get the line feed,
                // so a printed request ends with one.
                if (!isText(ixmlNode_getNextSibling(node))) out += '\n';
                break;
            }
            case eTEXT_NODE: {
                const char* value = ixmlNode_getNodeValue(node);
                if (value) appendEscaped(out, value);
                break;
            }
            default:
                break;
        }
    }
}

// Uses malloc because the result is handed to callers who release it with free(). A length of 0
// yields an allocated empty text, which differs from the null of a failed allocation.
char* duplicate(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Shared by both request starters. The code text is written before the document is created, so it
// is already filled in when a later step fails and null is returned.
IXML_Document* newRequest(const RequestHeader* header, char* codeText, IXML_Element** root,
                          bool withPhone) {
    if (!header || !codeText) return nullptr;
    // The interface code may fill its field without a NUL, so its length is bounded by the field
    // size.
    std::size_t codeLength = strnlen(header->interfaceCode, sizeof header->interfaceCode);
    // Nine bytes plus the NUL fill the 10-byte codeText exactly; a longer code is cut here.
    if (codeLength > 9) codeLength = 9;
    std::memcpy(codeText, header->interfaceCode, codeLength);
    codeText[codeLength] = '\0';

    IXML_Document* doc = ixmlDocument_createDocument();
    if (!doc) return nullptr;
    IXML_Element* rootElement = iface_add_element(doc, nullptr, "ROOT");
    if (!rootElement ||
        (withPhone && iface_add_field_element(doc, rootElement, "TEL_NO", header->phoneNumber,
                                              sizeof header->phoneNumber) != 0)) {
        // ROOT is already attached when adding TEL_NO fails, so freeing the document releases ROOT
        // too.
        ixmlDocument_free(doc);
        return nullptr;
    }
    // The caller gets a borrowed pointer: ROOT belongs to the document and is gone once the
    // document is freed. On failure *root is left as it was.
    if (root) *root = rootElement;
    return doc;
}

}  // namespace

extern "C" {

// An id maps to the index of the first matching row. Id 52 gives 55 here but 52 in
// iface_reader_index, so the two indexes must not be exchanged. Id 0 matches the terminating row
// and gives 0, while 15, which has no row, gives kIfaceNoIndex.
std::uint16_t iface_builder_index(std::int32_t interfaceId) {
    for (const InterfaceRow& row : InterfaceTable)
        if (row.interfaceId == interfaceId) return row.builderIndex;
    return kIfaceNoIndex;
}

std::uint16_t iface_reader_index(std::int32_t interfaceId) {
    for (const InterfaceRow& row : InterfaceTable)
        if (row.interfaceId == interfaceId) return row.readerIndex;
    return kIfaceNoIndex;
}

IfaceRequestBuilder iface_builder_lookup(std::uint16_t builderIndex) {
    // The table carries no count; the scan stops at the row whose function is null, so that row
    // has to stay last. A row placed behind it would not be found.
    for (const BuilderRow* row = BuilderTable; row->build; ++row)
        if (row->builderIndex == builderIndex) return row->build;
    return nullptr;
}

// Works like iface_builder_lookup, with a null layout as the end mark.
const IfaceRecordLayout* iface_reader_lookup(std::uint16_t readerIndex) {
    for (const ReaderRow* row = ReaderTable; row->layout; ++row)
        if (row->readerIndex == readerIndex) return row->layout;
    return nullptr;
}

int iface_build_request(const void* requestRecord, std::int32_t interfaceId, char** requestText,
                        char* codeText) {
    if (!requestRecord || !requestText || !codeText) return kStatusArgumentMissing;
    std::uint16_t index = iface_builder_index(interfaceId);
    // *requestText is not touched on this path, nor when the lookup finds no builder. A caller
    // that tells success by the text has to set it to null before the call.
    if (index == kIfaceNoIndex) return 0;
    if (IfaceRequestBuilder build = iface_builder_lookup(index))
        build(requestRecord, requestText, codeText);
    return 0;
}

int iface_read_answer(const char* answerText, std::size_t length, int checkXml,
                      std::int32_t interfaceId, void* bodyImage) {
    if (!answerText || !bodyImage) return kStatusArgumentMissing;
    int status = iface::readTableAnswer(answerText, length, interfaceId, bodyImage, nullptr);
    // The "not XML" status is turned into 0 unless checkXml is exactly 1; another status passes
    // through unchanged whatever checkXml says.
    return status == kStatusNotXml && checkXml != 1 ? 0 : status;
}

void iface_read_error_answer(const char* answerText, std::size_t length, AnswerHeader* record) {
    if (!answerText || !record) return;
    IfaceDocument doc(iface_parse_text(answerText, length));
    if (!doc) return;
    // The new header is put together apart from the record, so the early returns leave the
    // caller's record as it was.
    AnswerHeader image{};
    // An empty MESSAGE_CODE element counts as found and leaves the code blank; a failure result
    // here means the element is missing.
    if (iface_get_element_text(&doc->n, "MESSAGE_CODE", image.messageCode,
                               sizeof image.messageCode) != 0)
        return;
    // With a blank code the lookup is skipped, so the record receives the fresh header without a
    // message text. Running the lookup would put in the general text of row 0 instead.
    if (image.messageCode[0] != '\0') iface_message_lookup(&image);
    *record = image;
}

void iface_status_text(std::int32_t status, char* messageText, std::size_t bound) {
    if (!messageText || bound == 0) return;
    // Fallback for a status that no row holds; the loop replaces it on the first match.
    const char* text = StatusTextTable[5].text;
    for (const StatusTextRow& row : StatusTextTable) {
        if (row.status == status) {
            text = row.text;
            break;
        }
    }
    std::size_t length = std::strlen(text);
    // A text of exactly bound bytes is copied whole and leaves no NUL, so a caller that needs a C
    // string must keep a zero byte after the bound. The 15-byte text of status 0 with a bound of
    // 10 is cut to three characters, 9 bytes, and one zero byte.
    if (length > bound) length = iface_utf8_safe_length_n(text, bound);
    std::memcpy(messageText, text, length);
    std::memset(messageText + length, 0, bound - length);
}

// Changes the category and message text and leaves the header's code and status alone. Code 7202
// finds row 3 and its text; a code in no row, such as 9999, takes the category and text of row 0.
void iface_message_lookup(AnswerHeader* header) {
    if (!header) return;
    const MessageCodeRow* match = &MessageCodeTable[0];
    // Starts at 1 because row 0 is already the default match. The first match wins, so a second
    // row with the same code would have no effect.
    for (std::size_t i = 1; i < kMessageCodeRows; ++i) {
        // The bound keeps the comparison inside the header's field, which may be full and lack a
        // NUL.
        if (std::strncmp(MessageCodeTable[i].code, header->messageCode,
                         sizeof header->messageCode) == 0) {
            match = &MessageCodeTable[i];
            break;
        }
    }
    header->messageCategory = match->category;
    // One byte less than the field, so that the zero fill below always leaves a terminating NUL,
    // even for a text that had to be cut.
    constexpr std::size_t kBound = sizeof header->messageText - 1;
    std::size_t length = std::strlen(match->text);
    if (length > kBound) length = iface_utf8_safe_length_n(match->text, kBound);
    std::memset(header->messageText, 0, sizeof header->messageText);
    std::memcpy(header->messageText, match->text, length);
}

int iface_check_xml(const char* text) {
    return iface_store_check(text);
}

IXML_Document* iface_new_request(const RequestHeader* header, char* codeText, IXML_Element** root) {
    return newRequest(header, codeText, root, false);
}

IXML_Document* iface_new_request_with_phone(const RequestHeader* header, char* codeText,
                                            IXML_Element** root) {
    return newRequest(header, codeText, root, true);
}

// Until a node is attached, this function owns it and must free it on failure; after the last
// append the parent's tree owns both nodes.
int iface_add_text_element(IXML_Document* doc, IXML_Element* parent, const char* name,
                           const char* text) {
    if (!doc || !parent || !name || !text) return 1;
    // A fixed-width field may end in the middle of a character. If the text ends in the first two
    // bytes of a 3-byte character, those two are dropped, so that the request holds whole
    // sequences.
    std::string whole(text, iface_utf8_safe_length(text));
    IXML_Element* element = ixmlDocument_createElement(doc, name);
    if (!element) return 1;
    // The text node keeps its own copy, so the local string may go away on return.
    IXML_Node* textNode = ixmlDocument_createTextNode(doc, whole.c_str());
    if (!textNode) {
        ixmlElement_free(element);
        return 1;
    }
    if (ixmlNode_appendChild(&element->n, textNode) != IXML_SUCCESS) {
        // The text node did not become a child of the element, so the two are freed separately.
        ixmlNode_free(textNode);
        ixmlElement_free(element);
        return 1;
    }
    if (ixmlNode_appendChild(&parent->n, &element->n) != IXML_SUCCESS) {
        // The text node now belongs to the element and is released with it; freeing it here as
        // well would be a double free.
        ixmlElement_free(element);
        return 1;
    }
    return 0;
}

int iface_add_field_element(IXML_Document* doc, IXML_Element* parent, const char* name,
                            const char* field, std::size_t width) {
    if (!doc || !parent || !name || !field) return 1;
    // iface_add_text_element measures its text with strlen, so a field without a NUL needs a
    // terminated copy. A 4-byte field holding 2024 with no NUL becomes a 5-byte text here.
    char* text = duplicate(field, strnlen(field, width));
    if (!text) return 1;
    int result = iface_add_text_element(doc, parent, name, text);
    std::free(text);
    return result;
}

IXML_Element* iface_add_element(IXML_Document* doc, IXML_Element* parent, const char* name) {
    if (!doc || !name) return nullptr;
    IXML_Element* element = ixmlDocument_createElement(doc, name);
    if (!element) return nullptr;
    // A null parent attaches the element to the document itself, which is how newRequest creates
    // ROOT. The returned pointer is borrowed from the document.
    IXML_Node* parentNode = parent ? &parent->n : &doc->n;
    if (ixmlNode_appendChild(parentNode, &element->n) != IXML_SUCCESS) {
        ixmlElement_free(element);
        return nullptr;
    }
    return element;
}

char* iface_print_document(IXML_Document* doc) {
    if (!doc) return nullptr;
    std::string out;
    // Printing starts at the document's first child, as the document node has no tag of its own. A
    // document without children gives an allocated empty text, not null.
    printNode(out, ixmlNode_getFirstChild(&doc->n));
    return duplicate(out.data(), out.size());
}

// Takes over the document and frees it whether or not printing worked, so neither it nor its
// elements may be used afterwards. A null document stores null in *requestText.
void iface_finish_request(IXML_Document* doc, char** requestText) {
    if (requestText) *requestText = iface_print_document(doc);
    if (doc) ixmlDocument_free(doc);
}

IXML_Document* iface_parse_text(const char* text, std::size_t length) {
    // The budget is checked on the raw bytes first, so a text that exceeds it is neither copied
    // nor parsed.
    if (!text || !iface_xml_within_budget(text, length, &kIfaceAnswerBudget)) return nullptr;
    // ixmlParseBuffer expects a C string, and the copy supplies the NUL. A zero byte inside the
    // text ends it early for the parser.
    std::string copy(text, length);
    return ixmlParseBuffer(copy.c_str());
}

IXML_Node* iface_next_element(IXML_Node* scope, const char* name, IXML_Node* previous) {
    if (!scope || !name) return nullptr;
    // Without a previous node the scope itself is tested first and may be returned, which
    // readRecord has to allow for. A previous node must lie within scope, because the climb in
    // nextInScope stops at scope or at the top of the tree.
    IXML_Node* node = previous ? nextInScope(scope, previous) : scope;
    for (; node; node = nextInScope(scope, node))
        if (isElementCalled(node, name)) return node;
    return nullptr;
}

int iface_get_element_text(IXML_Node* scope, const char* name, void* field, std::size_t width) {
    if (!scope || !name || !field) return 1;
    IXML_Node* element = iface_next_element(scope, name, nullptr);
    if (!element) return 1;
    // Returning here keeps what the field already holds, whereas iface_copy_node_text would zero
    // it. Just the first element of that name counts: when it is empty, a later one with text is
    // not tried.
    if (!iface_node_text(element)) return 0;
    return iface_copy_node_text(element, field, width);
}

int iface_get_child_text(IXML_NodeList* list, const char* name, std::size_t width, void* field) {
    if (!list || !name || !field) return 1;
    // The list serves for its first node alone; from there the walk follows siblings in the tree
    // and does not descend. A match without text leaves the field zero-filled, unlike in
    // iface_get_element_text.
    for (IXML_Node* node = ixmlNodeList_item(list, 0); node; node = ixmlNode_getNextSibling(node)) {
        const char* nodeName = ixmlNode_getNodeName(node);
        if (nodeName && std::strcmp(nodeName, name) == 0)
            return iface_copy_node_text(node, field, width);
    }
    return 1;
}

int iface_copy_node_text(IXML_Node* node, void* field, std::size_t width) {
    if (!node || !field) return 1;
    const char* text = iface_node_text(node);
    if (width == 0) {
        // The old pointer is overwritten without being freed, so the field must not own a text on
        // entry. When the copy cannot be allocated, the pointer becomes null and the result is
        // still 0.
        if (text) *static_cast<char**>(field) = duplicate(text, std::strlen(text));
        return 0;
    }
    copyIntoField(text ? text : "", text ? std::strlen(text) : 0, static_cast<char*>(field), width);
    return 0;
}

const char* iface_node_text(IXML_Node* node) {
    if (!node) return nullptr;
    IXML_Node* first = ixmlNode_getFirstChild(node);
    // Looks at the first child alone, so text that follows a child element is not seen. The
    // returned pointer belongs to the node and is valid while the document lives.
    return isText(first) ? ixmlNode_getNodeValue(first) : nullptr;
}

std::size_t iface_utf8_safe_length(const char* text) {
    return text ? iface_utf8_safe_length_n(text, std::strlen(text)) : 0;
}

std::size_t iface_utf8_safe_length_n(const char* text, std::size_t length) {
    if (!text) return 0;
    std::size_t walked = 0;
    while (walked < length) {
        std::size_t next = sequenceLength(static_cast<unsigned char>(text[walked]));
        // Compares with the bytes that remain, so a sequence reaching past the end is left out
        // whole. For a 1-byte and a 3-byte character with a length of 3, the walk reaches 1, finds
        // 3 greater than 2, and returns 1.
        if (next > length - walked) break;
        walked += next;
    }
    return walked;
}

int iface_int_to_text(std::int32_t value, char* place) {
    if (!place) return 0;
    // The longest value, -2147483648, takes 11 characters, so 12 bytes hold it with its NUL.
    return std::snprintf(place, 12, "%d", static_cast<int>(value));
}

}  // extern "C"
