#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/fixed_step_clock.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/services.h"

namespace carlot::platform {

class Scene;
class GameObject;
class TweenManager;

/* The clocks of the current frame. */
struct Time {
    float deltaTime = 0.0f;          // scaled frame time (inside a fixed step: the step)
    float unscaledDeltaTime = 0.0f;  // real frame time
    float fixedDeltaTime = FixedStepClock::kDefaultStep;
    double time = 0.0;  // game time since the scene started (scaled)
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

/* Behaviour attached to a scene object. The scene calls the hooks in the engine's order:
   Awake when created (for a whole template batch before any Start), OnEnable/OnDisable when it
   becomes live or stops being live (enabled and its object active in the hierarchy), Start
   before its first frame tick, Update each frame, FixedUpdate each fixed step, LateUpdate after
   the frame's routines and tweens, OnDestroy at end-of-frame removal. */
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Scene& GetScene() const;
    const Time& GetTime() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /* Enabled, awake, and its object active in the hierarchy. */
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyPending; }

    template <class T>
    T* GetComponent() const;

    /* Starts a routine owned by this component. It stops when the component is destroyed or
       its object is deactivated. */
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

protected:
    /* True for a component whose object's local rotation and scale shape a layout (an
       interface element's rectangle): only on such objects do those setters count in
       Scene::TreeChanges. */
    virtual bool ShapesLayout() const { return false; }
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default per-frame hooks do nothing and say so: the scene stops calling a hook that a
    // component does not override (most components on a vehicle model have none).
    virtual void Update() { _skipHooks |= kSkipUpdate; }
    virtual void FixedUpdate() { _skipHooks |= kSkipFixedUpdate; }
    virtual void LateUpdate() { _skipHooks |= kSkipLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /* The application gained (true) or lost (false) focus. */
    virtual void OnApplicationFocus(bool) {}

private:
    friend class Scene;
    friend class GameObject;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _live = false;  // OnEnable delivered and OnDisable not yet
    bool _destroyPending = false;
    static constexpr uint8_t kSkipUpdate = 1;
    static constexpr uint8_t kSkipFixedUpdate = 2;
    static constexpr uint8_t kSkipLateUpdate = 4;
    uint8_t _skipHooks = 0;
};

/* Told when a scene object's world position may have changed: once for the first change after
   the position was last read, so a listener that reads the position back hears of the next
   change as well. `cookie` is the value given with the listener. */
class PositionListener {
public:
    virtual void OnPositionForgotten(uint32_t cookie) = 0;

protected:
    ~PositionListener() = default;
};

/* Where an object that fixed steps move stood before and after the last step (local pose, under
   the parent it had then). Kept only while the scene is drawn, so that a frame can place the
   object between the two instead of where the last whole step left it. */
struct StepPose {
    glm::vec3 beforePosition{0.0f};
    glm::quat beforeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 afterPosition{0.0f};
    glm::quat afterRotation{1.0f, 0.0f, 0.0f, 0.0f};
    const GameObject* parent = nullptr;
};

/* A scene object: a transform (local position, rotation and scale under its parent), a name,
   an active flag and its components. */
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& GetScene() const { return *_scene; }
    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /* Free-form tag from the template data, e.g. the look a renderer draws. */
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    // Activity.
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyPending; }

    // Hierarchy.
    GameObject* GetParent() const { return _parent; }
    const std::vector<GameObject*>& GetChildren() const { return _children; }
    /* Re-parents; with `worldPositionStays` the world pose is kept, else the local one. */
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    GameObject* FindChild(const std::string& name) const;

    // Local transform.
    const glm::vec3& GetLocalPosition() const { return _localPosition; }
    const glm::quat& GetLocalRotation() const { return _localRotation; }
    const glm::vec3& GetLocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        ForgetWorld(kWorldPosition, kWorldPosition);
    }
    void SetLocalRotation(const glm::quat& q) {
        _localRotation = q;
        ForgetWorld(kWorldRotation, kWorldRotation | kWorldPosition);
        if (_shapesLayout) {
            NoteTreeChange();
        }
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        ForgetWorld(kWorldScale, kWorldScale | kWorldPosition);
        if (_shapesLayout) {
            NoteTreeChange();
        }
    }

    // World transform.
    glm::vec3 GetPosition() const;
    glm::quat GetRotation() const;
    glm::vec3 GetLossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    /* The local pose to draw `alpha` (0..1) of a step after the last fixed step: between the
       poses before and after that step while only fixed steps moved the object (it is drawn
       one step behind, on a smooth path); the pose as it stands when something else moved it
       since, it jumped, or the scene is not drawn. */
    void DrawnLocalPose(float alpha, glm::vec3& position, glm::quat& rotation) const;
    glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }
    /* Turns the object so its forward axis points at `target` (world up kept). */
    void LookAt(const glm::vec3& target);
    /* The one listener told when this object's world position may have changed (nullptr: none),
       with the cookie it is given back. */
    void SetPositionListener(PositionListener* listener, uint32_t cookie = 0) {
        _positionListener = listener;
        _positionCookie = cookie;
    }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /* Depth-first over this object and its children, in child order. */
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    Component* Attach(std::unique_ptr<Component> component);
    void CollectSubtree(std::vector<GameObject*>& out);

    // The world pose is worked out from the chain of local transforms when first read, then
    // kept until a local transform on the way up or the parent changes. A part of the pose that
    // is out of date here is out of date in every descendant too, so forgetting stops at the
    // first object that has already forgotten.
    static constexpr uint8_t kWorldPosition = 1;
    static constexpr uint8_t kWorldRotation = 2;
    static constexpr uint8_t kWorldScale = 4;
    static constexpr uint8_t kWorldAll = kWorldPosition | kWorldRotation | kWorldScale;
    /* Forgets the `own` parts of this object's world pose and the `below` parts of its
       descendants'. */
    void ForgetWorld(uint8_t own, uint8_t below) {
        if ((_worldKnown & own) != 0 || (!_children.empty() && below != own)) {
            ForgetWorldSlowly(own, below);
        }
    }
    void ForgetWorldSlowly(uint8_t own, uint8_t below);
    void ForgetWorldParts(uint8_t parts);
    /* Counts a change the scene's tree counter covers (see Scene::TreeChanges). */
    void NoteTreeChange();
    void ForgetSubtreeWorld(uint8_t parts);

    Scene* _scene;
    std::string _name;
    std::string _tag;
    bool _activeSelf = true;
    bool _destroyPending = false;
    bool _shapesLayout = false;  // a component of it shapes a layout (see ShapesLayout)
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable uint8_t _worldKnown = 0;
    mutable glm::vec3 _worldPosition{0.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _worldScale{1.0f};
    PositionListener* _positionListener = nullptr;
    uint32_t _positionCookie = 0;
    std::unique_ptr<StepPose> _stepPose;  // only for objects fixed steps move in a drawn scene
    std::vector<std::unique_ptr<Component>> _components;
};

