/*
 * Keeps an animator's parameters in one flat list searched by name. Writers and ConsumeTrigger go
 * through Find, which adds a missing name, while the const readers use FindConst and report an
 * unknown name as false or zero. A flag and a trigger may share a name, since they live in
 * separate fields of one entry.
 */
#include "platform/animation.h"

namespace carlot::platform {

Animator::Parameter& Animator::Find(std::string_view name) {
    for (Parameter& p : _parameters) {
        if (p.name == name) {
            return p;
        }
    }
    // The returned reference holds only until the next new name, because growing the vector may
    // move its entries.
    _parameters.push_back(Parameter{std::string(name)});
    return _parameters.back();
}

const Animator::Parameter* Animator::FindConst(std::string_view name) const {
    for (const Parameter& p : _parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    Find(name).flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindConst(name);
    return p != nullptr && p->flag;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = Find(name);
    p.triggerSet = true;
    ++p.triggerCount;
}

void Animator::ResetTrigger(std::string_view name) {
    Find(name).triggerSet = false;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Parameter& p = Find(name);
    bool was = p.triggerSet;
    p.triggerSet = false;
    return was;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = FindConst(name);
    return p != nullptr && p->triggerSet;
}

int64_t Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = FindConst(name);
    return p != nullptr ? p->triggerCount : 0;
}

}  // namespace carlot::platform
