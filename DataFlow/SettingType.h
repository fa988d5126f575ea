// SettingType: the numbers that name the user settings kept in the per-user settings store,
// with each setting's key and the value read when it was never stored.
// Thread rule: constants only; usable from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace dataflow {

enum SettingType : int {
    SettingLoginNotification = 1,     // "loginNotification", default "1"
    SettingLoginSMSNotification = 2,  // "loginSMSNotification", default "1"
    SettingPushBillNotification = 3,  // "pushBillNotification", default "1" (month-end reminder)
    SettingPushNotification = 4,      // "pushNotification", default "1"
    SettingPushNotifacationTime = 5,  // "pushNotifacationTime", default "09:00-20:00"
    SettingMallImageMode = 6,         // "mallImageMode", default "1"
    SettingSinaLoginStatus = 7,       // "sinaLoginStatus", default "0"
    SettingSinaLoginName = 8,         // "sinaLoginName", default ""
    SettingIsArrearage = 9,           // "isArrearage", default ""
    SettingFontSize = -1,             // "FontSize", default "16"
    SettingPushItems = -2,            // "pushItems", no default
    SettingClientList = -3,           // "clientList", default a new empty dictionary
};

// What reads back for an unset setting.
enum class SettingDefault { Text, None, EmptyDictionary };

struct SettingTypeInfo {
    int number;
    std::string_view key;
    SettingDefault kind;
    std::string_view text;  // the default when `kind` is Text
};

// The entry of `number`; nullopt for a number that names no setting.
std::optional<SettingTypeInfo> settingTypeInfo(int number);

}  // namespace dataflow
