/*
 * Shows a help table whose text is constant and whose only changing state is open_, the section
 * and index of the question now showing its answer. The open answer takes a row of its own, so
 * table rows and question indexes differ below it; rowText does the conversion for cells, heights
 * and taps alike. A tap goes through didSelectRow, which changes open_ and then reports the single
 * row removed or added, so that numberOfRows agrees with the table at each step. Section 3 holds
 * one notice row and takes no taps.
 */
#include "mall/frame/home/ROZavuHDHelpDetailVC.h"

#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace mall::frame {

namespace {

// The list: the content size less 64 points. It follows every rotation, so that a list loaded
// in one orientation neither stops short nor runs past the pane in the other.
const ui::Layout kHelpLayout{
    {"helpTable", {0, 0, 742, 839}, {0, 0, 742, 586}},
};

// The operator's web address inside two answers.
const char* kOperatorWeb = "www.lanchuan.com";

// Has to stand above kSection0, which copies it. Both are built at start-up in the order they are
// written, so the other way round would copy a string that is not yet constructed.
const std::string kQuestion3Answer =
    "答：您的积分由消费积分和奖励积分组成。（1）消费积分是指按当月客户话费账单中的\"费用合计\"计算"
    "的积分，消费一元积一分。\n"
    "（2）奖励积分是指在当月客户消费积分之外，每月按一定的规则赠送给客户的积分。主要包括品牌奖励积"
    "分、网龄奖励积分。\n"
    "①品牌奖励积分：是指面向恒星通客户进行的专项奖励积分。\n"
    "等级 ---- 回馈原则\n"
    "恒星通钻石卡 200% （1消费积分赠送2分）\n"
    "恒星通金卡 180% （1消费积分赠送1.8分）\n"
    "恒星通银卡 150% （1消费积分赠送1.5分）\n"
    "恒星通普卡 120% （1消费积分赠送1.2分）\n"
    "②网龄奖励积分：是指所有品牌的客户，自入网日开始，根据连续在网时长而获得的奖励积分。\n"
    "客户连续在网时长 ---- 奖励积分\n"
    "第1年（第 01个月至第12个月） 不赠送\n"
    "第2年（第 13个月至第24个月） 10%（1消费积分赠送0.1分）\n"
    "第3年－第5年（第 25个月至第60个月） 20%（1消费积分赠送0.2分）\n"
    "第5年（第 61个月及以上） 30% （1消费积分赠送0.3分）";

// The position in the vector is the index kept in open_; the number in the question's text starts
// at 1 and is only text. Entry 2 is therefore the question that begins with "3.".
const std::vector<ROZavuHDHelpDetailVC::Entry> kSection0{
    {"1.什么是积分计划？",
     "答：澜川通信积分计划是澜川通信为答谢广大客户长期以来的支持与厚爱而推出的一项客户回馈服务，包"
     "括恒星通积分计划、律动空间R计划及四方行积分计划三部分，合称为\"澜川通信积分计划\"。"},
    {"2.如何查询我的积分或R值？",
     std::string("答：澜川通信提供多种查询途径满足不同用户的需求。客户编辑短信\"JF\"到\"40517\"，直"
                 "接拨打40517，登录澜川通信公司网站（") +
         kOperatorWeb +
         ")，或者通过澜川营业厅自助查询终端，均可查询您的积分或R值。备注：\"JF\"(积分)"
         "不区分大小写。"},
    {"3.如何计算我的积分或R值？", kQuestion3Answer},
    {"4.我的积分或R值有什么用途？",
     "答：您可以在澜川通信积分商城进行自有类、合作类、实物类等礼品/"
     "服务的兑换，也可进行积分捐赠或参加归属地澜川公司的相关积分兑换活动。"},
    {"5.我在积分商城兑换的礼品是否可以提供发票？",
     "答：由于积分兑换是澜川通信为答谢广大客户所提供的回馈性质的服务，因此您在积分商城兑换的礼品均"
     "不提供发票。"},
    {"6.配送费用如何收取？",
     "答：运费积分是积分商城根据您兑换的礼品和配送地址计算收取的配送费用。当您订购的礼品订单包含多"
     "个包裹时，所需的运费积分可能不同，具体以积分商城订单页面显示为准。"},
    {"7.积分或R值兑换资格？",
     "答：恒星通客户和律动空间客户只要入网就能开通积分计划或R计划，并参加相关兑换活动，无需特别申请"
     "。四方行客户需进行实名信息登记后才能累计积分，参与积分计划兑换活动。"},
    {"8.我的积分或R值变更（如积分扣减等）之后，什么时候可以查询到变化后的积分或R值？",
     "答：您的积分或R值变更申请受理完毕后即可查询变化后的积分值或R值。"},
    {"9.我过户（同品牌）或改号（同品牌）时积分或R值怎么处理？",
     "答：原账户中的积分或R值均将转入您新的账户中。"},
    {"10.我销号时积分或R值怎么处理？",
     "答：销号后积分或R值余额将被清零。您可以在办理销号手续前将剩余的可兑换积分或R值兑换成礼品。"},
    {"11.在哪些情况下不能进行积分或R值兑换？",
     "答：当您手机停机（包括强制停机、欠费停机、申请停机、高额停机、半停）或预约销户后，积分或R值账"
     "户被冻结，您将无法进行兑换。当您重新开机或取消预约销户后，积分或R值账户解除冻结，即可进行积分"
     "兑换。"},
    {"12.不同号码积分或R值是否可以合并或累加后兑换礼品？",
     "答：目前手机号码的积分或R值暂不能合并使用。"},
    {"13.预存话费是否可计入积分或R值？",
     "答：预存话费时不计入积分或R值，按每月实际扣抵的\"费用合计\"计算积分或R值。"},
    {"14.积分商城的IOS客户端与Web兑换有什么差异？",
     "答：与Web兑换相比，IOS客户端暂不支持期刊杂志、国家大剧院、影票、个性化定制礼品以及归属地澜川"
     "公司提供的兑换（如营业厅兑换）；不支持加入礼品车功能。"},
    {"15.积分或R值不够是否可以加现金兑换礼品？",
     "答：积分计划是为了答谢广大客户，而推出的一项客户回馈服务，目前只能以积分或R值兑换礼品。"},
};

const std::vector<ROZavuHDHelpDetailVC::Entry> kSection1{
    {" 1.四方行开通积分计划的条件是什么？",
     "  答：四方行积分计划需要客户进行实名信息登记、确认后开通。"},
    {"  2.四方行客户未开通积分计划前所使用的话费，如何计算积分？",
     "  "
     "答：从2012年1月起，已开通积分计划的四方行客户，将根据您的消费、在网等情况按月进行累计积分，后"
     "续将提供兑换服务。未开通积分计划前所产生的话费不计入新开通的积分中。"},
    {"  3.我的四方行积分什么时候可以开始用？",
     "  "
     "答：由于四方行客户的积分计划涉及系统开发、服务准备等工作，提供兑换服务的具体时间，请留意我们"
     "在40517网站、积分商城等渠道发布的最新信息。"},
};

const std::vector<ROZavuHDHelpDetailVC::Entry> kSection2{
    {"  1.我是恒星通和律动空间老客户，为什么我的积分在2012年1月后突然变多了？",
     "  "
     "答：为了更好的回馈客户，澜川通信自2012年1月起推出了新的积分计划，积分规则进行了优化调整，为保"
     "证您原有可用积分兑换价值不变，我们将把截止2011年12月31日前的积分按照最新积分标准进行同比例、"
     "同步上调。"},
    {"  2.本次新的积分规则都做了哪些调整？",
     std::string("  "
                 "答：自2012年1月1日起，积分计划从四方面进行了调整。一是对广大四方行客户推出积分计"
                 "划，二是全面优化了积分累计规则，同比例、同步上调了恒星通、律动空间客户的存量积分"
                 "值，三是向恒星通客户新增品牌奖励积分，四是将积分结构调整为消费积分、品牌奖励积分"
                 "、网龄奖励积分。您可以登录") +
         kOperatorWeb + "网上营业厅或致电40517了解更多积分详情。"},
    {"  3.原有积分转成新积分需要申请么？",
     "  答：自2012年1月起，客户原有积分将按最新积分累计标准自动转为新积分，无需您另行申请。"},
};

// The one row of section 3, which rowText returns for a section outside 0 to 2.
const std::string kNotice =
    "    "
    "澜川通信积分计划作为澜川通信整体客户回报计划中的一部分，会随着市场的发展和客户需求的变化做不定"
    "期的调整和优化，敬请关注。 "
    "欲了解更多澜川通信积分计划的规则请咨询当地40517。澜川通信拥有积分计划的最终解释权。";

// Colour parts run from 0 to 255; viewForHeader scales them to the range 0 to 1.
struct Header {
    const char* text;
    int r, g, b;
};
// Indexed by section number, so the order must follow section() with the notice last.
const Header kHeaders[] = {{"  澜川客户使用须知", 0, 102, 204},
                           {"  四方行客户请看这里", 8, 145, 63},
                           {"  恒星通及律动空间客户的原有规则调整请看这里", 37, 96, 156},
                           {"  敬请注意：", 200, 19, 19}};

// Font, width and wrap mode must stay the same as those of the label built in cellForRow. If they
// differ, the row height no longer fits the lines drawn, and long answers are cut off or leave a
// gap.
double textHeight(const std::string& text) {
    return ui::TextMetrics::current()
        .measure(text, ui::Font::systemFont(14), 680, ui::LineBreakMode::CharacterWrap)
        .height;
}

}  // namespace

