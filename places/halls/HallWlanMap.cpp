// The map tab of the halls and hotspots page: the places near the user (general mode) or
// near one chosen place (single-place mode), the user's position and the locate-me button.
// Every pin carries the place it stands for, so a pin opens exactly its own place.
#include "DataFlow/CommonClass.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/Numbers.h"
#include "platform/ui/MapAnnotation.h"

namespace places {

using dataflow::CommonClass;

namespace {

// A missing key and a null value both give an empty text, which addPoint reads as a place without
// a position.
std::string mapTextOf(const core::Value* v) {
    return v && !v->isNull() ? v->toString() : std::string();
}

// The place's coordinate as the server's texts give it, read in single precision.
ui::Coordinate placeCoordinate(const core::Dictionary& place) {
    // toFloat narrows the number before it is widened again: 39.9042 becomes about 39.9042015, as
    // single precision moves in steps of about 0.000004 near 40.
    const auto read = [&](const char* key) {
        return static_cast<double>(core::numbers::toFloat(mapTextOf(place.find(key))));
    };
    return {read("Latitude"), read("Longitude")};
}

}  // namespace

// The base class is built before place_, so coordinate, name and address are read from the
// parameter before it is moved from.
HallWlanViewController::PlacePin::PlacePin(core::Dictionary place)
    : PointAnnotation(placeCoordinate(place), mapTextOf(place.find("Name")),
                      "地址:" + mapTextOf(place.find("Address"))),
      place_(std::move(place)) {}

// Called from viewDidLoad once mapView_ exists. The part names map and locateMe tie both views to
// their rows in kHallWlanLayout, and the button is added after the map so that it lies above it.
void HallWlanViewController::makeMap() {
    ui::MapEngine::start();
    map_ = part("map", std::make_shared<ui::MapView>());
    map_->setDelegate(std::static_pointer_cast<ui::MapViewDelegate>(self()));
    map_->setShowsScaleBar(true);
    map_->setSelectedAnnotationViewFront(true);
    mapView_->addSubview(map_);
    localMeBt_ = part("locateMe", std::make_shared<ui::Button>(ui::ButtonType::Custom));
    localMeBt_->setImage(ui::Image::named("localMe.png"));
    // The word stands in when the picture cannot be loaded.
    localMeBt_->setTitle(ui::Image::named("localMe.png") ? "" : "定位");
    localMeBt_->setTitleColor(ui::Color::black());
    localMeBt_->setBackgroundColor(ui::Color::white());
    localMeBt_->addTarget(ui::TouchUpInside, bindWeak(&HallWlanViewController::locationMePressed));
    mapView_->addSubview(localMeBt_);
}

// Latitude and longitude both 0 are treated as no position yet; didUpdateLocation does not store
// such a pair.
ui::Coordinate HallWlanViewController::storedLocation() const {
    const auto c = CommonClass::myLocationing();
    return {c.latitude, c.longitude};
}

// Type 1 keeps the present zoom level; other values set it to 13.
void HallWlanViewController::customLocationCenter(ui::Coordinate c, int type) {
    if (!map_) return;
    map_->setCenterCoordinate(c);
    ui::MapStatus status;
    status.zoomLevel = map_->zoomLevel();
    if (type != 1) status.zoomLevel = 13;
    status.targetPoint = c;
    map_->setMapStatus(status, true);
}

// Flag 1 makes didAddAnnotationViews open the first pin's bubble; requstSearch sets it back to 0.
// Both modes use the same code and differ in the receiver and in what valueForKey reports for
// isSingleSearch, so addPoint raises that flag before it calls this.
void HallWlanViewController::sendMapRequest(bool single) {
    setCommonFlag_(1);
    CommonClass::showLoading();
    const int code = isHall() ? 4 : 90;
    if (single)
        request(code, &HallWlanViewController::receiveSelectNearData);
    else
        request(code, &HallWlanViewController::receiveMapInfoData);
}

void HallWlanViewController::requstMapSearch() {
    // A general list that has arrived is kept. In single-place mode switchView's call must not
    // start a second request beside the one addPoint sends.
    if (isMapSearchOK_ || isSingleSearch_) return;
    if (ui::LocationManager::authorizationStatus() != ui::AuthorizationStatus::Authorized) {
        CommonClass::presentAlert("抱歉，无法定位您的位置");
        return;
    }
    if (!locationManager_ || !locationManager_->isUpdatingLocation()) startLocating();
    const ui::Coordinate here = storedLocation();
    if (here.latitude == 0 && here.longitude == 0) {
        isMapLoading_ = true;  // the first position sends the request
        return;
    }
    customLocationCenter(here, 0);
    sendMapRequest(false);
}

void HallWlanViewController::receiveMapInfoData(std::shared_ptr<dataflow::DataStruct> data) {
    const core::Value* answer = acceptAnswer(data);
    // A refused answer does not set isMapSearchOK_, so the next visit to the tab can ask again.
    if (!answer) return;
    isMapSearchOK_ = true;
    isSingleSearch_ = false;
    // The old pins have to leave the map before mapAnnotations_ is cleared, since that list is
    // what names them. Pins of the single-place mode go too, as this answer brings the map back to
    // general mode.
    map_->removeAnnotations(mapAnnotations_);
    if (singlePin_) map_->removeAnnotation(singlePin_);
    map_->removeAnnotations(nearAnnotations_);
    const core::Value& list = (*answer)[mapListKey()];
    mapSearchArray_ = list.isArray() ? list.asArray() : core::Array{};
    mapAnnotations_.clear();
    for (const auto& place : mapSearchArray_)
        if (place.isDictionary())
            mapAnnotations_.push_back(std::make_shared<PlacePin>(place.asDictionary()));
    map_->addAnnotations(mapAnnotations_);
    customLocationCenter(storedLocation(), 0);
}

// Turns the map to single-place mode around the place. The order matters: old pins go while
// singlePin_ and nearAnnotations_ still name them, isSingleSearch_ is raised before switchView so
// that its requstMapSearch returns at once, and the request for the neighbours goes last.
void HallWlanViewController::addPoint(const core::Dictionary& place) {
    if (mapTextOf(place.find("Latitude")).empty()) {
        CommonClass::presentAlert("抱歉，无法定位该位置！");
        return;
    }
    if (isSingleSearch_) {
        if (singlePin_) map_->removeAnnotation(singlePin_);
        map_->removeAnnotations(nearAnnotations_);
    }
    // showDetails hands these codes to the detail page while single-place mode lasts.
    mapCityCode_ = mapTextOf(place.find("CityCode"));
    mapProvinceCode_ = mapTextOf(place.find("ProvinceCode"));
    singlePlace_ = place;
    singlePin_ = std::make_shared<PlacePin>(place);
    customLocationCenter(singlePin_->coordinate(), 0);
    isSingleSearch_ = true;
    switchView(2);
    sendMapRequest(true);
}

// A failed or missing answer still has to show the chosen place, so the outcome is tested here and
// the loading sign is taken down first.
void HallWlanViewController::receiveSelectNearData(std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (isMapSearchOK_) map_->removeAnnotations(mapAnnotations_);
    map_->removeAnnotations(nearAnnotations_);
    // The chosen pin goes first into the list, so later removals of nearAnnotations_ take it off
    // the map as well.
    nearAnnotations_.assign(1, singlePin_);
    if (!data || data->intReturn() != 0) {
        // Only the chosen place, its bubble open; the nearby list of an earlier answer counts
        // it among its places.
        if (dataNearSetMade_) dataNearSet_.push_back(core::Value(singlePlace_));
        map_->addAnnotation(singlePin_);
        map_->selectAnnotation(singlePin_, true);
        return;
    }
    const core::Value& list = data->arrayReturnData()[mapListKey()];
    dataNearSet_ = list.isArray() ? list.asArray() : core::Array{};
    dataNearSetMade_ = true;
    const std::string id = mapTextOf(singlePlace_.find("ID"));
    const std::string lat = mapTextOf(singlePlace_.find("Latitude"));
    const std::string lon = mapTextOf(singlePlace_.find("Longitude"));
    for (const auto& e : dataNearSet_) {
        if (!e.isDictionary()) continue;
        const core::Dictionary& near = e.asDictionary();
        // Halls are told apart by their id; hotspots have none, so both coordinates must match.
        const bool same = isHall() ? mapTextOf(near.find("ID")) == id
                                   : mapTextOf(near.find("Latitude")) == lat &&
                                         mapTextOf(near.find("Longitude")) == lon;
        // The chosen place already has its pin, so the server's copy of it is skipped. With a
        // chosen hall of ID 7 and an answer of 7, 8 and 9, the list ends up as the chosen pin, 8
        // and 9.
        if (!same) nearAnnotations_.push_back(std::make_shared<PlacePin>(near));
    }
    // With no place nearby the chosen place stands for the list: a second pin on it.
    if (dataNearSet_.empty()) {
        nearAnnotations_.push_back(std::make_shared<PlacePin>(singlePlace_));
        dataNearSet_.push_back(core::Value(singlePlace_));
    }
    map_->addAnnotations(nearAnnotations_);
    customLocationCenter(singlePin_->coordinate(), 0);
    map_->selectAnnotation(singlePin_, true);
}

void HallWlanViewController::locationMePressed() {
    // isRightForGPS_ follows the location manager's last report: a position sets it, an error
    // clears it.
    if (!isRightForGPS_) {
        CommonClass::presentAlert("无法定位到您的位置!");
        return;
    }
    customLocationCenter(storedLocation(), 1);
    // Leaving single-place mode clears the flag first, because requstMapSearch returns while it is
    // set. General pins fetched earlier are put back without a request.
    if (isSingleSearch_) {
        isSingleSearch_ = false;
        if (singlePin_) map_->removeAnnotation(singlePin_);
        map_->removeAnnotations(nearAnnotations_);
        if (isMapSearchOK_)
            map_->addAnnotations(mapAnnotations_);
        else
            requstMapSearch();
    }
    map_->setNeedsDisplay();
}

ui::AnnotationViewPtr HallWlanViewController::viewForAnnotation(ui::MapView&,
                                                                const ui::AnnotationPtr& a) {
    if (!std::dynamic_pointer_cast<PlacePin>(a))
        return nullptr;  // the user's mark: the default view
    auto pin = std::make_shared<ui::PinAnnotationView>(a, "pinAnnView");
    pin->setPinColor(ui::PinColor::Green);
    pin->setCanShowCallout(true);
    pin->setEnabled(true);
    auto detail = std::make_shared<ui::Button>(ui::ButtonType::DetailDisclosure);
    detail->setFrame(
        ui::Rect(0, 0, 29, 31));  // the callout places it; a button has no size of its own
    // The button's closure holds page and annotation weakly, so it keeps neither alive; a tap
    // after one of them is gone does nothing.
    std::weak_ptr<HallWlanViewController> weak = self();
    std::weak_ptr<ui::Annotation> weakPin = a;
    detail->addTarget(ui::TouchUpInside, [weak, weakPin] {
        auto page = weak.lock();
        auto target = weakPin.lock();
        if (page && target) page->showDetails(target);
    });
    pin->setRightCalloutAccessoryView(detail);
    return pin;
}

void HallWlanViewController::didAddAnnotationViews(
    ui::MapView& map, const std::vector<ui::AnnotationViewPtr>& views) {
    if (commonFlag_() == 1 && !views.empty() && views.front()->annotation())
        map.selectAnnotation(views.front()->annotation(), true);
}

void HallWlanViewController::didSelectAnnotationView(ui::MapView& map,
                                                     const ui::AnnotationViewPtr& v) {
    auto pin = std::dynamic_pointer_cast<ui::PinAnnotationView>(v);
    // The user's own mark has no pin view, as viewForAnnotation leaves it to the default.
    // Selecting it centres the map on the stored position.
    if (!pin) {
        map.setCenterCoordinate(storedLocation());
        return;
    }
    const ui::Coordinate c = pin->annotation()->coordinate();
    // Colour and centre change together: a pin already at the centre keeps its colour, and the map
    // is not moved.
    if (!(c == map.centerCoordinate())) {
        pin->setPinColor(ui::PinColor::Red);
        map.setCenterCoordinate(c);
    }
    map.setNeedsDisplay();
}

void HallWlanViewController::didDeselectAnnotationView(ui::MapView& map,
                                                       const ui::AnnotationViewPtr& v) {
    if (auto pin = std::dynamic_pointer_cast<ui::PinAnnotationView>(v))
        pin->setPinColor(ui::PinColor::Green);
    map.setNeedsDisplay();
}

void HallWlanViewController::showDetails(const ui::AnnotationPtr& pin) {
    auto place = std::dynamic_pointer_cast<PlacePin>(pin);
    if (!place) return;
    // In single-place mode the codes are those addPoint took from the chosen place; otherwise they
    // are those of the area that the opening list answer reported.
    if (isSingleSearch_)
        openDetail(place->place(), mapProvinceCode_, mapCityCode_);
    else
        openDetail(place->place(), locProvinceCode_, locCityCode_);
}

}  // namespace places
