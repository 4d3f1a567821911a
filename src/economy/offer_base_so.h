#pragma once

#include <string>
#include <vector>

#include "foundation/singletons.h"
#include "platform/json.h"
#include "platform/json_number.h"

namespace carlot::economy {

/* The kinds of offer the offer screen can show (the game's flow uses `Investor`). */
enum class OfferType : int { None = 0, Investor = 1, VipCar = 2 };
/* Read as a whole number within the int range. */
inline void from_json(const platform::Json& json, OfferType& out) {
    platform::ReadEnumNumber(json, out);
}

/* The texts and picture of one kind of offer on the offer screen. */
class OfferInfoSo {
public:
    OfferType m_type = OfferType::None;
    std::string m_title;
    std::string m_description;
    /* The sprite name. */
    std::string m_icon;

    OfferType Type() const { return m_type; }
    const std::string& Title() const { return m_title; }
    const std::string& Description() const { return m_description; }
    const std::string& Icon() const { return m_icon; }
};
CARLOT_JSON_RECORD(OfferInfoSo, m_type, m_title, m_description, m_icon)

/* Every offer kind's texts: the data asset "offer_base.json", {"m_offers": [...]}. */
class OfferBaseSo : public foundation::AssetSingleton<OfferBaseSo> {
public:
    static constexpr const char* kAssetName = "offer_base.json";

    std::vector<OfferInfoSo> m_offers;

    /* The first offer of that kind, or nullptr. */
    const OfferInfoSo* GetOffer(OfferType type) const;
};
CARLOT_JSON_RECORD(OfferBaseSo, m_offers)

}  // namespace carlot::economy
