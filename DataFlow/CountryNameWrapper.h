// CountryNameWrapper: one country of the roaming lists, read from the country resource
// files by `CommonClass::getFileArray`: its number, dialling code, Chinese and English
// names, picture and continent, and `seqName`, the English name without punctuation that
// the lists sort and search by.
// Thread rule: a plain value type.
#pragma once

#include <string>
#include <utility>

namespace dataflow {

class CountryNameWrapper {
  public:
    const std::string& number() const { return number_; }
    const std::string& countryCode() const { return countryCode_; }
    const std::string& localeName() const { return localeName_; }
    const std::string& localeEnglishName() const { return localeEnglishName_; }
    const std::string& imageName() const { return imageName_; }
    const std::string& continentName() const { return continentName_; }
    const std::string& seqName() const { return seqName_; }

    void setNumber(std::string v) { number_ = std::move(v); }
    void setCountryCode(std::string v) { countryCode_ = std::move(v); }
    void setLocaleName(std::string v) { localeName_ = std::move(v); }
    void setLocaleEnglishName(std::string v) { localeEnglishName_ = std::move(v); }
    void setImageName(std::string v) { imageName_ = std::move(v); }
    void setContinentName(std::string v) { continentName_ = std::move(v); }
    void setSeqName(std::string v) { seqName_ = std::move(v); }

    bool operator==(const CountryNameWrapper&) const = default;

  private:
    std::string number_;
    std::string countryCode_;
    std::string localeName_;
    std::string localeEnglishName_;
    std::string imageName_;
    std::string continentName_;
    std::string seqName_;
};

}  // namespace dataflow
