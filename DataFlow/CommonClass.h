// CommonClass: the toolbox of class-level helpers that the request service and every
// screen call: the session and saved dictionaries, user settings by number, first-run and
// new-version markers, per-number settings, device and client facts, the files and folders
// of the documents folder, the resource tables (provinces, cities, roaming countries), the
// server's code tables and small formatting helpers, the session and login questions, the
// network type, URLs, the user's last position, usage statistics and the month-end
// reminder. It is never instantiated.
// Thread rule: every helper may be called from any thread unless its comment says
// otherwise; the dictionaries, the settings store and the message store have a lock each.
// Names that come from outside input and become path components are checked to be plain
// names; a refused name reads as absent (nullopt / false).
#pragma once

#include "DataFlow/BossTable.h"
#include "DataFlow/CountryNameWrapper.h"
#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "DataFlow/SavedDictionary.h"
#include "DataFlow/SessionDictionary.h"
#include "DataFlow/SettingType.h"
#include "DataFlow/TollIndexSlot.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Color;
class Font;
class Image;
struct Rect;
struct Size;
enum class InterfaceOrientation : int;
class ViewController;
}  // namespace ui

namespace dataflow {

class CommonClass {
  public:
    CommonClass() = delete;

    // ---- Dictionaries ----------------------------------------------------------------
    static SavedDictionary& getCommonDict();
    static SessionDictionary& getLocCommonDict();
    // Sets `key` when value and key are given, then writes the whole saved dictionary in
    // every case (a nil value still rewrites the file).
    static void setKeyWords(core::Value value, std::string_view key);
    // Empties the saved dictionary and writes the empty file.
    static void clearKeyWords();
    // Writes a copy of the saved dictionary to `path`.
    static bool writeFiles(const std::filesystem::path& path);
    // Appends `content` (UTF-8) to Documents/<fileName>, creating the file when missing.
    static bool writeContentToFile(std::string_view fileName, std::string_view content);

    // ---- Settings --------------------------------------------------------------------
    // The stored value of the setting, or its default; nil for an unknown number.
    static core::Value settingsForType(int type);
    // Stores `value` under the setting's key (nil removes it) and synchronises the store;
    // an unknown number only synchronises.
    static void settingValued(core::Value value, int type);
    static bool isROZavuImageDownload();
    static bool isFirstRun();
    // YES at the first launch of a client version (statistics type "3"), NO after (type "4").
    static bool isNewGuide();
    // The per-number settings of the saved "MobileNo", with their defaults written at first.
    static core::Dictionary sysSetRead();
    static bool sysSetWrite(const core::Dictionary& values);

    // ---- Device and client facts -----------------------------------------------------
    // 16 hexadecimal characters made once and kept under "F000". A new one reaches the disk
    // before a request sends it (`core::DeviceInfo::storeNewIdentifiers`).
    static std::string getIMEI();
    static std::string getSimIMSI();
    static std::string doDevicePlatform();
    static std::string getAppVersion();
    static std::string getAppBuildVersion();
    // "en0"'s hardware address "AA:BB:CC:DD:EE:FF"; nil when it cannot be read.
    static std::optional<std::string> macaddress();

    // ---- Files and folders -----------------------------------------------------------
    // Documents/"cusionFile"/<name> (the folder for nil), the folder created when missing.
    static std::optional<std::filesystem::path> getCusionFilePath(
        std::optional<std::string_view> name = std::nullopt);
    static std::optional<std::filesystem::path> getCommonDestFilePath(std::string_view name);
    // Documents/<name>, created when missing.
    static std::optional<std::filesystem::path> setDirPath(std::string_view name);
    // Documents/<saved "MobileNo">/<name>, the folder created when missing.
    static std::optional<std::filesystem::path> getDocFilePath(std::string_view name);
    static std::optional<std::filesystem::path> getResFilePath(std::string_view name);
    // Kind 2 looks in Documents/"cusionFile", any other kind in Documents; kind 0 counts
    // folders and files alike, every other kind files only.
    static bool isExistFile(int kind, std::string_view name);
    // Total bytes of the files under `folder`, recursively.
    static std::int32_t fileSizeForDir(const std::filesystem::path& folder);
    // Deletes the item at `path`; an empty path is refused (false).
    static bool deleteFileAtFirstPath(const std::filesystem::path& path);
    static bool saveCusionImages(const core::Bytes& data, std::string_view name);
    // The cached picture of `url` when it is on disk.
    static std::optional<std::filesystem::path> getCusionURL(std::string_view url);

