// Package usage (2801) with its category totals, data usage (68) and recommendations (203):
// the readers that walk nested answers, and their operations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/direct/iface_direct_flow.h"
#include "interface/iface_envelope.h"

namespace iface_direct {
namespace {

constexpr Field kPhoneCityProvince[] = {IFACE_HEADER_FIELD(HeaderOnly, "TEL_NO", phoneNumber),
                                        IFACE_HEADER_FIELD(HeaderOnly, "LOC_CITY", city),
                                        IFACE_HEADER_FIELD(HeaderOnly, "LOC_PROVINCE", province)};

// The four amounts of a ResourcesLeftInfo, as UsageDetail and DataUsageItem name them.
template <class T>
constexpr Field kAmounts[] = {IFACE_FIELD(T, MealFreeResources), IFACE_FIELD(T, UsageAmount),
                              IFACE_FIELD(T, SuRplus), IFACE_FIELD(T, Unit)};

// One level of a nested answer: a missing name field counts 1 unless a child fails, whose result
// then decides; the first failing child ends the level.
template <class ReadChild>
int readLevel(IXML_Node* element, const char* childName, int nameMissing, ReadChild readChild) {
    for (IXML_Node* child = childElement(element, childName); child;
         child = nextSiblingElement(child, childName)) {
        int result = readChild(child);
        if (result != 0) return result;
    }
    return nameMissing;
}

int readNamed(IXML_Node* element, const char* name, char* field, std::size_t width) {
    const Field f{name, 0, width};
    return readFields(element, std::span(&f, 1), field);
}

// ---- 2801 ----

struct SecResource {
    UsageDetail detail{};  // SecResourcesName and the four amounts; MealName added later
};
struct Resource {
    char ResourcesCode[8] = {};
    std::vector<SecResource> items;
};
struct Meal {
    char MealName[257] = {};
    std::vector<Resource> resources;
};

int readMeal(IXML_Node* element, Meal& meal) {
    int missing = readNamed(element, "MealName", meal.MealName, sizeof meal.MealName);
    return readLevel(element, "ResourcesInfo", missing, [&](IXML_Node* resourceElement) {
        Resource& resource = meal.resources.emplace_back();
        int code = readNamed(resourceElement, "ResourcesCode", resource.ResourcesCode,
                             sizeof resource.ResourcesCode);
        return readLevel(resourceElement, "SecResourcesInfo", code, [&](IXML_Node* itemElement) {
            UsageDetail& detail = resource.items.emplace_back().detail;
            int name = readNamed(itemElement, "SecResourcesName", detail.SecResourcesName,
                                 sizeof detail.SecResourcesName);
            return readLevel(itemElement, "ResourcesLeftInfo", name, [&](IXML_Node* left) {
                return readFields(left, kAmounts<UsageDetail>, &detail);
            });
        });
    });
}

// The running sums of one category.
struct Category {
    UsageCategory** slot;
    const char* code;
    const char* unit;
    bool fractions;
    bool marked = false;
    unsigned long long whole[3] = {};
    double fraction[3] = {};
};

unsigned long long leadingDigits(const char* text) {
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
    return value;
}

bool openCategory(Category& category) {
    if (*category.slot) return true;
    auto* made = static_cast<UsageCategory*>(std::calloc(1, sizeof(UsageCategory)));
    if (!made) return false;
    made->totals = static_cast<UsageTotals*>(std::calloc(1, sizeof(UsageTotals)));
    if (!made->totals) {
        std::free(made);
        return false;
    }
    std::snprintf(made->code, sizeof made->code, "%s", category.code);
    *category.slot = made;
    return true;
}

bool addDetail(Category& category, const char* mealName, const UsageDetail& source) {
    if (!openCategory(category)) return false;
    UsageDetail* detail = appendItem(&(*category.slot)->totals->details);
    if (!detail) return false;
    *detail = source;
    detail->next = nullptr;
    std::memcpy(detail->MealName, mealName, sizeof detail->MealName);
    if (source.MealFreeResources[0] == 'N') {
        category.marked = true;
        return true;
    }
    const char* amounts[3] = {source.MealFreeResources, source.UsageAmount, source.SuRplus};
    for (int i = 0; i < 3; ++i) {
        if (category.fractions)
            category.fraction[i] += std::strtod(amounts[i], nullptr);
        else
            category.whole[i] += leadingDigits(amounts[i]);
    }
    return true;
}

void writeTotals(const Category& category) {
    if (!*category.slot) return;
    UsageTotals* totals = (*category.slot)->totals;
    char* places[3] = {totals->free, totals->used, totals->left};
    for (int i = 0; i < 3; ++i) {
        if (category.marked)
            std::snprintf(places[i], sizeof totals->free, "N");
        else if (category.fractions)
            std::snprintf(places[i], sizeof totals->free, "%.2f", category.fraction[i]);
        else
            std::snprintf(places[i], sizeof totals->free, "%llu", category.whole[i]);
    }
    std::snprintf(totals->unit, sizeof totals->unit, "%s", category.unit);
}

void releaseCategory(UsageCategory*& category) {
    if (!category) return;
    if (category->totals) {
        freeItems(category->totals->details);
        std::free(category->totals);
    }
    std::free(category);
    category = nullptr;
}

// Sorts the details of the meals into the categories of body; 1 on an unknown resource code or
// WLAN unit.
int sumCategories(const std::vector<Meal>& meals, PackageUsageAnswer& body) {
    Category voice{&body.voice, "01", "01", false}, sms{&body.SMS, "02", "02", false},
        mms{&body.MMS, "03", "02", false}, data{&body.data, "04", "99", true},
        wlanTime{&body.wlanByTime, "05", "01", false}, wlanVolume{&body.wlanByVolume, "05", "99", true};
    Category* byCode[] = {&voice, &sms, &mms, &data};
    for (const Meal& meal : meals) {
        for (const Resource& resource : meal.resources) {
            Category* category = nullptr;
            bool wlan = std::strcmp(resource.ResourcesCode, "05") == 0;
            for (Category* candidate : byCode)
                if (std::strcmp(resource.ResourcesCode, candidate->code) == 0) category = candidate;
            if (!category && !wlan) return 1;
            if (category && !openCategory(*category)) return 0;
            for (const SecResource& item : resource.items) {
                Category* target = category;
                if (wlan) {
                    if (std::strcmp(item.detail.Unit, "99") == 0)
                        target = &wlanVolume;
                    else if (std::strcmp(item.detail.Unit, "01") == 0)
                        target = &wlanTime;
                    else
                        return 1;
                }
                if (!addDetail(*target, meal.MealName, item.detail)) return 0;
            }
        }
    }
    for (Category* category : {&voice, &sms, &mms, &data, &wlanTime, &wlanVolume})
        writeTotals(*category);
    return 0;
}

int readPackageUsage(const char* text, std::size_t length, void* image) {
    ParsedAnswer parsed(text, length, "QryInfoRsp");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    PackageUsageAnswer body{};
    if (readNamed(parsed.root, "OprTime", body.OprTime, sizeof body.OprTime) != 0) return 1;
    std::vector<Meal> meals;
    for (IXML_Node* element = childElement(parsed.root, "MealInfoIn"); element;
         element = nextSiblingElement(element, "MealInfoIn")) {
        int result = readMeal(element, meals.emplace_back());
        if (result != 0) return result;
    }
    int result = sumCategories(meals, body);
    if (result != 0) {
        iface_release_package_usage(&body);
        return result;
    }
    auto* answer = static_cast<PackageUsageAnswer*>(image);
    std::memcpy(answer->OprTime, body.OprTime, sizeof body.OprTime);
    for (auto member : {&PackageUsageAnswer::voice, &PackageUsageAnswer::SMS,
                        &PackageUsageAnswer::MMS, &PackageUsageAnswer::data,
                        &PackageUsageAnswer::wlanByTime, &PackageUsageAnswer::wlanByVolume})
        answer->*member = body.*member;
    return 0;
}

// ---- 68 ----

int readDataUsageItem(IXML_Node* element, DataUsageItem& item) {
    int missing = readNamed(element, "MealName", item.MealName, sizeof item.MealName);
    // Each ResourcesInfo writes over what an earlier one wrote; only its first SecResourcesInfo
    // counts.
    return readLevel(element, "ResourcesInfo", missing, [&](IXML_Node* resource) {
        int code = readNamed(resource, "ResourcesCode", item.ResourcesCode, sizeof item.ResourcesCode);
        IXML_Node* sec = childElement(resource, "SecResourcesInfo");
        if (!sec) return code;
        int name = readNamed(sec, "SecResourcesName", item.SecResourcesName,
                             sizeof item.SecResourcesName);
        int secResult = readLevel(sec, "ResourcesLeftInfo", name, [&](IXML_Node* left) {
            return readFields(left, kAmounts<DataUsageItem>, &item);
        });
        return secResult != 0 ? secResult : code;
    });
}

int readDataUsage(const char* text, std::size_t length, void* image) {
    ParsedAnswer parsed(text, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    auto* answer = static_cast<DataUsageAnswer*>(image);
    if (readNamed(parsed.root, "Extd", answer->Extd, sizeof answer->Extd) != 0) return 1;
    IXML_Node* list = childElement(parsed.root, "DTL_LIST");
    for (IXML_Node* element = childElement(list, "MealInfoIn"); element;
         element = nextSiblingElement(element, "MealInfoIn")) {
        DataUsageItem* item = appendItem(&answer->DTL_LIST);
        if (!item) return 0;
        int result = readDataUsageItem(element, *item);
        if (result != 0) return result;
    }
    return 0;
}

void releaseDataUsage(void* record) {
    freeItems(static_cast<DataUsageAnswer*>(record)->DTL_LIST);
}

// ---- 203 ----

#define RECOMMENDATION_FIELDS(T)                                                              \
    IFACE_FIELD(T, PDCT_ID), IFACE_FIELD(T, PDCT_NAME), IFACE_FIELD(T, PDCT_TAG),             \
        IFACE_FIELD(T, PDCT_TYPE), IFACE_FIELD(T, PDCT_IMG_URL), IFACE_FIELD(T, PDCT_SECNM)
constexpr Field kRecommendation[] = {RECOMMENDATION_FIELDS(RecommendationItem),
                                     IFACE_FIELD(RecommendationItem, GUID_FLG)};
constexpr Field kRecommendationDetail[] = {RECOMMENDATION_FIELDS(RecommendationDetailItem)};
constexpr ListSpec kRecommendationList{
    "INFO_LIST", "ITEM", offsetof(RecommendationsAnswer, INFO_LIST), sizeof(RecommendationItem),
    offsetof(RecommendationItem, next), kRecommendation};
constexpr ListSpec kRecommendationDetailList{
    "SINFO_LIST", "ITEM", offsetof(RecommendationsAnswer, SINFO_LIST),
    sizeof(RecommendationDetailItem), offsetof(RecommendationDetailItem, next),
    kRecommendationDetail};
constexpr Field kContent[] = {
    IFACE_FIELD(RecommendationContent, PDCT_ID), IFACE_FIELD(RecommendationContent, PDCT_CONTENT),
    IFACE_FIELD(RecommendationContent, PDCT_IMGNAME),
    IFACE_FIELD(RecommendationContent, EFFCT_MODE), IFACE_FIELD(RecommendationContent, PRICE_INFO)};
constexpr Field kRecommendationsHead[] = {IFACE_FIELD(RecommendationsAnswer, TOTAL_PDCT),
                                          IFACE_FIELD(RecommendationsAnswer, STOTAL_PDCT)};

bool named(IXML_Node* node, const char* name) {
    const char* nodeName = ixmlNode_getNodeName(node);
    return ixmlNode_getNodeType(node) == eELEMENT_NODE && nodeName &&
           std::strcmp(nodeName, name) == 0;
}

// Every INFO_LIST, SINFO_LIST and PDCT_INFO of ROOT in document order; the result is that of
// the last item or content read, and an incomplete content ends the walk.
int readRecommendations(const char* text, std::size_t length, void* image) {
    ParsedAnswer parsed(text, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    auto* answer = static_cast<RecommendationsAnswer*>(image);
    int result = readFields(parsed.root, kRecommendationsHead, answer);
    if (result != 0) return result;
    for (IXML_Node* node = ixmlNode_getFirstChild(parsed.root); node;
         node = ixmlNode_getNextSibling(node)) {
        if (named(node, "INFO_LIST") && childElement(node, "ITEM")) {
            result = readItems(node, kRecommendationList, answer);
        } else if (named(node, "SINFO_LIST") && childElement(node, "ITEM")) {
            result = readItems(node, kRecommendationDetailList, answer);
        } else if (named(node, "PDCT_INFO")) {
            result = readFields(node, kContent, &answer->PDCT_INFO);
            if (result != 0) break;
        }
    }
    return result;
}

void releaseRecommendations(void* record) {
    auto* answer = static_cast<RecommendationsAnswer*>(record);
    freeItems(answer->INFO_LIST);
    freeItems(answer->SINFO_LIST);
}

constexpr Field kRecommendationsRequest[] = {IFACE_FIELD(RecommendationsRequest, LOC_CITY),
                                             IFACE_FIELD(RecommendationsRequest, LOC_PROVINCE),
                                             IFACE_FIELD(RecommendationsRequest, GUID_FLAG)};

int buildPhoneCityProvince(const void* request, char** text, char* code) {
    return buildRequest(request, kPhoneCityProvince, text, code);
}
int buildRecommendations(const void* request, char** text, char* code) {
    return buildRequest(request, kRecommendationsRequest, text, code);
}

constexpr DirectOp kDataUsageOp{sizeof(DataUsageAnswer), buildPhoneCityProvince, readDataUsage,
                                releaseDataUsage};
constexpr DirectOp kRecommendationsOp{sizeof(RecommendationsAnswer), buildRecommendations,
                                      readRecommendations, releaseRecommendations};

}  // namespace
}  // namespace iface_direct

using namespace iface_direct;

extern "C" {

int iface_build_package_usage_request(const void* request, char** requestText, char* codeText) {
    return buildPhoneCityProvince(request, requestText, codeText);
}

int iface_read_package_usage_answer(const char* answerText, std::size_t length,
                                    void* answerImage) {
    if (!answerImage) return kStatusArgumentMissing;
    return readPackageUsage(answerText, length, answerImage);
}

void iface_release_package_usage(PackageUsageAnswer* answer) {
    if (!answer) return;
    for (UsageCategory** category : {&answer->voice, &answer->SMS, &answer->MMS, &answer->data,
                                     &answer->wlanByTime, &answer->wlanByVolume})
        releaseCategory(*category);
}

void iface_query_data_usage(const RequestHeader* request, DataUsageAnswer** answer) {
    runDirect(request, reinterpret_cast<void**>(answer), kDataUsageOp);
}
void iface_query_data_usage_free(DataUsageAnswer* answer) {
    freeDirect(answer, kDataUsageOp);
}

void iface_query_recommendations(const RecommendationsRequest* request,
                                 RecommendationsAnswer** answer) {
    runDirect(request, reinterpret_cast<void**>(answer), kRecommendationsOp);
}
void iface_query_recommendations_free(RecommendationsAnswer* answer) {
    freeDirect(answer, kRecommendationsOp);
}

}  // extern "C"
