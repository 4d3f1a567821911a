/*
 * Dresses lots and slots once at start, using the look that the shared station data holds for
 * their request type. Both updaters read the type from the handler they are linked to and stop
 * quietly if the handler, the data set or the entry is missing.
 */
#include "parking/visual_updaters.h"

#include "clientsystem/handler_parent.h"
#include "parking/generic_handler.h"
#include "parking/station_base_so.h"

namespace carlot::parking {

void LotVisualUpdater::Start() {
    const clientsystem::handlerParent* lot = m_handlerParent.Get();
    if (lot == nullptr) {
        return;
    }
    _type = lot->m_requestType;
    const StationBaseSo* looks = StationBaseSo::Instance(GetScene());
    const StationData* data = looks != nullptr ? looks->GetStationData(_type) : nullptr;
    if (data == nullptr) {
        return;
    }
    // Icon and header are independent: either may be unassigned and the other is still set.
    if (platform::GameObject* icon = m_iconRenderer.Get()) {
        icon->SetTag(data->Icon());
    }
    if (platform::GameObject* header = m_headerFilter.Get()) {
        header->SetTag(data->Header());
    }
}

void UnitVisualUpdater::Start() {
    const GenericHandler* slot = m_genericHandler.Get();
    if (slot == nullptr) {
        return;
    }
    _type = slot->m_requestType;
    const StationBaseSo* looks = StationBaseSo::Instance(GetScene());
    const StationData* data = looks != nullptr ? looks->GetStationData(_type) : nullptr;
    // A kind may have a look but no unit template; then nothing is instantiated.
    if (data == nullptr || data->UnitTemplate().empty()) {
        return;
    }
    GetScene().Instantiate(data->UnitTemplate(), m_unitHeaderParent.Get());
}

}  // namespace carlot::parking
