/*
 * Holds a constant table of settings and finds a row by its number with a linear search.
 */
#include "DataFlow/SettingType.h"

#include <array>

namespace dataflow {

namespace {

// The array size must match the number of rows: a larger size would append zeroed rows, and number
// 0 would then match one of them.
constexpr std::array<SettingTypeInfo, 12> kSettings{{
    {SettingLoginNotification, "loginNotification", SettingDefault::Text, "1"},
    {SettingLoginSMSNotification, "loginSMSNotification", SettingDefault::Text, "1"},
    {SettingPushBillNotification, "pushBillNotification", SettingDefault::Text, "1"},
    {SettingPushNotification, "pushNotification", SettingDefault::Text, "1"},
    {SettingPushNotifacationTime, "pushNotifacationTime", SettingDefault::Text, "09:00-20:00"},
    {SettingMallImageMode, "mallImageMode", SettingDefault::Text, "1"},
    {SettingSinaLoginStatus, "sinaLoginStatus", SettingDefault::Text, "0"},
    {SettingSinaLoginName, "sinaLoginName", SettingDefault::Text, ""},
    {SettingIsArrearage, "isArrearage", SettingDefault::Text, ""},
    {SettingFontSize, "FontSize", SettingDefault::Text, "16"},
    {SettingPushItems, "pushItems", SettingDefault::None, ""},
    {SettingClientList, "clientList", SettingDefault::EmptyDictionary, ""},
}};

}  // namespace

// Numbers run from -3 to 9 with 0 unused, so they cannot serve as indexes. For example, -1 matches
// the tenth row, "FontSize" with "16", while 0 matches nothing.
std::optional<SettingTypeInfo> settingTypeInfo(int number) {
    for (const auto& s : kSettings) {
        if (s.number == number) return s;
    }
    return std::nullopt;
}

}  // namespace dataflow