ROZavuHDHelpDetailVC::ROZavuHDHelpDetailVC() : ROZavuHDBaseViewController("ROZavuHDHelpDetailVC") {
    addLayout(kHelpLayout);
}

// Returns a reference, so an unknown section needs an object that outlives the call: the static
// empty vector serves for it.
const std::vector<ROZavuHDHelpDetailVC::Entry>& ROZavuHDHelpDetailVC::section(int s) {
    static const std::vector<Entry> none;
    return s == 0 ? kSection0 : s == 1 ? kSection1 : s == 2 ? kSection2 : none;
}

const std::string& ROZavuHDHelpDetailVC::notice() {
    return kNotice;
}

// The four orientation methods let the base work first and then record the content size. Each
// height is 64 more than that of a helpTable frame: 650 goes with 586, and 903 with 839.
void ROZavuHDHelpDetailVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}
void ROZavuHDHelpDetailVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}
void ROZavuHDHelpDetailVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}
void ROZavuHDHelpDetailVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

// The bar flag is set before the base's viewDidLoad, so the base's set-up runs with it already on.
void ROZavuHDHelpDetailVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("帮助中心");
    setTitle("帮助中心");
    // The screen may load in either orientation, so the landscape default of size_ is replaced by
    // the size for the current one.
    size_ = ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? ui::Size(742, 650)
                                                                              : ui::Size(742, 903);
    detailView()->setBackgroundColor(
        ui::Color::pattern(ui::Image::named("rozavu_background-papered.jpg")));
    // Made with an empty rectangle; the name "helpTable" ties it to the entry in kHelpLayout that
    // holds its two frames.
    table_ =
        part("helpTable", std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain));
    table_->setBackgroundColor(ui::Color::clear());
    // Data source and delegate are weak references: this controller owns the table through table_,
    // and a strong reference back would keep both alive for good.
    table_->setDataSource(weakSelf<ui::TableViewDataSource>());
    table_->setTableDelegate(weakSelf<ui::TableViewDelegate>());
    detailView()->addSubview(table_);
}

