#pragma once

#include <memory>
#include <type_traits>

namespace carlot::platform {

/* A life token: alive while its owner lives. Handles, callbacks, tweens and routines keep a
   weak reference to it, so they read as empty, or are skipped, once the owner is gone. */
using LifeToken = std::weak_ptr<const void>;

/* Base of everything that can be referred to by a handle: scene objects, components and
   plain game objects that own callbacks. */
class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    Object(const Object&) : _life(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /* The token that expires when this object is destroyed. */
    LifeToken Life() const { return _life; }

protected:
    /* Ends the life early (before the memory goes): used by the scene at end-of-frame removal. */
    void ExpireLife() { _life.reset(); }

private:
    std::shared_ptr<const char> _life;
};

/* A reference to an object that reads as empty once the object is destroyed. */
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _ptr(object) {
        if (object != nullptr) {
            _life = static_cast<const Object*>(object)->Life();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    /* The object, or nullptr when it was never set or has been destroyed. */
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _ptr = nullptr;
    LifeToken _life;
};

/* A reference to an object through one of its interfaces (a contract a lower layer declares and
   a component implements); it reads as empty once the object is destroyed. */
template <class I>
class InterfaceHandle {
public:
    InterfaceHandle() = default;
    InterfaceHandle(std::nullptr_t) {}
    template <class T>
    requires(std::is_convertible_v<T*, I*>&& std::is_convertible_v<T*, const Object*>)
        InterfaceHandle(T* object)
        : _ptr(object) {
        if (object != nullptr) {
            _life = static_cast<const Object*>(object)->Life();
        }
    }

    /* The interface, or nullptr when it was never set or its object has been destroyed. */
    I* Get() const { return _life.expired() ? nullptr : _ptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    I* _ptr = nullptr;
    LifeToken _life;
};

}  // namespace carlot::platform
