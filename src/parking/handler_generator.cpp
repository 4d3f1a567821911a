/*
 * Keeps, for each station kind, a count that doubles as the index of the next slot to switch on.
 * Generate picks that slot, advances the count, activates the object, puts it in the box or active
 * state and then announces it. The const lookups read the same m_handlers entries without changing
 * the counts. Awake has to run before the first Generate, because it resets the counts and
 * switches the slots off.
 */
#include "parking/handler_generator.h"

#include <string>

#include "clientsystem/handler.h"
#include "clientsystem/handler_parent.h"
#include "platform/log.h"

namespace carlot::parking {

void HandlerGenerator::Awake() {
    counters.clear();
    for (const HandlerPair& entry : m_handlers) {
        counters.emplace_back(entry.type, 0);
        for (const auto& slot : entry.handlers) {
            if (slot) {
                slot->GetGameObject().SetActive(false);
            }
        }
    }
}

// The first entry of a kind wins; a later duplicate in m_handlers is never reached through this
// lookup.
const HandlerPair* HandlerGenerator::Entry(RequestType type) const {
    for (const HandlerPair& entry : m_handlers) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

// The pointer leads into the counters vector, so it must be used before another counter is added.
// Null means that m_handlers has no entry of the kind.
int* HandlerGenerator::Counter(RequestType type) {
    for (auto& counter : counters) {
        if (counter.Key == type) {
            return &counter.Value;
        }
    }
    if (Entry(type) == nullptr) {
        return nullptr;
    }
    // An entry added after creation starts counting now.
    counters.emplace_back(type, 0);
    return &counters.back().Value;
}

int HandlerGenerator::GetCounter(RequestType type) const {
    for (const auto& counter : counters) {
        if (counter.Key == type) {
            return counter.Value;
        }
    }
    return 0;
}

void HandlerGenerator::Generate(RequestType type, bool isNew) {
    const HandlerPair* entry = Entry(type);
    int* counter = Counter(type);
    if (entry == nullptr || counter == nullptr || entry->handlers.empty()) {
        platform::Log::Error("The lot has no slot of the station " + std::string(EnumName(type)) +
                             "; none is switched on.");
        return;
    }
    const size_t n = entry->handlers.size();
    if (isNew && static_cast<size_t>(*counter) >= n) {
        // Taking a slot again would put it back in its box while a vehicle may be using it.
        platform::Log::Warning("Every slot of the station " + std::string(EnumName(type)) +
                               " is already on; no new slot is added.");
        return;
    }
    // With 3 slots and a count of 3, a new slot was already refused above, while a stored one gets
    // index 3 % 3 = 0 and the count becomes 4. The count moves on even when the slot turns out to
    // be gone, so the next call tries the following one instead of failing on the same one.
    clientsystem::Handler* slot = entry->handlers[static_cast<size_t>(*counter) % n].Get();
    *counter += 1;
    if (slot == nullptr) {
        platform::Log::Error("A slot of the station " + std::string(EnumName(type)) +
                             " is gone; none is switched on.");
        return;
    }
    slot->GetGameObject().SetActive(true);
    if (isNew) {
        slot->SetBoxState();
    } else {
        slot->SetActiveState();
    }
    // Comes last, so that listeners get a slot that is switched on and has been told its state.
    InvokeOnGenerated(slot);
}

clientsystem::Handler* HandlerGenerator::GetNextHandler(RequestType type) const {
    const HandlerPair* entry = Entry(type);
    if (entry == nullptr || entry->handlers.empty()) {
        return nullptr;
    }
    // No wrapping here, unlike in Generate: with 3 slots, a count of 2 gives the last slot and a
    // count of 3 gives null.
    const size_t next = static_cast<size_t>(GetCounter(type));
    return next < entry->handlers.size() ? entry->handlers[next].Get() : nullptr;
}

ClientType HandlerGenerator::GetClientType(RequestType type) const {
    const HandlerPair* entry = Entry(type);
    // The first slot speaks for its whole kind; without one the answer is All.
    if (entry == nullptr || entry->handlers.empty() || !entry->handlers.front()) {
        return ClientType::All;
    }
    return entry->handlers.front()->GetClientType();
}

std::vector<RequestType> HandlerGenerator::GetAllTypes() const {
    std::vector<RequestType> types;
    types.reserve(m_handlers.size());
    for (const HandlerPair& entry : m_handlers) {
        types.push_back(entry.type);
    }
    return types;
}

clientsystem::handlerParent* HandlerGenerator::GetHandlerParent(RequestType type) const {
    const HandlerPair* entry = Entry(type);
    return entry != nullptr ? entry->handlerParent.Get() : nullptr;
}

bool HandlerGenerator::ShouldFindByOrder(RequestType type) const {
    const HandlerPair* entry = Entry(type);
    return entry != nullptr && entry->overrideOrder;
}

}  // namespace carlot::parking