// Section 1 has three questions, so it counts 3 rows when closed and 4 while one of its answers is
// open.
int ROZavuHDHelpDetailVC::numberOfRows(ui::TableView&, int s) {
    if (s < 0 || s > 2) return 1;
    return int(section(s).size()) + (open_ && open_->first == s ? 1 : 0);
}

// Maps a table row to its text. With open_ at (0, 2), rows 0 to 2 are questions 0 to 2, row 3 is
// the answer to question 2, and row 4 steps back by one to question 3. Other sections are not
// shifted.
std::pair<std::string, bool> ROZavuHDHelpDetailVC::rowText(const ui::IndexPath& ip) const {
    if (ip.section < 0 || ip.section > 2) return {kNotice, false};
    int row = ip.row;
    if (open_ && open_->first == ip.section) {
        if (row == open_->second + 1)
            return {section(ip.section)[size_t(open_->second)].answer, true};
        if (row > open_->second + 1) --row;
    }
    const auto& list = section(ip.section);
    // A row outside the list yields empty text, not a read past the vector.
    if (row < 0 || size_t(row) >= list.size()) return {"", false};
    return {list[size_t(row)].question, false};
}

// Builds a new cell on each call, so no text, colour or background carries over from another row.
std::shared_ptr<ui::TableViewCell> ROZavuHDHelpDetailVC::cellForRow(ui::TableView&,
                                                                    const ui::IndexPath& ip) {
    auto [text, isAnswer] = rowText(ip);
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The same sum as in heightForRow, text height plus 20, so label, cell and table row have
    // equal heights.
    const double h = textHeight(text);
    const double grey = isAnswer ? 0.4 : 0.2;
    auto label = ui::makeLabel(ui::Look()
                                   .text(text)
                                   .font(ui::Font::systemFont(14))
                                   .textColor(ui::Color(grey, grey, grey, 1)),
                               ui::Rect(30, 0, 680, h + 20));
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::CharacterWrap);
    cell->contentView()->addSubview(label);
    cell->setFrame(ui::Rect(0, 0, 742, h + 20));
    // Questions and the notice get a white backing; an answer gets none and uses the lighter grey,
    // which sets it apart from its question.
    if (!isAnswer) {
        auto background = std::make_shared<ui::View>(cell->frame());
        background->setBackgroundColor(ui::Color::white());
        cell->setBackgroundView(background);
    }
    return cell;
}

