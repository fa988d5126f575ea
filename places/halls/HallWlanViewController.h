// HallWlanViewController: the business halls page (kind 5) and the WLAN hotspots page
// (kind 90) of the query section. Three tabs in one container: the keyword search list with
// its province and city and its search history, the map, and the stored favourites with the
// distance from the user. The kind decides the texts, the province and city table, the
// request code and the keys of the stored lists.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Location.h"
#include "platform/ui/MapView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/ScreenKit.h"
#include "shell/widgets/UICustomTabButton.h"

#include <memory>
#include <string>

namespace places {

class HallWlanDetailViewController;

class HallWlanViewController : public shell::OverTimeViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::LocationManagerDelegate,
                               public ui::MapViewDelegate,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate {
  public:
    static constexpr int kFavouritesTable = 0;
    static constexpr int kResultTable = 1;
    static constexpr int kHistoryTable = 2;
    static constexpr int kHistoryLimit = 5;

    HallWlanViewController();
    const char* className() const override { return "HallWlanViewController"; }

    // 5 = business halls, 90 = WLAN hotspots.
    void initCity(int kind);
    int bussCode() const { return bussCode_; }
    bool isHall() const { return bussCode_ == 5; }

    // The distance text of a favourite `metres` away from the user.
    static std::string distanceText(double metres);

    // Keyword search (the search button and the return key).
    void searchPressed();
    void requstSearch();
    void receiveInfoData(std::shared_ptr<dataflow::DataStruct> data);
    // Asks for the next page when fewer results are held than announced and none is running.
    void reloadMore();
    // Stores `keyword` in the search history of this kind.
    void addKeyList(const std::string& keyword);
    void loadMyFavarate();
    void switchView(int tag);
    // Shows the tabs again when the place detail closes.
    void back();
    // Opens the detail page of row `row` of the results (tag 1) or favourites (tag 0).
    void openPlace(int tableTag, int row);
    // Shows `place` alone on the map tab.
    void addPoint(const core::Dictionary& place);
    const std::shared_ptr<HallWlanDetailViewController>& detailPage() const { return detail_; }
    const core::Dictionary& singlePlace() const { return singlePlace_; }
    const core::Array& DataNearSet() const { return dataNearSet_; }

    // ---- Province and city sheet --------------------------------------------------------
    void changeCity();
    void dismissActionSheet();
    // Takes the picker's province and city and searches there; a row outside the table
    // leaves the sheet up.
    void pressActionSheet();
    const ui::ViewPtr& citySheet() const { return sheet_; }
    const std::shared_ptr<ui::PickerView>& picker() const { return picker_; }
    int numberOfComponents(ui::PickerView&) override { return 2; }
    int numberOfRows(ui::PickerView&, int component) override;
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;

    // ---- Map tab -------------------------------------------------------------------------
    // A pin and the place it stands for.
    class PlacePin : public ui::PointAnnotation {
      public:
        explicit PlacePin(core::Dictionary place);
        const core::Dictionary& place() const { return place_; }

      private:
        core::Dictionary place_;
    };
    // The general search around the user, once per page.
    void requstMapSearch();
    void receiveMapInfoData(std::shared_ptr<dataflow::DataStruct> data);
    void receiveSelectNearData(std::shared_ptr<dataflow::DataStruct> data);
    void locationMePressed();
    // Opens the place of `pin`; a pin of no place opens nothing.
    void showDetails(const ui::AnnotationPtr& pin);
    const std::shared_ptr<ui::MapView>& mapView() const { return map_; }
    const std::vector<ui::AnnotationPtr>& mapAnnotations() const { return mapAnnotations_; }
    const std::vector<ui::AnnotationPtr>& nearAnnotations() const { return nearAnnotations_; }
    bool isSingleSearch() const { return isSingleSearch_; }
    bool isMapSearchOK() const { return isMapSearchOK_; }

    ui::AnnotationViewPtr viewForAnnotation(ui::MapView&, const ui::AnnotationPtr& a) override;
    void didAddAnnotationViews(ui::MapView&,
                               const std::vector<ui::AnnotationViewPtr>& views) override;
    void didSelectAnnotationView(ui::MapView&, const ui::AnnotationViewPtr& v) override;
    void didDeselectAnnotationView(ui::MapView&, const ui::AnnotationViewPtr& v) override;

    std::string historyKey() const { return isHall() ? "HallHistoryKey" : "WifiHistoryKey"; }
    std::string favouritesKey() const { return isHall() ? "HallOwnList" : "WifiOwnList"; }

    const core::Array& keySearchArray() const { return keySearchArray_; }
    const core::Array& personArray() const { return personArray_; }
    int keySearchPage() const { return keySearchPage_; }
    int keySearchTotalCount() const { return keySearchTotalCount_; }
    int requestPage() const { return requestPage_; }
    int searchStatus() const { return searchStatus_; }
    bool isListLoading() const { return isListLoading_; }
    int initHidden_() const { return initHidden_value_; }
    const std::string& selectProvinceCode() const { return selectProvinceCode_; }
    const std::string& selectCityCode() const { return selectCityCode_; }
    const std::string& locProvinceCode() const { return locProvinceCode_; }
    const std::string& locCityCode() const { return locCityCode_; }
    int currViewTag() const { return currView_ ? currView_->tag() : 0; }

    const std::shared_ptr<ui::TextField>& keyField() const { return keyField_; }
    const std::shared_ptr<ui::Button>& provinceButton() const { return provinceButton_; }
    const std::shared_ptr<ui::Button>& cityButton() const { return cityButton_; }
    const std::shared_ptr<ui::TableView>& resultTableView() const { return resultTable_; }
    const std::shared_ptr<ui::TableView>& historyTableView() const { return historyTable_; }
    const std::shared_ptr<ui::TableView>& ownTableView() const { return ownTable_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The frames come from the layout table (see layoutTable); the hook places the map's scale
    // bar and the picker's sheet (a row of its own, the sheet being made when it is shown).
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    // Parts: the page, its tab container and panes, the search row, the three tables, the map
    // and its locate button.
    static const ui::Layout& layoutTable();

    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    // Tables.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    double heightForHeader(ui::TableView& table, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell,
                         const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    // Position: every update is stored for the searches; while the first search has not
    // succeeded, each update or failure to locate tries it again.
    void didUpdateLocation(ui::LocationManager& manager, const ui::Location& location,
                           const std::optional<ui::Location>& old) override;
    void didFailWithError(ui::LocationManager& manager, const ui::LocationError& error) override;
    void viewWillDisappear(bool animated) override;

    // Keyword field.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // Shows the history while the field is empty, the results otherwise.
    void keywordChanged();

  private:
    core::Array storedList(const std::string& key) const;
    void showProvinceAndCity();
    // Positions in the kind's table; -1 (or a null city) when it does not hold the code.
    int provinceIndex(const std::string& code) const;
    int cityIndex(int province, const std::string& code) const;
    const core::Value& cityAt(int province, int city) const;
    const char* cityCodeKey() const { return isHall() ? "cityCode" : "cityNewCode"; }
    void receivedCancelNotification();
    void startLocating();
    std::shared_ptr<ui::TableView> makeTable(int tag, const ui::ViewPtr& on);
    std::shared_ptr<HallWlanViewController> self();

    int bussCode_ = 5;
    core::Array cityArray_;
    std::string selectProvinceCode_, selectCityCode_;
    std::string locProvinceCode_, locCityCode_;
    std::string mapProvinceCode_, mapCityCode_;
    int provinceCount_ = -1, cityCount_ = -1;

    std::string keyStr_;
    int requestPage_ = 1;
    int keySearchPage_ = 0;
    int keySearchTotalCount_ = 0;
    core::Array keySearchArray_;
    core::Array personArray_;
    core::Array historyArray_;
    int searchStatus_ = 0;
    bool isListLoading_ = false;
    int initHidden_value_ = 1;

    ui::ViewPtr totalView_, backGroundView_, listView_, mapView_, ownView_, currView_;
    std::shared_ptr<ui::TextField> keyField_;
    std::shared_ptr<ui::Button> searchButton_, provinceButton_, cityButton_;
    std::shared_ptr<shell::UICustomTabButton> tabButtons_[3];
    std::shared_ptr<ui::TableView> resultTable_, historyTable_, ownTable_;
    std::shared_ptr<ui::LocationManager> locationManager_;
    std::shared_ptr<HallWlanDetailViewController> detail_;
    core::Dictionary singlePlace_;

    void makeMap();
    void sendMapRequest(bool single);
    // Centres the map on `c`: type 1 resets rotation and tilt keeping the zoom, else zoom 13.
    void customLocationCenter(ui::Coordinate c, int type);
    ui::Coordinate storedLocation() const;
    const char* mapListKey() const { return isHall() ? "HallWLanPosNearList" : "PositionList"; }
    void openDetail(const core::Dictionary& place, const std::string& province,
                    const std::string& city);
    std::shared_ptr<ui::MapView> map_;
    std::shared_ptr<ui::Button> localMeBt_;
    ui::ViewPtr sheet_;
    std::shared_ptr<ui::PickerView> picker_;
    int selectProvinceCount_ = 0;
    core::Array mapSearchArray_, dataNearSet_;
    bool dataNearSetMade_ = false;  // a nearby answer has given `dataNearSet_`
    std::vector<ui::AnnotationPtr> mapAnnotations_, nearAnnotations_;
    ui::AnnotationPtr singlePin_;
    bool isSingleSearch_ = false, isMapSearchOK_ = false, isMapLoading_ = false;
    bool isRightForGPS_ = false;
};

}  // namespace places
