#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace carlot::platform {

/* The animation state a renderer reads: named bool flags and named triggers, as an animation
   controller's parameters. A trigger stays set until the renderer (or a test) consumes it; its
   fire count keeps counting so nothing fired between two reads is lost. */
class Animator : public Component {
public:
    void SetBool(std::string_view name, bool value);
    /* The flag's value; false for a flag never set. */
    bool GetBool(std::string_view name) const;
    /* Fires a trigger: it is set until consumed. */
    void SetTrigger(std::string_view name);
    /* Clears a fired trigger without consuming a fire count. */
    void ResetTrigger(std::string_view name);
    /* True if the trigger is set; clears it. */
    bool ConsumeTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    /* How many times the trigger has been fired since creation. */
    int64_t TriggerCount(std::string_view name) const;

private:
    struct Parameter {
        std::string name;
        bool flag = false;
        bool triggerSet = false;
        int64_t triggerCount = 0;
    };
    Parameter& Find(std::string_view name);
    const Parameter* FindConst(std::string_view name) const;

    std::vector<Parameter> _parameters;
};

}  // namespace carlot::platform
