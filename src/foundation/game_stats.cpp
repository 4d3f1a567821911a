#include "foundation/game_stats.h"

#include "foundation/mero_pref_adapter.h"
#include "foundation/saturating.h"
#include "platform/scene.h"

namespace carlot::foundation {

int GameStats::GetSessionCount() const {
    return MeroPrefAdapter::Of(GetScene()).GetInt(SESSION_COUNT_KEY, 0);
}

int GameStats::GetTotalSessionTime() const {
    return MeroPrefAdapter::Of(GetScene()).GetInt(SESSION_TIME_KEY, 0);
}

void GameStats::Start() {
    MeroPrefAdapter::Of(GetScene())
        .SetInt(SESSION_COUNT_KEY,
                SaturatingAdd(MeroPrefAdapter::Of(GetScene()).GetInt(SESSION_COUNT_KEY, 0), 1));
    StartRoutine(CountSeconds());
}

platform::Routine GameStats::CountSeconds() {
    // Seconds are due on a fixed schedule from the start, not one second after each resume:
    // waiting a full second from a frame that overshot would lose time every second.
    // The session began when the frame that started it began.
    double nextSecond =
        GetTime().time - GetTime().deltaTime + static_cast<double>(_waitForOneSecond);
    while (true) {
        co_await platform::WaitUntil{[this, &nextSecond] { return GetTime().time >= nextSecond; }};
        while (GetTime().time >= nextSecond) {
            _liveSessionTime = SaturatingAdd(_liveSessionTime, 1);
            MeroPrefAdapter::Of(GetScene())
                .SetInt(
                    SESSION_TIME_KEY,
                    SaturatingAdd(MeroPrefAdapter::Of(GetScene()).GetInt(SESSION_TIME_KEY, 0), 1));
            nextSecond += static_cast<double>(_waitForOneSecond);
        }
    }
}

}  // namespace carlot::foundation
