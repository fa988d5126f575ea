// The demo subscriber's figures as the two package pages show them: the allowance page's
// rows are the sums of their sub-items, and the data-usage page shows each data figure (the
// total and every package) with the amounts and the percentage the allowance page shows.
#include "PackageFixture.h"

#include "platform/core/UserDefaults.h"
#include "queries/package/GPRSDemandViewController.h"
#include "queries/package/MealContentView.h"
#include "queries/package/MealCustomCell.h"
#include "queries/package/MealViewController.h"

#include <cstdlib>
#include <map>

namespace packagetest {
namespace {

using queries::package::GPRSDemandViewController;
using queries::package::MealContentView;
using queries::package::MealCustomCell;
using queries::package::MealViewController;

// One figure as a page shows it: used and total amounts and the percentage's text.
struct Figure {
    double used = 0;
    double total = 0;
    std::string percent;
};

// "used<unit>/total<unit>" as the allowance page writes its amounts.
Figure allowanceFigure(const std::string& amounts, const std::string& percent) {
    Figure f;
    const auto slash = amounts.find('/');
    // strtod stops at the first character that is not part of a number, so the unit drops out:
    // "128.00MB/512.00MB" gives 128 and 512. Without a slash the whole text is read as the used
    // amount and the total is 0.
    f.used = std::strtod(amounts.substr(0, slash).c_str(), nullptr);
    f.total = slash == std::string::npos
                  ? 0
                  : std::strtod(amounts.substr(slash + 1).c_str(), nullptr);
    f.percent = percent;
    return f;
}

class DemoFigures : public PackageFixture {
  protected:
    void SetUp() override {
        PackageFixture::SetUp();
        // While this key is true the data-usage page lays its first-use hint over the window;
        // false keeps the hint away from the button that steps through the entries.
        core::UserDefaults::standard().setBool(GPRSDemandViewController::kFirstTouchKey, false);
        CommonClass::getLocCommonDict().set("CurTime", "2026-12-10 09:00:00");
    }

    // The allowance page of the demo subscriber, its answer shown.
    std::shared_ptr<MealViewController> allowancePage() {
        auto page = std::make_shared<MealViewController>();
        show(page);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, so it cannot be used in a
        // function that returns the page.
        EXPECT_TRUE(pump([&] { return page->isLoading() == 1; }, 60s));
        return page;
    }
    static std::shared_ptr<MealCustomCell> rowCell(MealViewController& page, int r) {
        return std::dynamic_pointer_cast<MealCustomCell>(
            page.cellForRow(*page.infoTableView_(), {0, r}));
    }
    // Keeps the order of the subviews and passes over those that are not sub-items, for which the
    // cast gives null.
    static std::vector<std::shared_ptr<MealContentView>> subItems(const MealCustomCell& cell) {
        std::vector<std::shared_ptr<MealContentView>> out;
        for (const auto& v : cell.subView_->subviews())
            if (auto item = std::dynamic_pointer_cast<MealContentView>(v)) out.push_back(item);
        return out;
    }
};

TEST_F(DemoFigures, EveryAllowanceRowIsTheSumOfItsItemsAndTheVoiceTabListsVoice) {
    auto page = allowancePage();
    ASSERT_TRUE(page);
    // Tabs are numbered from 1 while tabs() is indexed from 0, hence the minus one in the tap.
    for (int tab = 1; tab <= 5; ++tab) {
        SCOPED_TRACE(tab);
        ui::testing::tap(page->tabs()[size_t(tab - 1)]);
        ASSERT_EQ(page->selectTab(), tab);
        const int rows = page->infoTableView_()->numberOfRows(0);
        ASSERT_GE(rows, 1);
        for (int r = 0; r < rows; ++r) {
            auto cell = rowCell(*page, r);
            const Figure row = allowanceFigure(cell->itemTotal_->text(), "");
            // An unlimited amount has no number to add up: strtod would read "∞" as 0, so such a
            // row is passed over.
            if (cell->itemTotal_->text().find("∞") != std::string::npos) continue;
            double used = 0, total = 0;
            for (const auto& item : subItems(*cell)) {
                const Figure f = allowanceFigure(item->itemTotal_->text(), "");
                used += f.used;
                total += f.total;
                // On the voice tab an item with 流量 (data) in its name would be listed in the wrong
                // place.
                if (tab == 1) {
                    EXPECT_EQ(item->itemName_->text().find("流量"), std::string::npos)
                        << item->itemName_->text();
                }
            }
            // Sums of decimal fractions can differ from the row's parsed value in the last bits
            // (0.1 + 0.2 is not exactly 0.3), so the comparison allows a few units in the last
            // place. A row without sub-items would have to read 0 and 0.
            EXPECT_DOUBLE_EQ(row.used, used) << cell->itemTotal_->text();
            EXPECT_DOUBLE_EQ(row.total, total) << cell->itemTotal_->text();
        }
    }
}

TEST_F(DemoFigures, DataUsageShowsTheAllowancePagesDataFigures) {
    auto allowance = allowancePage();
    ASSERT_TRUE(allowance);
    ui::testing::tap(allowance->tabs()[1]);
    ASSERT_EQ(allowance->selectTab(), 2);
    ASSERT_EQ(allowance->infoTableView_()->numberOfRows(0), 1);
    auto cell = rowCell(*allowance, 0);
    const Figure total =
        allowanceFigure(cell->itemTotal_->text(), cell->percentLabel_->text());
    // The data packages by name ("package(resource)" on the allowance page).
    std::map<std::string, Figure> packages;
    for (const auto& item : subItems(*cell)) {
        const std::string name = item->itemName_->text();
        // The key is the part before the bracket, so "A(B)" is kept as "A"; a name without a
        // bracket is kept whole. Two items of the same package would leave one entry, the later
        // one's.
        packages[name.substr(0, name.find('('))] =
            allowanceFigure(item->itemTotal_->text(), item->percentLabel_->text());
    }
    ASSERT_GE(packages.size(), 2u);

    auto usage = std::make_shared<GPRSDemandViewController>();
    show(usage);
    ASSERT_TRUE(pump([&] { return usage->isFirstLoading() == 1; }, 60s));
    const size_t entries = usage->receiveDic_()["MealInfoList"].size();
    // The total first, then every package the allowance page lists.
    ASSERT_EQ(entries, packages.size() + 1);
    for (size_t i = 0; i < entries; ++i) {
        // The page opens on entry 0, the total, so the first pass reads it without a tap; after
        // that one tap moves one entry on.
        if (i) {
            ASSERT_TRUE(ui::testing::tap(usage->changeBtn));
        }
        ASSERT_EQ(usage->currCount(), int(i));
        const std::string title = usage->titleLabel->text();
        SCOPED_TRACE(title);
        const Figure* expected = &total;
        if (i) {
            // Looked up by title, so the two pages need not list the packages in the same order.
            auto it = packages.find(title);
            ASSERT_NE(it, packages.end());
            expected = &it->second;
        }
        EXPECT_DOUBLE_EQ(std::strtod(usage->usedLabel->text().c_str(), nullptr), expected->used);
        EXPECT_DOUBLE_EQ(std::strtod(usage->totalLabel->text().c_str(), nullptr),
                         expected->total);
        // Compared as text, so both pages must round and write the percentage alike.
        EXPECT_EQ(usage->percentLabel->text(), expected->percent);
    }
}

}  // namespace
}  // namespace packagetest
