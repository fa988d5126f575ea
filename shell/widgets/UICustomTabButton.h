// UICustomTabButton: the tab button of the side panel's section bar, of the query menu and
// of the segment tabs on list screens. It lays out its own picture view and title label
// (`picName` for the section bar, `initPicName` for the query menu and segment tabs, the
// family chosen by `btFrom`) and switches its own highlighted look; which tab is current
// belongs to the screens, which keep the button that `Hilighted`/`queryHilighted` return.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"

namespace shell {

class UICustomTabButton : public ui::Button {
  public:
    // The background of the query menu's highlighted tab.
    static constexpr const char* kQuerySelectedBackground = "ico2nd_selected.png";

    explicit UICustomTabButton(const ui::Rect& frame = {});
    const char* className() const override { return "UICustomTabButton"; }

    // Section-bar layout: picture at the left, white title beside it.
    void picName(const std::optional<std::string>& normal,
                 const std::optional<std::string>& hilight, const std::string& title);
    // Query-menu and segment-tab layout (set `btFrom` first); the names may be none.
    void initPicName(const std::optional<std::string>& normal,
                     const std::optional<std::string>& hilight, const std::string& title);

    // The normal highlight pair; `Hilighted` returns the button itself.
    std::shared_ptr<UICustomTabButton> Hilighted();
    void unHilighted();
    // The query menu's highlight pair; `queryHilighted` returns the button itself.
    std::shared_ptr<UICustomTabButton> queryHilighted();
    void queryUnHilighted();

    const std::shared_ptr<ui::ImageView>& titleView_() const { return tabTitleView; }
    void setTitleView_(std::shared_ptr<ui::ImageView> v) { tabTitleView = std::move(v); }
    const std::shared_ptr<ui::Label>& titleLabel_() const { return tabTitleLabel; }
    void setTitleLabel_(std::shared_ptr<ui::Label> l) { tabTitleLabel = std::move(l); }
    const std::optional<std::string>& picName_() const { return normalName; }
    void setPicName_(std::optional<std::string> name) { normalName = std::move(name); }
    const std::optional<std::string>& hilightName_() const { return hilightName; }
    void setHilightName_(std::optional<std::string> name) { hilightName = std::move(name); }
    int btFrom() const { return btFrom_; }
    void setBtFrom(int from) { btFrom_ = from; }

  private:
    // Stores the names and the title, adds the picture view and then the label.
    void install(const std::optional<std::string>& normal,
                 const std::optional<std::string>& hilight, const std::string& title,
                 std::shared_ptr<ui::ImageView> picture, std::shared_ptr<ui::Label> label);
    void showPicture(const std::optional<std::string>& name);

    std::shared_ptr<ui::ImageView> tabTitleView;
    std::shared_ptr<ui::Label> tabTitleLabel;
    std::optional<std::string> normalName;
    std::optional<std::string> hilightName;
    int btFrom_ = 0;
};

}  // namespace shell