/* A template: a registered factory that fills a new root object (components, children), plus
   the data it is given. */
struct Template {
    std::string name;
    std::function<void(GameObject& root, const Json& data)> build;
    Json data = Json::object();
};

/* Templates by name. */
class TemplateRegistry {
public:
    void Register(Template templ);
    void Register(std::string name, std::function<void(GameObject&, const Json&)> build,
                  Json data = Json::object());
    const Template* Find(const std::string& name) const;
    bool Has(const std::string& name) const { return Find(name) != nullptr; }

private:
    std::unordered_map<std::string, Template> _templates;
};

/* The scene: owns its objects and runs the frame. Each frame, in order: start pending
   components, fixed steps (FixedUpdate), Update, routines, tweens, LateUpdate, end-of-frame
   routines, then removal of destroyed objects. */
class Scene {
public:
    struct Settings {
        uint64_t seed = 1;
        float fixedStep = FixedStepClock::kDefaultStep;
        int maxFixedStepsPerFrame = 16;
        float maxDeltaTime = 1.0f / 3.0f;  // longer frames are clamped (a stall, not play)
    };

    explicit Scene(Settings settings);
    Scene() : Scene(Settings{}) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /* The scene whose code runs on this thread now: a scene enters itself around its frame,
       its loading, every component hook it calls and its teardown, so the game's static entry
       points (`X::Instance()`, the event bus, the preference adapter) reach that game's own
       services. nullptr between calls, unless a `Playing` scope entered one. */
    static Scene* Running();

    /* Enters `scene` on this thread while it lives: for a driver, front-end or test that calls
       game code between frames. The latest entry still alive wins; ending one (in any order)
       leaves the others as they were. */
    class Playing {
    public:
        explicit Playing(Scene& scene);
        ~Playing();
        Playing(const Playing&) = delete;
        Playing& operator=(const Playing&) = delete;

