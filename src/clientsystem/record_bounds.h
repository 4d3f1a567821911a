#pragma once

namespace carlot::clientsystem {

/* What a progress record can sensibly hold. A stored record beyond these bounds is repaired
   when it is read (`gameplay::GamePref::Repair`); task prizes keep within them. */
struct RecordBounds {
    /* Request receivers, or workers of one station. */
    static constexpr int kMaxWorkers = 32;
    /* Service slots of one station (the parking station has 40). */
    static constexpr int kMaxSlots = 64;
    /* Client capacity. */
    static constexpr int kMaxClients = 64;
    /* Permanent multipliers, and the factors task prizes apply. */
    static constexpr float kMinFactor = 0.1f;
    static constexpr float kMaxFactor = 10.0f;
    /* Walking and driving speeds. */
    static constexpr float kMinSpeed = 0.5f;
    static constexpr float kMaxSpeed = 100.0f;
};

}  // namespace carlot::clientsystem
