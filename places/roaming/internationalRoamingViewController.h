// internationalRoamingViewController: tab 1 of the query menu, the roaming destinations. The
// hot mode lists the 30 popular destinations of "roamHotArrangeCountry.txt" by rank; the
// advanced mode lists every destination of "roamAdvancedSearchCountry.txt", extended with the
// server's roaming countries (business code 72), in alphabetical sections with an A-Z index,
// narrowed to one continent by six buttons, and searches destinations by keyword on the
// server (business code 71). Choosing a destination opens its tariff page over this page.
// The country file is read and sectioned on a worker thread; the lists live in the session
// dictionary so that a later load of the page finds them.
// Thread rule: main thread only (the file worker touches no member).
#pragma once

#include "DataFlow/CountryNameWrapper.h"
#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ScreenKit.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace places::roaming {

class RoamingChargesViewController;

// One list per section title ("A" to "Z", then "#"), each sorted by `seqName`.
using SectionList = std::vector<std::vector<dataflow::CountryNameWrapper>>;

class internationalRoamingViewController : public shell::OverTimeViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::TextFieldDelegate {
  public:
    internationalRoamingViewController();
    ~internationalRoamingViewController() override;
    const char* className() const override { return "internationalRoamingViewController"; }

    static constexpr int kSearchTableTag = 10, kCountryTableTag = 11, kHotTableTag = 103;
    static constexpr int kHKMTHotlineTag = 7, kInternationalHotlineTag = 8, kBackTag = 12;
    static constexpr int kHotRows = 30;
    static constexpr int kFlagTag = 1101, kHotFlagTag = 104;

    // The collation: section titles "A" to "Z" and "#", and the section of a sorting key.
    static const std::vector<std::string>& sectionTitles();
    static int sectionForSeqName(const std::string& seqName);
    static SectionList configureSections(const std::vector<dataflow::CountryNameWrapper>& records);
    // The continent of a file's name / a code-72 "ContinentCode": 1..6 (button tags), else 0.
    static int continentTagOfName(const std::string& name);
    static int continentTagOfCode(const std::string& code);

    void loadView() override;
    void viewDidLoad() override;
    // The frames of the table's parts come from the layout table; the hook sizes the country
    // list (which moves with the search field) and lays the open tariff page out again.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    // Parts "view", "hotArrangeBtn", "advancedSearchBtn", "hotTable" and "searchTable".
    static const ui::Layout& layoutTable();

    void initFiles();
    void initFilesWithDownload(const core::Value& roamList);
    void roamingDataRequest();
    void receiveRoamingData(std::shared_ptr<dataflow::DataStruct> result);
    void roamSearchRequest();
    void searchPress();
    void receiveRoamingSearchData(std::shared_ptr<dataflow::DataStruct> result);
    void hotArrangePressed();
    void advancedSearchPressed();
    void choseTouched(ui::Button& sender);
    // The hotline page over the page: international (true) or Hong Kong, Macao and Taiwan.
    void enterHotlineView(bool international);
    void backToMainView();

    // "keyField": the search field's text.
    core::Value valueForKey(std::string_view key) const override;

    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(ui::TableView& table, int section) override;
    std::vector<std::string> sectionIndexTitles(ui::TableView& table) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }
    double heightForHeader(ui::TableView& table, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidChange();

    const std::vector<dataflow::CountryNameWrapper>& hotArrangeArray() const { return hot_; }
    const SectionList& countryCategoryArray_() const { return all_; }
    const SectionList& sectionsArray() const { return *shown_; }
    const SectionList& continentList(int tag) const { return continents_[size_t(tag - 1)]; }
    int selectedTag() const { return selectedTag_; }
    const std::shared_ptr<ui::Button>& currentBt() const { return currentBt_; }
    const std::vector<core::Value>& arrayIntelligentArray() const { return results_; }
    const std::string& strImageUrl() const { return strImageUrl_; }
    const std::shared_ptr<RoamingChargesViewController>& roamChargeView_() const {
        return roamChargeView_value_;
    }
    const std::shared_ptr<ui::Button>& hotArrangeBtn() const { return hotArrangeBtn_; }
    const std::shared_ptr<ui::Button>& advancedSearchBtn() const { return advancedSearchBtn_; }
    const std::shared_ptr<ui::Button>& continentButton(int tag) const {
        return continentBtns_[size_t(tag - 1)];
    }
    const std::shared_ptr<ui::TextField>& keyField() const { return keyField_; }
    const std::shared_ptr<ui::TableView>& hotArrangeTableView() const { return hotTable_; }
    const std::shared_ptr<ui::TableView>& intelligentableView_() const { return searchTable_; }
    const std::shared_ptr<ui::TableView>& tableView_() const { return table_; }
    const std::shared_ptr<ui::View>& searchView_() const { return searchView_value_; }
    const std::shared_ptr<ui::View>& buttonView_() const { return buttonView_value_; }
    const std::shared_ptr<ui::View>& showView() const { return showView_; }
    const std::shared_ptr<ui::Label>& showViewTitleLabel_() const { return showTitle_; }
    const std::shared_ptr<ui::TextView>& showTextView_() const { return showText_; }
    const std::shared_ptr<ui::Button>& hotlineButton(int tag) const {
        return tag == kBackTag ? showBack_ : hotlineBtns_[size_t(tag - 7)];
    }

  private:
    using Groups = std::array<std::vector<dataflow::CountryNameWrapper>, 6>;
    // Reads the full country file into the list of all records and the six groups.
    static std::vector<dataflow::CountryNameWrapper> readAll(Groups& groups);
    // Stores the seven section lists in the session and takes them into the page.
    void storeLists(const std::vector<dataflow::CountryNameWrapper>& all, const Groups& groups);
    void takeListsFromSession();
    const dataflow::CountryNameWrapper* recordAt(const ui::IndexPath& ip) const;
    // The flag of a row of the full list: the bundle picture, else the cached download, else
    // a download of it; none for a name that is not a plain file name.
    ui::ViewPtr flagView(const std::string& flag) const;
    void openTariffs(const std::string& productId, const std::string& countryName);

    std::vector<dataflow::CountryNameWrapper> hot_;
    SectionList all_;
    std::array<SectionList, 6> continents_;
    const SectionList* shown_ = &all_;
    int selectedTag_ = 0;
    std::shared_ptr<ui::Button> currentBt_;
    std::vector<core::Value> results_;
    std::string strImageUrl_;
    std::shared_ptr<RoamingChargesViewController> roamChargeView_value_;

    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::Button> hotArrangeBtn_, advancedSearchBtn_;
    std::array<std::shared_ptr<ui::Button>, 6> continentBtns_;
    std::array<std::shared_ptr<ui::Button>, 2> hotlineBtns_;
    std::shared_ptr<ui::View> searchView_value_, buttonView_value_;
    std::shared_ptr<ui::TextField> keyField_;
    std::shared_ptr<ui::Button> searchBtn_;
    std::shared_ptr<ui::TableView> hotTable_, searchTable_, table_;
    std::shared_ptr<ui::View> showView_;
    std::shared_ptr<ui::Label> showTitle_;
    std::shared_ptr<ui::TextView> showText_;
    std::shared_ptr<ui::Button> showBack_;
};

}  // namespace places::roaming
