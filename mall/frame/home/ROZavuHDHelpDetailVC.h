// ROZavuHDHelpDetailVC: the mall's help centre. Fixed questions in four sections (general,
// the prepaid brand, the other two brands, one notice row); tapping a question opens its answer
// as the row right below it, and at most one answer is open in the whole list. Rows are as high
// as their wrapped text (680 points wide) plus 20.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mall::frame {

class ROZavuHDHelpDetailVC : public ROZavuHDBaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
  public:
    struct Entry {
        std::string question, answer;
    };

    ROZavuHDHelpDetailVC();
    const char* className() const override { return "ROZavuHDHelpDetailVC"; }
    void viewDidLoad() override;
    // Asked about a turn, the help centre agrees to upright portrait only; the orientations
    // the mall supports otherwise are the base's.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView&, int) override { return 50; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    // The three sections' questions and answers, and the notice.
    static const std::vector<Entry>& section(int s);
    static const std::string& notice();
    // The open answer: (section, question index), if any.
    const std::optional<std::pair<int, int>>& openAnswer() const { return open_; }
    const std::shared_ptr<ui::TableView>& helpInfoTableView() const { return table_; }
    ui::Size size() const { return size_; }

  private:
    // The text of a row and whether it is an answer.
    std::pair<std::string, bool> rowText(const ui::IndexPath& ip) const;
    std::shared_ptr<ui::TableView> table_;
    std::optional<std::pair<int, int>> open_;
    ui::Size size_{742, 650};
};

}  // namespace mall::frame
