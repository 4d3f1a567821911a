/*
 * Finds an offer by linear search; the result points into m_offers, so changing that list can
 * invalidate it.
 */
#include "economy/offer_base_so.h"

namespace carlot::economy {

const OfferInfoSo* OfferBaseSo::GetOffer(OfferType type) const {
    for (const OfferInfoSo& offer : m_offers) {
        if (offer.Type() == type) {
            return &offer;
        }
    }
    return nullptr;
}

}  // namespace carlot::economy
