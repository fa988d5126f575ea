// BossTable: the numbers of the server's code tables that `CommonClass::getBossString`
// turns into the Chinese texts the screens show (brand "01", fee item "03", VIP level "301").
// Thread rule: constants only; usable from any thread.
#pragma once

namespace dataflow {

enum BossTable : int {
    BossTableBrand = 0,
    BossTableAccountField = 1,
    BossTableBillFeeItem = 2,
    BossTablePaymentChannel = 3,
    BossTablePaymentKind = 4,
    BossTableAmountLabel = 5,
    BossTablePaymentTypeLabel = 6,
    BossTableHallKind = 7,
    BossTableWlanPlaceKind = 8,
    BossTableUnit = 9,
    BossTableResourceKind = 10,
    BossTableEffectMode = 11,
    BossTableVipLevel = 12,
    BossTableUserStatus = 13,
    BossTableBusinessKind = 14,
    BossTableCardLevel = 15,
    BossTableSmsDirection = 16,
};

}  // namespace dataflow
