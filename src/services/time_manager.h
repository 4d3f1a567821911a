#pragma once

#include "foundation/singletons.h"

namespace carlot::services {

/* The total play time of the install (the application life time), carried across program runs:
   read at creation, grown by every frame's real duration, stored and flushed whenever the
   application gains or loses focus, and every ten seconds of play. That flush also writes every
   change still waiting in the store (the balance earned while the player only watches), so a
   program killed without losing focus loses at most the last ten seconds. */
class TimeManager : public foundation::SceneSingleton<TimeManager> {
public:
    /* Seconds played over every run of the program. */
    float GetAppLifeTime() const { return static_cast<float>(_applicationLifeTime); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    static constexpr double kStoreEverySeconds = 10.0;

    /* Stores the play time and flushes the store. */
    void Store();

    // Kept as a double: a float stops growing by frame times after some hundred hours.
    double _applicationLifeTime = 0.0;
    double _sinceStored = 0.0;  // real seconds since the last store
    const char* _applicationLifeTimePref = "AppLifeTime";
};

}  // namespace carlot::services
