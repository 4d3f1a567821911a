#pragma once

#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"
#include "ui/weak_view.h"

namespace carlot::clientsystem {
class ILockable;
}

namespace carlot::ui {

/* The unlock popup of a locked station: the price and the unlock button, tinted active as soon
   as the cash balance covers the price. The button pays the price and then unlocks the
   station; a payment that fails changes nothing. Its layout names the fields below. */
class UnlockPopup : public platform::Component {
public:
    platform::Handle<MeroButton> m_unlockButton;
    platform::Handle<MeroTMP> m_unlockCostText;
    platform::Handle<platform::ui::Image> m_unlockButtonImage;

    /* Fills the popup from the station; also its refresh. */
    void Init(clientsystem::ILockable* lockable);
    /* The station shown (nullptr once it is gone). */
    clientsystem::ILockable* Lockable() const;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Unlock();

    WeakView<clientsystem::ILockable> _lockable;
};

}  // namespace carlot::ui