    // ---- Resource tables -------------------------------------------------------------
    // "wlanCode.plist" when `wlan`, else "citycode.plist"; an empty array when unreadable.
    static core::Array getProvinceCityData(bool wlan);
    static int getProvinceCount(std::string_view code, int index);
    static std::string getNewCode(std::string_view cityCode, std::string_view provinceCode);
    static std::optional<std::string> getIDFromName(std::string_view provinceName);
    static std::optional<std::string> getNameFromID(std::string_view provinceId);
    // The names (field 2) of every line of "provinceID.txt", in file order.
    static std::vector<std::string> getProvinceNames();
    static std::vector<CountryNameWrapper> getFileArray(std::string_view resourceName);

    // ---- Code tables and formatting --------------------------------------------------
    static std::string getBossString(int table, std::string_view code);
    static std::string getGridString(int gridCode);
    static std::optional<std::string> getShareInfoCode(int businessCode);
    static bool isMobileNumber(std::string_view text);
    static int getLastMonth(int month, int n);
    static int theDaysInYear(int year, int month);
    static std::string md5(std::string_view text);
    static std::optional<std::string> stringFromMD5(std::optional<std::string_view> text);
    static std::string theStringConversion(std::string_view text);

    // Fixed text colours 1-8 (pure red for any other number) and fonts 1-8 (system font of
    // 15 points for any other number). Callers include "platform/ui/Color.h" / "Font.h".
    static ui::Color changeTextColor(int number);
    static ui::Font changeTextSize(int number);
    // Copies `text` with a terminating NUL into `size` bytes at `place`, cut at a UTF-8
    // character boundary when too long; the place always ends with a NUL. Nil copies nothing.
    static void copyString(char* place, std::optional<std::string_view> text, std::size_t size);

    static bool gridEnable(int gridCode);
    static bool getIsNeedLogin(int gridCode);
    static bool getCodeIsSpecial(int gridCode);
    static bool isInMore(int gridCode);
    static void setGridDefault();

    // ---- Pictures (callers include "platform/ui/Image.h") ---------------------------
    // The picture turned upright for `orientation`: upside down a half turn, the two
    // landscape orientations a quarter turn each way; any other orientation an unchanged
    // copy. Nil for a nil picture.
    static std::shared_ptr<const ui::Image> rotateImage(
        const std::shared_ptr<const ui::Image>& image, ui::InterfaceOrientation orientation);
    static std::shared_ptr<const ui::Image> scaleToSize(
        const std::shared_ptr<const ui::Image>& image, const ui::Size& size);
    // The part of the picture inside `frame` (in its pixels); nil when nothing is left.
    static std::shared_ptr<const ui::Image> getSubImage(
        const std::shared_ptr<const ui::Image>& image, const ui::Rect& frame);
    // Cuts `area` out of the picture and writes it as PNG to Documents/<fileName>.
    static bool seprateBigPic(const std::shared_ptr<const ui::Image>& image, const ui::Rect& area,
                              std::string_view fileName);
    // No conversion is made: always nil.
    static std::shared_ptr<const ui::Image> grayImage(
        const std::shared_ptr<const ui::Image>& image);

    // ---- Session and login -----------------------------------------------------------
    // The logged-in number (the application delegate keeps it here); nil or shorter than two
    // characters means guest.
    static void setLogOnNumber(std::optional<std::string> number);
    static std::optional<std::string> logOnNumber();
    // The logged-in number when a user is logged in, else nullopt: one consistent read, for
    // callers that ask "guest?" and "which number?" together while a logout may run.
    static std::optional<std::string> signedInNumber();
    static bool isGuest();
    static std::string getUserState();
    static std::string getMainMobileNumber();
    // The remembered service password of the main number ("" when none or unreadable).
    static std::string getMainMobileNumberPswd();
    // The stored form of a service password for "F001-3" (sealed with the installation key),
    // and back; a stored form that does not open (another installation's, damaged) gives "".
    static std::string storedPasswordForm(std::string_view password);
    static std::string passwordFromStoredForm(std::string_view stored);
    static bool isAutoLogin();
    // "Token" for a guest; else the session token of the interface library ("" on failure).
    static std::string getToken();

    // ---- Network, URLs, position ------------------------------------------------------
    // "0" not reachable, "2" Wi-Fi, "1" mobile network.
    static std::optional<std::string> getNetType();
    static bool connectedToNetWork();
    static bool isExistenceNetwork();
    // Trims blanks and tabs and opens the URL in the system; false when nothing was opened.
    static bool openMyURL(std::string_view text);

    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
        bool operator==(const Coordinate&) const = default;
    };
    static void myLocationSet(double latitude, double longitude);
    static Coordinate myLocationing();
    // Metres between two points on the earth's surface.
    static double getDistancefrom(Coordinate from, Coordinate to);

    // Drops the reference `owner` holds, when it holds one.
    template <class T>
    static void releaseEffect(std::shared_ptr<T>& owner) {
        if (owner) owner.reset();
    }

