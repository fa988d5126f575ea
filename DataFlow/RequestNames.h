// RequestNames: the names under which the request builder asks the calling screen for its
// properties (NamedProperties::valueForKey), spelled once for both sides: the packers of
// DataFlow ask by these constants and the screens answer by them, so a name cannot differ
// between the two. A screen answers the names of the codes it sends; a name it does not
// answer reads as null (the field stays empty).
// Thread rule: constants; usable anywhere.
#pragma once

#include <string_view>

namespace dataflow::names {

inline constexpr std::string_view CityCode = "CityCode";
inline constexpr std::string_view Page = "Page";
inline constexpr std::string_view ProvCode = "ProvCode";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view _codestring = "_codestring";
inline constexpr std::string_view activityId = "activityId";
inline constexpr std::string_view busCode_ = "busCode_";
inline constexpr std::string_view bussCode = "bussCode";
inline constexpr std::string_view bussinessDirCode_ = "bussinessDirCode_";
inline constexpr std::string_view cardPwdTextField_ = "cardPwdTextField_";
inline constexpr std::string_view cityCode_ = "cityCode_";
inline constexpr std::string_view codeValue = "codeValue";
inline constexpr std::string_view commonFlag_ = "commonFlag_";
inline constexpr std::string_view countPerPage = "countPerPage";
inline constexpr std::string_view currPage_ = "currPage_";
inline constexpr std::string_view cusionFlag_ = "cusionFlag_";
inline constexpr std::string_view flag = "flag";
inline constexpr std::string_view friendTel = "friendTel";
inline constexpr std::string_view getSelectMonth = "getSelectMonth";
inline constexpr std::string_view inputFild = "inputFild";
inline constexpr std::string_view isSingleSearch = "isSingleSearch";
inline constexpr std::string_view keyField = "keyField";
inline constexpr std::string_view keyStr = "keyStr";
inline constexpr std::string_view listarray = "listarray";
inline constexpr std::string_view littview = "littview";
inline constexpr std::string_view mobailNumber_ = "mobailNumber_";
inline constexpr std::string_view numTextField = "numTextField";
inline constexpr std::string_view oldPwdField = "oldPwdField";
inline constexpr std::string_view pageCount_ = "pageCount_";
inline constexpr std::string_view passWord = "passWord";
inline constexpr std::string_view phoneNumTextField_ = "phoneNumTextField_";
inline constexpr std::string_view pictureArray = "pictureArray";
inline constexpr std::string_view prizeId = "prizeId";
inline constexpr std::string_view productId = "productId";
inline constexpr std::string_view provinceCode_ = "provinceCode_";
inline constexpr std::string_view provinceID = "provinceID";
inline constexpr std::string_view queryText = "queryText";
inline constexpr std::string_view requestPage = "requestPage";
inline constexpr std::string_view requestPage_ = "requestPage_";
inline constexpr std::string_view searchCode_ = "searchCode_";
inline constexpr std::string_view searchPage = "searchPage";
inline constexpr std::string_view searchType_ = "searchType_";
inline constexpr std::string_view secondArray_ = "secondArray_";
inline constexpr std::string_view selectCityCode = "selectCityCode";
inline constexpr std::string_view selectCount_ = "selectCount_";
inline constexpr std::string_view selectProvinceCode = "selectProvinceCode";
inline constexpr std::string_view selecteRate = "selecteRate";
inline constexpr std::string_view selectedType = "selectedType";
inline constexpr std::string_view serviceInfo_ = "serviceInfo_";
inline constexpr std::string_view singleDetailAnnotation = "singleDetailAnnotation";
inline constexpr std::string_view textNewPswd_ = "textNewPswd_";
inline constexpr std::string_view userNumbers = "userNumbers";
inline constexpr std::string_view userPwd = "userPwd";

}  // namespace dataflow::names