double ROZavuHDHelpDetailVC::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    return textHeight(rowText(ip).first) + 20;
}

ui::ViewPtr ROZavuHDHelpDetailVC::viewForHeader(ui::TableView&, int s) {
    // Clamping keeps the index inside the four headers whatever section is passed.
    const Header& h = kHeaders[std::clamp(s, 0, 3)];
    auto header = std::make_shared<ui::View>(ui::Rect(10, 0, 300, 40));
    header->setBackgroundColor(ui::Color::pattern(ui::Image::named("rozavu_bg.png")));
    // Dividing by 255.0 keeps the fraction: 102 becomes 0.4, where integer division would give 0.
    auto label = ui::makeLabel(ui::Look()
                                   .text(h.text)
                                   .font(ui::Font::boldSystemFont(16))
                                   .textColor(ui::Color(h.r / 255.0, h.g / 255.0, h.b / 255.0, 1)),
                               ui::Rect(10, 5, 500, 50));
    label->setNumberOfLines(0);
    header->addSubview(label);
    return header;
}

void ROZavuHDHelpDetailVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (ip.section < 0 || ip.section > 2) return;
    if (rowText(ip).second) return;  // an answer row
    // Turns the tapped row into a question index while open_ still describes the table on screen.
    // With (0, 2) open, a tap on row 5 of section 0 means question 4.
    int question = ip.row;
    if (open_ && open_->first == ip.section && ip.row > open_->second + 1) --question;
    const auto previous = open_;
    if (previous && *previous == std::make_pair(ip.section, question)) {
        // A tap on the open question closes it. open_ is cleared before the table is told, so
        // numberOfRows already gives the shorter count if the table asks during the call.
        open_.reset();
        table.deleteRows({ui::IndexPath{ip.section, question + 1}});
        return;
    }
    // One answer open in the whole list: the old one closes, the new one opens below its question.
    if (previous) {
        open_.reset();
        table.deleteRows({ui::IndexPath{previous->first, previous->second + 1}});
    }
    // The insert position counts from the table without the old answer, so the removal above must
    // come first. With (0, 2) open and question 4 tapped, row 3 is deleted and the new answer goes
    // in at row 5.
    open_ = std::make_pair(ip.section, question);
    table.insertRows({ui::IndexPath{ip.section, question + 1}});
}

}  // namespace mall::frame
