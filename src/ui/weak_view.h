#pragma once

#include "platform/object.h"

namespace carlot::ui {

/* A pointer to something a screen shows (a station, through one of its interfaces) that reads
   as nullptr once the thing is gone, when it is an Object whose end can be seen (a station
   removed by a run switch); other things are trusted to outlive the screen. */
template <class T>
class WeakView {
public:
    void Set(T* target) {
        _target = target;
        const auto* object = dynamic_cast<const platform::Object*>(target);
        _tracked = object != nullptr;
        _life = object != nullptr ? object->Life() : platform::LifeToken{};
    }
    T* Get() const { return _tracked && _life.expired() ? nullptr : _target; }

private:
    T* _target = nullptr;
    platform::LifeToken _life;
    bool _tracked = false;
};

}  // namespace carlot::ui
