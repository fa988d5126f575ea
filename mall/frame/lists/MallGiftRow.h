// MallGiftRow: the row of the gift list and of the ranking list (120 points high): the gift's
// picture, name and description, its points prices per subscriber brand with the points value
// struck through where a brand's price differs, and, on the gift list, the delivery hint.
// With the picture setting off, a row shows a picture only when the cache holds it; otherwise a
// fetch-picture button (tag row + 30000) or, once the user fetched it, the placeholder.
// Records are the server's `MallGiftRecord` objects; prices are compared as texts and shown as
// their integer value.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::frame {

// Tags of a row's views.
inline constexpr int kGiftRowTagBase = 4000;
inline constexpr int kGiftRowFetchTagBase = 30000;
inline constexpr int kGiftRowPictureTag = 1;
inline constexpr int kGiftRowNameTag = 2;
inline constexpr int kGiftRowDescriptionTag = 10;
inline constexpr int kGiftRowSinglePriceTag = 5;
inline constexpr int kGiftRowHeight = 120;
inline constexpr const char* kGiftNoImage = "rozavuHD_no_image.png";
inline constexpr const char* kGiftNoImageButton = "rozavu_no_image_button.png";

// The rows whose picture the user fetched by hand: key "%d" of row + 4000, value "1".
using MallFetchedPictures = std::map<std::string, std::string>;

struct MallGiftRowStyle {
    // The ranking's single price line: caption 100 wide, value at x 250.
    bool ranking = false;
};

// The "_110.jpg" picture of a record on the mall web host ("" when the file name is unusable).
std::string mallGiftPictureURL(const nlohmann::json& record);
// A text member of a record ("" when absent).
std::string mallGiftText(const nlohmann::json& record, const char* key);
// The record as the gift detail takes it: members as texts, "wareId" as received.
core::Value mallGiftRecordValue(const nlohmann::json& record);

// Builds the row `row` of `gifts`. An index past the end gives the empty row (the table may
// still count rows that were dropped). `fetch` is the fetch-picture button's action.
std::shared_ptr<ui::TableViewCell> buildMallGiftRow(int row,
                                                     const std::vector<nlohmann::json>& gifts,
                                                     const MallFetchedPictures& fetched,
                                                     bool displayPicture,
                                                     const MallGiftRowStyle& style,
                                                     std::function<void()> fetch);

// The fetch-picture action of `button` on the screen view `screen`: the row's picture view
// loads the picture with `placeholder`, the row is recorded in `fetched` and the button is
// hidden. An index outside `gifts` does nothing.
void fetchMallGiftPicture(ui::View& screen, int buttonTag, const std::vector<nlohmann::json>& gifts,
                          MallFetchedPictures& fetched, const char* placeholder);

}  // namespace mall::frame