    private:
        friend class Scene;
        Scene* _scene;
        Playing* _outer;  // the entry made before this one, still alive
    };

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /* Creates an object from a template at a world position and rotation under `parent`.
       Returns nullptr (and logs an error) for an unknown template. */
    GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr,
                            const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    GameObject* Instantiate(const Template& templ, GameObject* parent = nullptr,
                            const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    /* Marks for removal at the end of the frame (children too). */
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /* Objects created inside a batch get Awake together when the batch closes. */
    void BeginBatch();
    void EndBatch();

    /* First component of type T in creation order (inactive objects included unless asked). */
    template <class T>
    T* FindObjectOfType(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = true) const;
    const std::vector<GameObject*>& Objects() const { return _objectOrder; }
    size_t ObjectCount() const { return _objectOrder.size(); }

    // Frame.
    void RunFrame(float deltaTime);
    const Time& GetTime() const { return _time; }
    void SetTimeScale(float scale) { _time.timeScale = scale < 0.0f ? 0.0f : scale; }
    float FixedStepAlpha() const { return _fixedClock.Alpha(); }
    /* Tells every live component that the application gained or lost focus. */
    void SendApplicationFocus(bool focused);

    // Services.
    RoutineScheduler& Routines() { return _routines; }
    TweenManager& Tweens() { return *_tweens; }
    /* Game-state random numbers (seeded, reproducible). */
    Random& GetRandom() { return _random; }
    /* Cosmetic random numbers: looks and effects, never game state. */
    Random& CosmeticRandom() { return _cosmeticRandom; }
    /* True while something draws this scene (a renderer sets it when it attaches, clears it
       when it detaches). Work that only shows, such as spinning wheels and squash-and-bob, is
       skipped without it: headless runs do not pay for it, and the game is the same either
       way. Off by default. */
    bool IsPresentationAttached() const { return _presentationAttached; }
    /* Grows whenever the local rotation or scale of an object with an interface element is
       set, any object is switched on or off,
       queued for removal, or the children of an object change: while it stays the same, none of
       these has changed anywhere in the scene. */
    uint64_t TreeChanges() const { return _treeChanges; }
    void SetPresentationAttached(bool attached) { _presentationAttached = attached; }
    TemplateRegistry& Templates() { return _templates; }
    ServiceRegistry& Services() { return _services; }
    template <class T>
    T* GetService() const {
        return _services.Get<T>();
    }

    /* Tears every object down at the end of this frame and runs the entry point again (the
       engine's "reload the first scene"). */
    void ReloadFirstScene();
    void SetEntryPoint(std::function<void(Scene&)> entry) { _entryPoint = std::move(entry); }
    /* Builds the scene through the entry point (inside a batch). */
    void Load();
    int LoadCount() const { return _loadCount; }

private:
    friend class Component;
    friend class GameObject;
    void Register(Component* component);
    void Awaken(Component* component);
    void RefreshLive(GameObject& root);
    void SetLive(Component* component, bool live);
    /* Marks an object and everything below it for removal (the queue holds the roots). */
    void MarkDestroyPending(GameObject& root);
    /* Keeps removal whole across a re-parenting: under a dying parent the object goes too; out
       of a dying subtree it still goes, on its own. */
    void Reparented(GameObject& object);
    void FlushDestroyed();
    /* Notes the local pose of every object with a fixed step hook, as it stands before a step
       (`before`) or after the frame's last step. */
    void RecordStepPoses(bool before);
    void DestroyEverything();
    void ForEachLive(std::vector<Component*>& list, void (Component::*hook)(), uint8_t skipFlag);

    /* The components of one type that a look by type was asked for, in creation order, kept
       up to date from then on: a look goes through these instead of every component. */
    struct Kind {
        /* The component as the type, or nullptr when it is not one. */
        void* (*as)(Component*);
        struct Member {
            Component* component;
            void* object;  // the component as the type
        };
        std::vector<Member> members;
    };
    template <class T>
    const std::vector<Kind::Member>& MembersOf() const;
    /* Adds a new component to the kinds it belongs to. */
    void AddToKinds(Component* component);

    Settings _settings;
    Time _time;
    FixedStepClock _fixedClock;
    std::vector<std::unique_ptr<GameObject>> _storage;  // owns every object
    std::vector<GameObject*> _objectOrder;              // creation order
    std::vector<Component*> _components;                // creation order
    mutable std::unordered_map<std::type_index, Kind> _kinds;
    // Per-hook lists in creation order: a component leaves one once it showed it has no such
    // hook. Components wait in `_pendingStart` until they start.
    std::vector<Component*> _updateList;
    std::vector<Component*> _fixedUpdateList;
    std::vector<Component*> _lateUpdateList;
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _pendingAwake;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    int _batchDepth = 0;
    RoutineScheduler _routines;
    std::unique_ptr<TweenManager> _tweens;
    Random _random;
    Random _cosmeticRandom;
    bool _presentationAttached = false;
    uint64_t _treeChanges = 0;
    TemplateRegistry _templates;
    ServiceRegistry _services;
    std::function<void(Scene&)> _entryPoint;
    bool _reloadRequested = false;
    int _loadCount = 0;
};

inline void GameObject::NoteTreeChange() {
    ++_scene->_treeChanges;
}

// ---- templates ----

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyPending) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyPending) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (GameObject* child : _children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !IsActiveInHierarchy()) {
        return out;
    }
    for (T* own : GetComponents<T>()) {
        out.push_back(own);
    }
    for (GameObject* child : _children) {
        for (T* found : child->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(found);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->_parent) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
const std::vector<Scene::Kind::Member>& Scene::MembersOf() const {
    auto [it, added] = _kinds.try_emplace(std::type_index(typeid(T)));
    Kind& kind = it->second;
    if (added) {
        kind.as = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        for (Component* c : _components) {
            if (void* object = kind.as(c)) {
                kind.members.push_back({c, object});
            }
        }
    }
    return kind.members;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const Kind::Member& member : MembersOf<T>()) {
        const Component* c = member.component;
        if (!c->_destroyPending && (includeInactive || c->IsActiveAndEnabled())) {
            return static_cast<T*>(member.object);
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const Kind::Member& member : MembersOf<T>()) {
        const Component* c = member.component;
        if (!c->_destroyPending && (includeInactive || c->IsActiveAndEnabled())) {
            out.push_back(static_cast<T*>(member.object));
        }
    }
    return out;
}

}  // namespace carlot::platform
