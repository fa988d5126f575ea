// AfterpointDetailViewController: one after-sales point (code 89): name, opening hours,
// address, kind ("维修中心"/"接机点"), accepted brands and hotlines; own-brand points show
// name, hours, address and hotlines only.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>
#include <vector>

namespace places {

class AfterpointDetailViewController : public shell::OverTimeViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  public:
    AfterpointDetailViewController();
    const char* className() const override { return "AfterpointDetailViewController"; }

    // Element 0 the point type, element 1 the list item.
    void setListarray(core::Array a) { listarray_ = std::move(a); }
    void setProvCode(std::string code) { provCode_ = std::move(code); }
    void setCityCode(std::string code) { cityCode_ = std::move(code); }

    void receivePersonalListData(std::shared_ptr<dataflow::DataStruct> data);
    void enterFromFather(const std::shared_ptr<ui::ViewController>& parent);
    void goBack();

    // The field names of the rows, in row order.
    std::vector<std::string> rowFields() const;
    // The caption of a field whose value is `valueHeight` points high.
    static std::string caption(const std::string& field, double valueHeight);
    // The height of `text` in the value font within the value width.
    static double valueHeight(const std::string& text);
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }

    void viewDidLoad() override;
    // Parts "view", "title", "back" and "table" in portrait and landscape.
    static const ui::Layout& layoutTable();
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;

  private:
    std::string valueOf(const std::string& field) const;
    bool isTerminal() const;

    core::Array listarray_;
    std::string provCode_, cityCode_;
    core::Dictionary listdic_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::Label> title_;
};

}  // namespace places
