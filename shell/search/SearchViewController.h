// SearchViewController: the search field of the navigation bar with its drop-down window.
// One search looks locally among the names of the client's functions and on the server
// (business code 80: businesses, activities, notices, page by page). Before a search the
// window offers the history (the last five texts, newest first) or, while typing,
// suggestions from the server's search keys (session "keyList"). A result row opens the
// function or the detail page of the business, activity or notice; with nothing found five
// fixed functions are offered.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <memory>
#include <string>

namespace shell {

class SearchViewController : public OverTimeViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate,
                             public SearchOverlay {
  public:
    SearchViewController();
    // The overlay, its tap area, the field's picture and the view holding the field.
    static const ui::Layout& layoutTable();
    // "RotationHappen": lays the overlay out for the orientation its key names.
    void rotationHappen(const core::Notification& n);
    const char* className() const override { return "SearchViewController"; }
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    void focusInput() override;
    void bgSwipeUp() override;
    void resetSearch() override;

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double) override;

    // What the window shows now.
    enum class Mode { History, Empty, Suggestions, Results };
    Mode mode() const;

    void searchAction();
    void changeSearchType();
    void changeTypeBtn(int tag);
    void textFieldDidChange();
    void textFieldDidBeginEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void reciveListData(std::shared_ptr<dataflow::DataStruct> result);
    void receivedCancelNotification();
    // Opens a client function by its grid number.
    void enterCertainGrid(int grid);
    // The local matches of `text` among the function names (grid numbers 1 to 35).
    static core::Array insideSearchKeyWords(const std::string& text);
    // The text shown for a searched text: cut to 20 characters and "..." from 20 on.
    static std::string displayForm(const std::string& text);

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;

    // "inputFild", "searchPage" and "searchType_" for code 80.
    core::Value valueForKey(std::string_view key) const override;

    const std::shared_ptr<ui::TextField>& inputFild() const { return inputFild_; }
    void setSearchOldBussiness(const std::string& text) { searchOldBussiness_ = text; }
    const std::string& searchOldBussiness() const { return searchOldBussiness_; }
    const std::shared_ptr<ui::TableView>& resultListTableView() const { return table_; }
    const std::shared_ptr<ui::Label>& labelOnTop() const { return labelOnTop_; }
    const std::shared_ptr<ui::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    bool isHiddenResultWindow() const { return isHiddenResultWindow_; }
    bool isHiddenTypeWindow() const { return isHiddenTypeWindow_; }
    int searchPage() const { return searchPage_; }
    int searchType_() const { return searchType_value_; }

    static constexpr int kResultPageTag = 1281;
    static constexpr int kHistoryLength = 5;
    // Grid numbers of the five rows offered when nothing was found.
    static constexpr int kNoResultGrids[5] = {8, 9, 10, -1, 1};

  private:
    std::string trimmedText() const;
    void setupTypeViewFrame(bool hidden);
    void setupResultViewFrame(bool hidden);
    bool getSearchNoteArray(const std::string& t);
    void searchRequest();
    void addKeyList(const std::string& t);
    void requestInfo(int section, int row);
    void reloadTableViewDataSource();
    const core::Array* serverList(int section) const;
    void layoutFor(bool landscape);

    int searchPage_ = 1, searchCount_ = 0, totalNum_ = 0;
    bool isResultFrameShow_ = false, reloading_ = false;
    bool isHiddenTypeWindow_ = true, isHiddenResultWindow_ = true;
    int searchType_value_ = 2;
    core::Array localResultArray_, recomandKeyListArray_;
    core::Array newsArray_, bussinessArray_, promotionArray_;
    bool haveServerLists_ = false;
    std::string searchOld_, searchOldBussiness_;
    ui::Rect typeViewFrame_, resultViewFrame_;
    std::shared_ptr<ui::ImageView> backgroundImgView_, smallWindowImgView_;
    ui::ViewPtr backgroundView_, typeView_, resultView_, touchView_;
    std::shared_ptr<ui::Button> typeBtn1_, typeBtn2_, searchBtn_;
    std::shared_ptr<ui::TextField> inputFild_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> labelOnTop_;
};

}  // namespace shell
