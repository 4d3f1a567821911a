#pragma once

#include <glm/gtc/quaternion.hpp>

#include "foundation/game_types.h"
#include "platform/scene.h"

namespace carlot::clientsystem {

class LotRun;
class SpriteEdgeCalculator;

/* The lot area of one station kind: the lock sign, the name board and icon, and the two
   markers that tell an upgrade or the unlock is affordable. Its slots lie below it. */
class handlerParent : public platform::Component {
public:
    handlerParent();

    /* The lock sign, shown while the kind is locked. */
    platform::Handle<platform::GameObject> m_lockedState;
    /* The lot's name board. */
    platform::Handle<platform::GameObject> m_lotHeader;
    /* The lot's service icon. */
    platform::Handle<platform::GameObject> m_lotIcon;
    /* Marker: an upgrade is affordable. */
    platform::Handle<platform::GameObject> m_upgradeNotification;
    /* Marker: the unlock is affordable. */
    platform::Handle<platform::GameObject> m_lockNotification;
    platform::Handle<SpriteEdgeCalculator> m_edgeCalculator;
    RequestType m_requestType = RequestType::None;
    /* Given to the icon and both markers. */
    glm::quat m_rotation;

    /* Shows the icon and the header when `isLocked` is false, hides both when true. */
    void SetIconAndHeaderActive(bool isLocked);
    /* Shows the lock sign when true. */
    void SetLockedAreaActive(bool isLocked);
    /* Runs the marker check one frame later. */
    void RequestNotificationCheck();
    /* The run whose lot this area belongs to (found among its ancestors at creation). */
    LotRun* GetRun() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void CheckNotifications();

    platform::Handle<LotRun> _run;
    bool _checkPending = false;
};

}  // namespace carlot::clientsystem
