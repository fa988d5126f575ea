// Package usage (2801) with its category totals, data usage (68) and recommendations (203):
// the readers that walk nested answers, and their operations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_envelope.h"
#include "interface/iface_operation.h"
#include "platform/core/Numbers.h"

namespace iface_direct {
namespace {

// These three come from the request header alone, so a request without any fields of its own can
// be built from them.
constexpr IfaceRequestField kPhoneCityProvinceFields[] = {
    IFACE_SEND_HEADER(HeaderOnly, "TEL_NO", phoneNumber),
    IFACE_SEND_HEADER(HeaderOnly, "LOC_CITY", city),
    IFACE_SEND_HEADER(HeaderOnly, "LOC_PROVINCE", province)};
// Shared by the package usage entry point and the data usage operation, so a change to the field
// list alters both requests.
constexpr IfaceRequestLayout kPhoneCityProvince = requestLayout(kPhoneCityProvinceFields);

// The four amounts of a ResourcesLeftInfo, as UsageDetail and DataUsageItem name them.
template <class T>
constexpr IfaceFieldSpec kAmountFields[] = {DIRECT_FIELD(T, MealFreeResources),
                                            DIRECT_FIELD(T, UsageAmount), DIRECT_FIELD(T, SuRplus),
                                            DIRECT_FIELD(T, Unit)};
// Size and fields both depend on T, so the same four names are read into two record types that may
// place them differently.
template <class T>
constexpr IfaceRecordLayout kAmounts = fieldsLayout(sizeof(T), kAmountFields<T>);

// One level of a nested answer: a missing name field counts 1 unless a child fails, whose result
// then decides; the first failing child ends the level.
template <class ReadChild>
int readLevel(IXML_Node* element, const char* childName, int nameMissing, ReadChild readChild) {
    // Children are read even when the name was missing, so the record gets filled before the 1 is
    // returned. Without any matching child, nameMissing is the result as it stands.
    for (IXML_Node* child = childElement(element, childName); child;
         child = nextSiblingElement(child, childName)) {
        int result = readChild(child);
        if (result != 0) return result;
    }
    return nameMissing;
}

// Reads a single child by handing readField a one-field spec with offset 0, so field itself acts
// as the record. The width has to be that of the whole array, and the cast is needed because
// braces refuse a narrowing conversion. Callers use the result as the nameMissing of readLevel.
int readNamed(IXML_Node* element, const char* name, char* field, std::size_t width) {
    return readField(element, IfaceFieldSpec{name, 0, static_cast<std::uint32_t>(width), false},
                     field);
}

// ---- 2801 ----

struct SecResource {
    UsageDetail detail{};  // SecResourcesName and the four amounts; MealName added later
};
struct Resource {
    char ResourcesCode[8] = {};
    std::vector<SecResource> items;
};
// Working copy of one MealInfoIn. The vectors hold it until the whole answer has been read, so an
// error in a later meal leaves no linked details behind.
struct Meal {
    char MealName[257] = {};
    std::vector<Resource> resources;
};

// Each lambda adds one record for its element, reads the name, and passes that result down as the
// nameMissing of its own level. A failure at the innermost level therefore travels up unchanged
// and ends the meal.
int readMeal(IXML_Node* element, Meal& meal) {
    int missing = readNamed(element, "MealName", meal.MealName, sizeof meal.MealName);
    return readLevel(element, "ResourcesInfo", missing, [&](IXML_Node* resourceElement) {
        // The reference stays valid because meal.resources grows only when the next ResourcesInfo
        // starts, after this one has been read completely.
        Resource& resource = meal.resources.emplace_back();
        int code = readNamed(resourceElement, "ResourcesCode", resource.ResourcesCode,
                             sizeof resource.ResourcesCode);
        return readLevel(resourceElement, "SecResourcesInfo", code, [&](IXML_Node* itemElement) {
            // One detail per SecResourcesInfo: if it holds several ResourcesLeftInfo, they are all
            // read into this same record.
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
    // Points at the member of the answer that receives the category. It stays null there until
    // openCategory succeeds.
    UsageCategory** slot;
    // Both WLAN categories carry "05", so the code alone cannot tell them apart.
    const char* code;
    // Written into the totals as the unit of the category; addDetail does not compare it with the
    // unit of a detail.
    const char* unit;
    // Chooses which of the two sum arrays is used; the other one stays zero.
    bool fractions;
    // Set by a single detail whose free amount starts with 'N' and not cleared again; all three
    // totals then read "N".
    bool marked = false;
    // Order is free, used, left, in both arrays. addDetail and writeTotals rely on the same order.
    unsigned long long whole[3] = {};
    double fraction[3] = {};
};

// Stops at the first character that is not a digit: "120.5" gives 120, while "" and "-5" give 0.
unsigned long long leadingDigits(const char* text) {
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<unsigned>(*text - '0');
    return value;
}

// The slot is set only after both allocations have succeeded, so an open category has its totals.
// Calling it again for an open category changes nothing.
bool openCategory(Category& category) {
    if (*category.slot) return true;
    // Zeroed memory gives an empty detail list and empty strings; releaseCategories returns it
    // with std::free.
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
    // The assignment above also copied the link of the source, and the new node has to end the
    // list.
    detail->next = nullptr;
    // Copies the full width of the array and not just up to the terminator, so mealName must point
    // to a buffer at least that large.
    std::memcpy(detail->MealName, mealName, sizeof detail->MealName);
    // The detail remains in the list, but its amounts are left out of the sums.
    if (source.MealFreeResources[0] == 'N') {
        category.marked = true;
        return true;
    }
    const char* amounts[3] = {source.MealFreeResources, source.UsageAmount, source.SuRplus};
    for (int i = 0; i < 3; ++i) {
        if (category.fractions)
            category.fraction[i] += core::numbers::toDouble(amounts[i]);
        else
            category.whole[i] += leadingDigits(amounts[i]);
    }
    return true;
}

// Turns the sums into text. Details "12" and "30" give "42" in a whole-number category; 1.5 and
// 2.25 give "3.75" where fractions is set.
void writeTotals(const Category& category) {
    // A category that was not opened stays null in the answer, whereas an opened one without
    // details gets zero totals.
    if (!*category.slot) return;
    UsageTotals* totals = (*category.slot)->totals;
    // Through these pointers the array size is lost, so the size of free is used for all three and
    // the buffers have to be equally large.
    char* places[3] = {totals->free, totals->used, totals->left};
    for (int i = 0; i < 3; ++i) {
        // Tested before fractions, since a marked category shows "N" whatever has been summed.
        if (category.marked)
            std::snprintf(places[i], sizeof totals->free, "N");
        else if (category.fractions)
            std::snprintf(places[i], sizeof totals->free, "%s",
                          core::numbers::fixed(category.fraction[i], 2).c_str());
        else
            std::snprintf(places[i], sizeof totals->free, "%llu", category.whole[i]);
    }
    std::snprintf(totals->unit, sizeof totals->unit, "%s", category.unit);
}

// Copes with a partly filled answer, and a second call finds only null slots.
void releaseCategories(PackageUsageAnswer& answer) {
    for (UsageCategory** category : {&answer.voice, &answer.SMS, &answer.MMS, &answer.data,
                                     &answer.wlanByTime, &answer.wlanByVolume}) {
        if (!*category) continue;
        if ((*category)->totals) {
            // The list head lies inside the totals, so the details must go before the totals are
            // freed.
            freeItems((*category)->totals->details);
            std::free((*category)->totals);
        }
        std::free(*category);
        *category = nullptr;
    }
}

// Sorts the details of the meals into the categories of body and writes their totals; 1 on an
// unknown resource code or WLAN unit. A detail that cannot be allocated ends the sorting.
int sumCategories(const std::vector<Meal>& meals, PackageUsageAnswer& body) {
    Category voice{&body.voice, "01", "01", false}, sms{&body.SMS, "02", "02", false},
        mms{&body.MMS, "03", "02", false}, data{&body.data, "04", "99", true},
        wlanTime{&body.wlanByTime, "05", "01", false},
        wlanVolume{&body.wlanByVolume, "05", "99", true};
    // The WLAN categories are left out because "05" is resolved for each item by its unit.
    Category* byCode[] = {&voice, &sms, &mms, &data};
    // A lambda lets one return leave all three loops while the totals below can still be written.
    auto sort = [&]() {
        for (const Meal& meal : meals) {
            for (const Resource& resource : meal.resources) {
                Category* category = nullptr;
                bool wlan = std::strcmp(resource.ResourcesCode, "05") == 0;
                for (Category* candidate : byCode)
                    if (std::strcmp(resource.ResourcesCode, candidate->code) == 0)
                        category = candidate;
                if (!category && !wlan) return 1;
                // Opened before its items are looked at, so a resource without items still yields
                // a category. WLAN categories are opened only by addDetail, once an item has shown
                // which one is meant.
                if (category && !openCategory(*category)) return 0;
                for (const SecResource& item : resource.items) {
                    Category* target = category;
                    // For code "05" the unit decides: "99" goes to the volume sums and "01" to the
                    // time sums.
                    if (wlan) {
                        if (std::strcmp(item.detail.Unit, "99") == 0)
                            target = &wlanVolume;
                        else if (std::strcmp(item.detail.Unit, "01") == 0)
                            target = &wlanTime;
                        else
                            return 1;
                    }
                    // Returning 0 here keeps the details sorted so far, and their totals are still
                    // written.
                    if (!addDetail(*target, meal.MealName, item.detail)) return 0;
                }
            }
        }
        return 0;
    };
    int result = sort();
    // No totals are written after an unknown code or unit; the caller discards the categories.
    if (result != 0) return result;
    for (Category* category : {&voice, &sms, &mms, &data, &wlanTime, &wlanVolume})
        writeTotals(*category);
    return 0;
}

// A failure delivers no body at all; so does running out of memory for the working records.
int readPackageUsage(const char* text, std::size_t length, void* image) {
    ParsedAnswer parsed(text, length, "QryInfoRsp");
    // A zero result without a root also ends here, with image untouched.
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    PackageUsageAnswer body{};
    // Nothing has been allocated in body yet, so this exit needs no release.
    if (readNamed(parsed.root, "OprTime", body.OprTime, sizeof body.OprTime) != 0) return 1;
    int result = 0;
    // Growing the vectors can throw, and the exception must not pass through the extern "C" entry
    // point.
    try {
        std::vector<Meal> meals;
        // The result is part of the condition, so the first failing meal ends the reading.
        for (IXML_Node* element = childElement(parsed.root, "MealInfoIn"); element && result == 0;
             element = nextSiblingElement(element, "MealInfoIn"))
            result = readMeal(element, meals.emplace_back());
        // Sorting waits until all meals have been read.
        if (result == 0) result = sumCategories(meals, body);
    } catch (const std::bad_alloc&) {
        releaseCategories(body);
        return 0;
    }
    if (result != 0) {
        releaseCategories(body);
        return result;
    }
    // Ownership of the categories passes to the caller's body here; iface_release_package_usage
    // frees them.
    bodyFromRecord(body, image);
    return 0;
}

// ---- 68 ----

int readDataUsageItem(IXML_Node* element, DataUsageItem& item) {
    int missing = readNamed(element, "MealName", item.MealName, sizeof item.MealName);
    // Each ResourcesInfo writes over what an earlier one wrote; only its first SecResourcesInfo
    // counts.
    return readLevel(element, "ResourcesInfo", missing, [&](IXML_Node* resource) {
        int code =
            readNamed(resource, "ResourcesCode", item.ResourcesCode, sizeof item.ResourcesCode);
        IXML_Node* sec = childElement(resource, "SecResourcesInfo");
        // Without a SecResourcesInfo no name is demanded, and only the code decides.
        if (!sec) return code;
        int name =
            readNamed(sec, "SecResourcesName", item.SecResourcesName, sizeof item.SecResourcesName);
        int secResult = readLevel(sec, "ResourcesLeftInfo", name, [&](IXML_Node* left) {
            return readFields(left, kAmounts<DataUsageItem>, &item);
        });
        // The inner failure takes precedence. A missing code returned here is non-zero too, so it
        // ends the level and later ResourcesInfo are not read.
        return secResult != 0 ? secResult : code;
    });
}

int readDataUsageInto(IXML_Node* root, DataUsageAnswer& answer) {
    if (readNamed(root, "Extd", answer.Extd, sizeof answer.Extd) != 0) return 1;
    IXML_Node* list = childElement(root, "DTL_LIST");
    for (IXML_Node* element = childElement(list, "MealInfoIn"); element;
         element = nextSiblingElement(element, "MealInfoIn")) {
        // Linked into the list before it is read, so an item that fails still belongs to the
        // answer and is freed with it.
        DataUsageItem* item = appendItem(&answer.DTL_LIST);
        // Out of memory keeps the items read so far and reports 0.
        if (!item) return 0;
        int result = readDataUsageItem(element, *item);
        if (result != 0) return result;
    }
    return 0;
}

int readDataUsage(const char* text, std::size_t length, void* body) {
    ParsedAnswer parsed(text, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    DataUsageAnswer answer{};
    int result = readDataUsageInto(parsed.root, answer);
    // Stored even when the result is non-zero, unlike package usage, so the items already linked
    // stay reachable for releaseDataUsage.
    bodyFromRecord(answer, body);
    return result;
}

// Works on a copy of the record and stores it back, so body takes over the list head as freeItems
// left it.
void releaseDataUsage(void* body) {
    auto answer = recordFromBody<DataUsageAnswer>(body);
    freeItems(answer.DTL_LIST);
    bodyFromRecord(answer, body);
}

// ---- 203 ----

#define RECOMMENDATION_FIELDS(T)                                                     \
    DIRECT_FIELD(T, PDCT_ID), DIRECT_FIELD(T, PDCT_NAME), DIRECT_FIELD(T, PDCT_TAG), \
        DIRECT_FIELD(T, PDCT_TYPE), DIRECT_FIELD(T, PDCT_IMG_URL), DIRECT_FIELD(T, PDCT_SECNM)
// Only this item type has GUID_FLG in addition to the six shared fields.
constexpr IfaceFieldSpec kRecommendationFields[] = {RECOMMENDATION_FIELDS(RecommendationItem),
                                                    DIRECT_FIELD(RecommendationItem, GUID_FLG)};
constexpr IfaceRecordLayout kRecommendationItem =
    fieldsLayout(sizeof(RecommendationItem), kRecommendationFields);
constexpr IfaceFieldSpec kRecommendationDetailFields[] = {
    RECOMMENDATION_FIELDS(RecommendationDetailItem)};
#undef RECOMMENDATION_FIELDS
constexpr IfaceRecordLayout kRecommendationDetailItem =
    fieldsLayout(sizeof(RecommendationDetailItem), kRecommendationDetailFields);
// Offsets within a whole RecommendationsAnswer: the reader works on a whole record.
constexpr IfaceListSpec kRecommendationList{"ITEM", offsetof(RecommendationsAnswer, INFO_LIST),
                                            offsetof(RecommendationItem, next),
                                            &kRecommendationItem, "INFO_LIST"};
constexpr IfaceListSpec kRecommendationDetailList{
    "ITEM", offsetof(RecommendationsAnswer, SINFO_LIST), offsetof(RecommendationDetailItem, next),
    &kRecommendationDetailItem, "SINFO_LIST"};
constexpr IfaceFieldSpec kContentFields[] = {DIRECT_FIELD(RecommendationContent, PDCT_ID),
                                             DIRECT_FIELD(RecommendationContent, PDCT_CONTENT),
                                             DIRECT_FIELD(RecommendationContent, PDCT_IMGNAME),
                                             DIRECT_FIELD(RecommendationContent, EFFCT_MODE),
                                             DIRECT_FIELD(RecommendationContent, PRICE_INFO)};
constexpr IfaceRecordLayout kContent = fieldsLayout(sizeof(RecommendationContent), kContentFields);
constexpr IfaceFieldSpec kRecommendationsHeadFields[] = {
    DIRECT_FIELD(RecommendationsAnswer, TOTAL_PDCT),
    DIRECT_FIELD(RecommendationsAnswer, STOTAL_PDCT)};
// Has the size of the whole answer although it lists two fields, because readFields receives the
// answer itself.
constexpr IfaceRecordLayout kRecommendationsHead =
    fieldsLayout(sizeof(RecommendationsAnswer), kRecommendationsHeadFields);

// The type check skips text nodes such as the white space between elements, and the null check
// protects strcmp.
bool named(IXML_Node* node, const char* name) {
    const char* nodeName = ixmlNode_getNodeName(node);
    return ixmlNode_getNodeType(node) == eELEMENT_NODE && nodeName &&
           std::strcmp(nodeName, name) == 0;
}

// Every INFO_LIST, SINFO_LIST and PDCT_INFO of ROOT in document order; the result is that of
// the last item or content read, and an incomplete content ends the walk.
int readRecommendationsInto(IXML_Node* root, RecommendationsAnswer& answer) {
    // An incomplete head ends the reading before any list is touched.
    int result = readFields(root, kRecommendationsHead, &answer);
    if (result != 0) return result;
    for (IXML_Node* node = ixmlNode_getFirstChild(root); node;
         node = ixmlNode_getNextSibling(node)) {
        // A list element without an ITEM is passed over, so it leaves the result of earlier
        // elements as it was.
        if (named(node, "INFO_LIST") && childElement(node, "ITEM")) {
            result = readItems(node, kRecommendationList, &answer);
        } else if (named(node, "SINFO_LIST") && childElement(node, "ITEM")) {
            // A failure here does not stop the walk: if SINFO_LIST gives 1 and a later PDCT_INFO
            // gives 0, the result is 0.
            result = readItems(node, kRecommendationDetailList, &answer);
        } else if (named(node, "PDCT_INFO")) {
            // The content is a member of the answer and not a list, so a repeated PDCT_INFO is
            // read into the same record.
            result = readFields(node, kContent, &answer.PDCT_INFO);
            if (result != 0) break;
        }
    }
    return result;
}

int readRecommendations(const char* text, std::size_t length, void* body) {
    ParsedAnswer parsed(text, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    RecommendationsAnswer answer{};
    int result = readRecommendationsInto(parsed.root, answer);
    // Delivered together with a non-zero result too, since the lists may already hold items that
    // the caller has to release.
    bodyFromRecord(answer, body);
    return result;
}

// Both lists are separate allocations; PDCT_INFO lies inside the record and needs no step of its
// own.
void releaseRecommendations(void* body) {
    auto answer = recordFromBody<RecommendationsAnswer>(body);
    freeItems(answer.INFO_LIST);
    freeItems(answer.SINFO_LIST);
    bodyFromRecord(answer, body);
}

constexpr IfaceRequestField kRecommendationsFields[] = {
    IFACE_SEND(RecommendationsRequest, LOC_CITY), IFACE_SEND(RecommendationsRequest, LOC_PROVINCE),
    IFACE_SEND(RecommendationsRequest, GUID_FLAG)};
constexpr IfaceRequestLayout kRecommendationsRequest = requestLayout(kRecommendationsFields);

// Ties builder, reader and release together; the reader's lists are freed by the release function
// named here.
constexpr iface::OperationSpec kDataUsageOp =
    ownOp<DataUsageAnswer>(buildWith<kPhoneCityProvince>, readDataUsage, releaseDataUsage);
constexpr iface::OperationSpec kRecommendationsOp = ownOp<RecommendationsAnswer>(
    buildWith<kRecommendationsRequest>, readRecommendations, releaseRecommendations);

}  // namespace

// Returns a pointer to a static specification that the caller must not free. Null means the code
// is not served here, which includes 2801: that one has its own entry points below.
const iface::OperationSpec* usageOperation(int businessCode) {
    switch (businessCode) {
        case 68:
            return &kDataUsageOp;
        case 203:
            return &kRecommendationsOp;
        default:
            return nullptr;
    }
}

}  // namespace iface_direct

using namespace iface_direct;

extern "C" {

int iface_build_package_usage_request(const void* request, char** requestText, char* codeText) {
    return buildByLayout(kPhoneCityProvince, request, requestText, codeText);
}

// The body is checked before parsing, because the reader stores its record there without checking.
int iface_read_package_usage_answer(const char* answerText, std::size_t length, void* body) {
    if (!body) return kStatusArgumentMissing;
    return readPackageUsage(answerText, length, body);
}

// Accepts null. The cleared slots are stored back into body, so releasing the same body twice
// frees nothing twice.
void iface_release_package_usage(void* body) {
    if (!body) return;
    auto answer = recordFromBody<PackageUsageAnswer>(body);
    releaseCategories(answer);
    bodyFromRecord(answer, body);
}

}  // extern "C"

// The request type is the plain header, as this operation sends only header fields.
IFACE_ENTRY(iface_query_data_usage, RequestHeader, DataUsageAnswer, kDataUsageOp)
IFACE_ENTRY(iface_query_recommendations, RecommendationsRequest, RecommendationsAnswer,
            kRecommendationsOp)
