// Aftercell: the row of the after-sales point list ("cell": name, address, hotline, arrow,
// separator) and of the point's detail ("call": field name and value, separator). A cell of
// another identifier has none of these views.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace places {

class Aftercell : public ui::TableViewCell {
  public:
    explicit Aftercell(const std::string& reuseIdentifier);
    const char* className() const override { return "Aftercell"; }

    std::shared_ptr<ui::Label> uplabel, label, downlabel, name, time;
    std::shared_ptr<ui::ImageView> nightimage, downimage, imagedown;
};

}  // namespace places
