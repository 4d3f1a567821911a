#pragma once

#include "clientsystem/generator.h"
#include "platform/scene.h"

namespace carlot::parking {

/* Makes request receivers around the run's gathering point; the run's first receiver wears
   the manager's body and hat. */
class MiddlemanGenerator : public platform::Component, public clientsystem::IMiddleManGenerator {
public:
    /* The receivers' gathering point (position, rotation and scale). */
    platform::Handle<platform::GameObject> m_gatheringPos;
    /* Receivers appear within this radius around the gathering point (in its own space). */
    static constexpr float kSpread = 1.5f;

    platform::Notification<clientsystem::IGenerator<clientsystem::IReceiver>*,
                           clientsystem::IReceiver*>&
    OnGenerated() override {
        return _onGenerated;
    }
    void Generate() override;
    int Index() const { return index; }

private:
    platform::Notification<clientsystem::IGenerator<clientsystem::IReceiver>*,
                           clientsystem::IReceiver*>
        _onGenerated;
    int index = 0;
};

}  // namespace carlot::parking
