#pragma once

#include "foundation/singletons.h"
#include "platform/routine.h"

namespace carlot::foundation {

/* Counts play sessions (program starts) and play seconds in the preference store. */
class GameStats : public SceneSingleton<GameStats> {
public:
    static constexpr const char* SESSION_COUNT_KEY = "SessionCount";
    static constexpr const char* SESSION_TIME_KEY = "SessionTime";

    /* Program starts so far, this one included once started. */
    int GetSessionCount() const;
    /* Seconds played over every session. */
    int GetTotalSessionTime() const;
    /* Seconds played since this program start. */
    int LiveSessionTime() const { return _liveSessionTime; }

protected:
    void Start() override;

private:
    platform::Routine CountSeconds();

    int _liveSessionTime = 0;
    const float _waitForOneSecond = 1.0f;
};

}  // namespace carlot::foundation