    // ---- Shell services: busy indicator, toast, sharing entry, login from the mall,
    // re-layout. The application shell installs the hooks that reach its root controller,
    // side panel and delegate (this layer does not include the shell); without them these
    // helpers do nothing. Main thread only.
    struct ShellHooks {
        // The root controller's loading frame (`showWithLable:`, `closeLoadingEndFrame`).
        std::function<void(const std::string& text)> showLoadingFrame;
        std::function<void()> closeLoadingFrame;
        // The root controller's stored orientation; `willAnimateRotation…` on it.
        std::function<ui::InterfaceOrientation()> rootOrientation;
        std::function<void(ui::InterfaceOrientation)> rotateRoot;
        // The delegate's share panel opener (`goShareAppView:`).
        std::function<void(int businessCode)> goShareAppView;
        // The side panel: the section to reopen after a login, and its login opener.
        std::function<void(int section)> setLoginGridCount;
        std::function<void(int value)> goLoginView;
    };
    static void setShellHooks(ShellHooks hooks);
    // The screenshot of the key window for sharing; installed by the running client, which
    // links the renderer. Null when none is installed or nothing could be drawn.
    static void setScreenshotHook(std::function<std::shared_ptr<const ui::Image>()> hook);

    // Shows the application-wide busy frame with "加载中..."; `disappearLoading` removes it.
    static void showLoading();
    static void disappearLoading();
    // A toast: `text` on black at 60 % opacity over the key window, faded in, hidden with a
    // fade 1.5 s later and then removed.
    static void presentAlert(const std::string& text);
    static constexpr double kToastSeconds = 1.5;

    // Sharing entry. The screenshot is kept here ("shareImg"): the dictionaries cannot hold
    // a picture. Unless the session "shareType" is "more", a new screenshot replaces it;
    // the window draws upright in every orientation, so it is not turned.
    static void goShareView(int businessCode);
    static void goShareViewDefault(int businessCode);
    static void shareMsg(const std::string& text, const std::shared_ptr<const ui::Image>& image);
    static std::shared_ptr<const ui::Image> shareImg();
    // The default share text with the client's page on the configured web host.
    static std::string defaultShareText();
    // The address of the client's download page on the configured web host
    // (`core::Config::kShareWebHost`).
    static std::string clientDownloadPage();

    // A login asked for by a points-mall screen: nothing when a user is signed in with the
    // service password ("loginType" "1"); otherwise "loginType" = "2", the screen is kept
    // weakly (`jfRemainView`), the side panel records section 5 and opens the login page.
    static void loginProgressFromJF(const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<ui::ViewController> jfRemainView();

    // Re-layout: the screen's layout table and its `willAnimateRotation…` for its current
    // orientation (duration 0); the root controller's with `orientation`.
    static void loadDirectionView(ui::ViewController& screen);
    static void updateRootDirection(ui::InterfaceOrientation orientation);
    // ---- Request road ----------------------------------------------------------------
    // The screen's callback: runs on the main thread with the request's result (null for a
    // business code that no operation answers) while the request's worker waits for it.
    using RequestCallback = std::function<void(std::shared_ptr<DataStruct>)>;
    // Sends the business request `code`: packs its request record from the session, the
    // settings and the named properties of `screen` (may be null), runs it on a worker thread
    // of its own after a pause of 0.3 s, and calls `callback` (may be empty) on the main
    // thread with the converted answer. The request keeps `screen` alive until its callback
    // has returned. A request cancelled by "cancel_notification" (or, for 97 and 98,
    // "cancel_notification_97" / "_98") delivers nothing; code 57 is answered inside the
    // request service and code 69 never calls back. Afterwards, when `screen` answers
    // "busCode_", it is set to `code` as given (1 stays 1 when the client start is sent as
    // 5401). Returns at once; may be called from any thread.
    static void dataRequest(int code, std::shared_ptr<NamedProperties> screen,
                            RequestCallback callback);
    // The same with a member function of the screen as the callback.
    template <class Screen>
    static void dataRequest(int code, const std::shared_ptr<Screen>& screen,
                            void (Screen::*callback)(std::shared_ptr<DataStruct>)) {
        RequestCallback bound;
        if (screen && callback) {
            // The request holds the screen, so the raw pointer stays valid for the callback.
            bound = [target = screen.get(), callback](std::shared_ptr<DataStruct> data) {
                (target->*callback)(std::move(data));
            };
        }
        dataRequest(code, std::shared_ptr<NamedProperties>(screen), std::move(bound));
    }

    // ---- Usage statistics and the month-end reminder --------------------------------
    static int ActionID(int businessCode);
    static void tollUserAction(int actionId, const std::string& start, const std::string& end,
                               bool success);
    static void setTollIndex(int slot, std::optional<std::string> content);
    static std::string getCurrentTollTime();
    static std::string getCurrentTime();
    static std::string getExportStr();
    static void pushBillInfo();
    static void cancelBillInfo();
    static int leavingUnreadMessage(int mode);
};

}  // namespace dataflow
