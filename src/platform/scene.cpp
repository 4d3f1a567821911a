/*
 * Keeps a tree of game objects with components and drives it frame by frame. Components join the
 * scene's lists when attached, wake once their object is active, and get Start at the beginning of
 * a later frame. RunFrame goes through clocks, Start, fixed steps, Update, routines, tweens,
 * LateUpdate and end-of-frame routines, and frees destroyed objects last. Destroy only marks and
 * queues, so pointers stay usable until FlushDestroyed. World positions, rotations and scales are
 * computed on demand and kept until a change forgets them down the tree. Entry points that run
 * hooks hold a Playing, which makes Scene::Running return their scene.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/log.h"
#include "platform/tween.h"

namespace carlot::platform {

namespace {
// The latest `Scene::Playing` entry alive on this thread; the entries form a list through
// their `_outer` links, so the running scene is always one that is entered and alive.
thread_local Scene::Playing* t_innermost = nullptr;

/* The same values to the bit (a zero's sign included). */
template <class V>
bool SameBits(const V& a, const V& b) {
    // Unlike ==, this treats a NaN as equal to itself when its bits match. V must have no padding
    // bytes, whose content would be compared too.
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}
}  // namespace

Scene::Playing::Playing(Scene& scene) : _scene(&scene), _outer(t_innermost) {
    t_innermost = this;
}

// Entries may end out of order. With A outermost, then B, then C, ending B while C is innermost
// links C straight to A, so ending C later restores A and not a dead entry.
Scene::Playing::~Playing() {
    if (t_innermost == this) {
        t_innermost = _outer;
        return;
    }
    for (Playing* entry = t_innermost; entry != nullptr; entry = entry->_outer) {
        if (entry->_outer == this) {
            entry->_outer = _outer;
            return;
        }
    }
}

Scene* Scene::Running() {
    return t_innermost != nullptr ? t_innermost->_scene : nullptr;
}

// ---- Component ----

Scene& Component::GetScene() const {
    return _gameObject->GetScene();
}

const Time& Component::GetTime() const {
    return GetScene().GetTime();
}

// Outside a batch, OnEnable or OnDisable runs inside this call. Before Awake only the flag is
// kept, and it is read when the component wakes.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    GetScene().RefreshLive(*_gameObject);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _awake && !_destroyPending && _gameObject->IsActiveInHierarchy();
}

// The component's life token ends the routine when the component is destroyed, and its address is
// the key StopAllRoutines uses. When the start is refused, the Routine argument still owns the
// coroutine and frees it on return.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject->IsActiveInHierarchy() || _destroyPending) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   _gameObject->GetName() + "' is inactive!");
        return {};
    }
    return GetScene().Routines().Start(Life(), std::move(routine), this);
}

// Clears the caller's handle even when the routine had already ended, so the same variable can be
// reused.
void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) {
        GetScene().Routines().Stop(handle);
    }
    handle = {};
}

void Component::StopAllRoutines() {
    GetScene().Routines().StopAll(this);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

GameObject::~GameObject() = default;

// Blends the local pose between the start and end of the last recorded fixed step. With x going
// from 0 to 0.4, an alpha of 0.25 draws x at 0.1. The kept transform is not changed.
void GameObject::DrawnLocalPose(float alpha, glm::vec3& position, glm::quat& rotation) const {
    position = _localPosition;
    rotation = _localRotation;
    // A step moves nothing of the lot further than this: a longer way is a jump, drawn at once.
    constexpr float kLongestStep = 1.0f;
    const StepPose* pose = _stepPose.get();
    // Blending holds only while the object still stands exactly where the step left it, under the
    // same parent. A move made afterwards, in Update for example, is drawn as it is.
    if (pose == nullptr || !_scene->IsPresentationAttached() || pose->parent != _parent ||
        pose->afterPosition != _localPosition || pose->afterRotation != _localRotation ||
        glm::distance(pose->beforePosition, pose->afterPosition) > kLongestStep) {
        return;
    }
    const float t = std::clamp(alpha, 0.0f, 1.0f);
    position = glm::mix(pose->beforePosition, pose->afterPosition, t);
    rotation = glm::slerp(pose->beforeRotation, pose->afterRotation, t);
}

bool GameObject::IsActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->_parent) {
        if (!o->_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    NoteTreeChange();
    _scene->RefreshLive(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // Walks up from the new parent; meeting this object there would close a loop, and every upward
    // walk through the tree would then run forever.
    for (const GameObject* o = parent; o != nullptr; o = o->_parent) {
        if (o == this) {
            Log::Error("Cannot make an object a child of its own descendant: " + _name);
            return;
        }
    }
    // Read before the links change, because these values go through the old parent.
    glm::vec3 worldPos = GetPosition();
    glm::quat worldRot = GetRotation();
    glm::vec3 worldScale = GetLossyScale();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent != nullptr) {
        _parent->_children.push_back(this);
    }
    NoteTreeChange();
    // The kept world values came from the old parent. They must be forgotten before SetPosition
    // and SetRotation below work out new local values.
    ForgetSubtreeWorld(kWorldAll);
    _scene->Reparented(*this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Scale is divided per axis: a world scale of 2 under a parent scaled by 4 becomes a local
        // 0.5. The floor of 1e-6 keeps a parent scale of zero from causing a division by zero.
        glm::vec3 parentScale = _parent != nullptr ? _parent->GetLossyScale() : glm::vec3(1.0f);
        SetLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    // Comes last, so hooks woken by the new parent's active state see the final pose.
    _scene->RefreshLive(*this);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* child : _children) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

// Built anew on each call, not kept. Read right to left: scale, then rotate, then translate, then
// the parents' matrices.
glm::mat4 GameObject::LocalToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                      glm::toMat4(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
    return _parent != nullptr ? _parent->LocalToWorld() * local : local;
}

glm::mat4 GameObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

// A known bit on an object implies the same bit on all its ancestors. ForgetSubtreeWorld relies on
// this to stop early, so whatever sets a bit here must have filled the parent's first.
glm::vec3 GameObject::GetPosition() const {
    if ((_worldKnown & kWorldPosition) == 0) {
        if (_parent != nullptr) {
            // The parent's position is known from now on as well, so forgetting it later reaches
            // this object (see ForgetWorld).
            _parent->GetPosition();
            _worldPosition = _parent->TransformPoint(_localPosition);
        } else {
            _worldPosition = _localPosition;
        }
        _worldKnown |= kWorldPosition;
    }
    return _worldPosition;
}

glm::quat GameObject::GetRotation() const {
    if ((_worldKnown & kWorldRotation) == 0) {
        _worldRotation =
            _parent != nullptr ? _parent->GetRotation() * _localRotation : _localRotation;
        _worldKnown |= kWorldRotation;
    }
    return _worldRotation;
}

glm::vec3 GameObject::GetLossyScale() const {
    if ((_worldKnown & kWorldScale) == 0) {
        // Scales are multiplied per axis without regard to rotation, so under a turned, unevenly
        // scaled parent this is not the exact shape that LocalToWorld gives.
        _worldScale = _parent != nullptr ? _parent->GetLossyScale() * _localScale : _localScale;
        _worldKnown |= kWorldScale;
    }
    return _worldScale;
}

// The listener is told only when a known position becomes unknown. Several moves with no read of
// the position in between give one call, so a listener must read the position again to hear of the
// next move.
void GameObject::ForgetWorldParts(uint8_t parts) {
    const bool positionKnown = (_worldKnown & parts & kWorldPosition) != 0;
    _worldKnown &= static_cast<uint8_t>(~parts);
    if (positionKnown && _positionListener != nullptr) {
        _positionListener->OnPositionForgotten(_positionCookie);
    }
}

// Takes separate masks because a change can reach further below than here: turning an object
// leaves its own position alone but moves its children.
void GameObject::ForgetWorldSlowly(uint8_t own, uint8_t below) {
    ForgetWorldParts(own);
    for (GameObject* child : _children) {
        child->ForgetSubtreeWorld(below);
    }
}

void GameObject::ForgetSubtreeWorld(uint8_t parts) {
    // One known bit among the parts is enough to go on. If none is known here, none can be known
    // below.
    if ((_worldKnown & parts) == 0) {
        return;  // forgotten here, so forgotten below
    }
    ForgetWorldParts(parts);
    for (GameObject* child : _children) {
        child->ForgetSubtreeWorld(parts);
    }
}

// Setting the local transform it already has leaves the kept world pose as it is: a vehicle
// standing or driving straight sets the same values at every step.
void GameObject::SetPosition(const glm::vec3& world) {
    const glm::vec3 local = _parent != nullptr ? _parent->InverseTransformPoint(world) : world;
    if (!SameBits(local, _localPosition)) {
        SetLocalPosition(local);
    }
}

void GameObject::SetRotation(const glm::quat& world) {
    // Takes the parent's rotation off the world rotation. Normalizing keeps rounding from building
    // up in the stored quaternion; a root keeps the given value unchanged.
    const glm::quat local =
        _parent != nullptr ? glm::normalize(glm::inverse(_parent->GetRotation()) * world) : world;
    if (!SameBits(local, _localRotation)) {
        SetLocalRotation(local);
    }
}

// Applies scale, rotation and translation at this level, then hands the result up, so each
// ancestor works on a point in its own local space.
glm::vec3 GameObject::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = _localRotation * (local * _localScale) + _localPosition;
    return _parent != nullptr ? _parent->TransformPoint(p) : p;
}

// Undoes the outermost ancestor first and this object last, the reverse of TransformPoint.
glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = _parent != nullptr ? _parent->InverseTransformPoint(world) : world;
    glm::vec3 scaled = glm::inverse(_localRotation) * (p - _localPosition);
    // Dividing by the size and multiplying by the sign keeps mirrored axes right: 6 under a scale
    // of -2 gives 6 / 2 * -1 = -3. An axis scaled to zero gives 0, as its sign is 0.
    return scaled / glm::max(glm::abs(_localScale), glm::vec3(1e-9f)) * glm::sign(_localScale);
}

// Uses rotation only, so the length is kept and neither scale nor position matters.
glm::vec3 GameObject::TransformDirection(const glm::vec3& local) const {
    return GetRotation() * local;
}

glm::vec3 GameObject::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(GetRotation()) * world;
}

void GameObject::LookAt(const glm::vec3& target) {
    glm::vec3 dir = target - GetPosition();
    // The squared length is compared: targets closer than 1e-6 give no usable direction and leave
    // the rotation alone.
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down would make the direction parallel to the up vector, and
    // no sideways axis could be derived. Z then takes over as up.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) {
        up = glm::vec3(0, 0, 1);
    }
    SetRotation(glm::quatLookAtLH(dir, up));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner must be set, and the component stored, before Register, which may call Awake at
    // once; Awake can then reach its object and find itself among the components.
    raw->_gameObject = this;
    // A component added to an object queued for removal goes with it and never wakes.
    raw->_destroyPending = _destroyPending;
    _shapesLayout = _shapesLayout || raw->ShapesLayout();
    _components.push_back(std::move(component));
    _scene->Register(raw);
    return raw;
}

// Parents come before their children, in child order; waking and teardown follow this order.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (GameObject* child : _children) {
        child->CollectSubtree(out);
    }
}

// ---- TemplateRegistry ----

void TemplateRegistry::Register(Template templ) {
    // A second template with the same name replaces the first.
    std::string name = templ.name;
    _templates[name] = std::move(templ);
}

void TemplateRegistry::Register(std::string name,
                                std::function<void(GameObject&, const Json&)> build, Json data) {
    Register(Template{name, std::move(build), std::move(data)});
}

const Template* TemplateRegistry::Find(const std::string& name) const {
    auto it = _templates.find(name);
    return it == _templates.end() ? nullptr : &it->second;
}

// ---- Scene ----

Scene::Scene(Settings settings)
    : _settings(settings),
      _fixedClock(settings.fixedStep, settings.maxFixedStepsPerFrame),
      _tweens(std::make_unique<TweenManager>(settings.seed ^ 0x7457u)),
      _random(settings.seed),
      _cosmeticRandom(settings.seed ^ 0xC05E71Cull) {
    _time.fixedDeltaTime = settings.fixedStep;
}

Scene::~Scene() {
    // OnDisable and OnDestroy run during teardown and may ask for Scene::Running.
    Playing playing(*this);
    DestroyEverything();
}

// _storage owns the object while _objectOrder keeps plain pointers in creation order. The parent
// link is set directly, as a new object has no components to wake or old parent to leave.
GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    _storage.push_back(std::move(object));
    _objectOrder.push_back(raw);
    if (parent != nullptr) {
        raw->_parent = parent;
        parent->_children.push_back(raw);
        ++_treeChanges;
        // Created under a parent queued for removal: it is removed with that parent.
        raw->_destroyPending = parent->_destroyPending;
    }
    return raw;
}

GameObject* Scene::Instantiate(const std::string& templateName, GameObject* parent,
                               const glm::vec3& position, const glm::quat& rotation) {
    const Template* templ = _templates.Find(templateName);
    if (templ == nullptr) {
        Log::Error("The template '" + templateName + "' does not exist.");
        return nullptr;
    }
    return Instantiate(*templ, parent, position, rotation);
}

GameObject* Scene::Instantiate(const Template& templ, GameObject* parent, const glm::vec3& position,
                               const glm::quat& rotation) {
    Playing playing(*this);
    // The batch holds back Awake until the pose is set and the template's build has finished, so
    // hooks see the whole object. Called inside another batch, waking waits for that outer one.
    BeginBatch();
    GameObject* root = CreateObject(templ.name, parent);
    // Position and rotation are world values, converted to local ones under the parent.
    root->SetPosition(position);
    root->SetRotation(rotation);
    if (templ.build) {
        templ.build(*root, templ.data);
    }
    EndBatch();
    return root;
}

// The subtree is flagged at once but freed only by FlushDestroyed. A child of a queued object is
// already flagged, so destroying it again does nothing.
void Scene::Destroy(GameObject* object) {
    if (object == nullptr || object->_destroyPending) {
        return;
    }
    MarkDestroyPending(*object);
    _destroyQueue.push_back(object);
}

// Keeps the rule that a flagged object is either queued itself or below a queued one. Otherwise it
// would stay flagged and never be freed.
void Scene::Reparented(GameObject& object) {
    if (object._parent != nullptr && object._parent->_destroyPending) {
        MarkDestroyPending(object);  // goes with its new parent
    } else if (object._destroyPending && std::find(_destroyQueue.begin(), _destroyQueue.end(),
                                                   &object) == _destroyQueue.end()) {
        _destroyQueue.push_back(&object);  // moved out of a subtree queued for removal: still goes
    }
}

void Scene::MarkDestroyPending(GameObject& root) {
    ++_treeChanges;
    std::vector<GameObject*> subtree;
    root.CollectSubtree(subtree);
    for (GameObject* o : subtree) {
        o->_destroyPending = true;
        for (auto& c : o->_components) {
            c->_destroyPending = true;
        }
    }
}

// OnDisable waits for the flush as well, but the flag stops the frame hooks immediately.
void Scene::Destroy(Component* component) {
    if (component == nullptr || component->_destroyPending) {
        return;
    }
    component->_destroyPending = true;
    _componentDestroyQueue.push_back(component);
}

void Scene::BeginBatch() {
    ++_batchDepth;
}

// Batches nest, and only the outermost close wakes anything. The depth is back at 0 before the
// hooks run, so components they attach wake at once instead of joining this batch.
void Scene::EndBatch() {
    Playing playing(*this);
    if (--_batchDepth > 0) {
        return;
    }
    _batchDepth = 0;
    // Awake for the whole batch first, then OnEnable, both in creation order.
    std::vector<Component*> batch;
    // Taken out first, because Awake may itself add to _pendingAwake while the batch is being
    // walked.
    batch.swap(_pendingAwake);
    std::vector<Component*> deferred;
    for (Component* c : batch) {
        if (c->_destroyPending) {
            continue;
        }
        if (c->_gameObject->IsActiveInHierarchy()) {
            c->_awake = true;
            c->Awake();
        } else {
            deferred.push_back(c);  // wakes when its object is first activated
        }
    }
    for (Component* c : batch) {
        if (c->_awake && !c->_destroyPending) {
            // The state is read now, after all Awake calls: a component that one of them disabled
            // gets no OnEnable.
            SetLive(c, c->IsActiveAndEnabled());
        }
    }
    _pendingAwake.insert(_pendingAwake.end(), deferred.begin(), deferred.end());
}

// The component joins every hook list whether it is active or not; ForEachLive filters by state.
// Turning it off and on again therefore keeps its place in the creation order.
void Scene::Register(Component* component) {
    _components.push_back(component);
    AddToKinds(component);
    _updateList.push_back(component);
    _fixedUpdateList.push_back(component);
    _lateUpdateList.push_back(component);
    _pendingStart.push_back(component);
    if (component->_destroyPending) {
        return;  // added to an object queued for removal: the flush drops it from the lists
    }
    if (_batchDepth > 0) {
        _pendingAwake.push_back(component);
        return;
    }
    if (component->_gameObject->IsActiveInHierarchy()) {
        Awaken(component);
    } else {
        _pendingAwake.push_back(component);
    }
}

void Scene::AddToKinds(Component* component) {
    for (auto& [type, kind] : _kinds) {
        // A null result means the component is not of this kind. The converted pointer is stored
        // beside the component, so later lookups need no further conversion.
        if (void* object = kind.as(component)) {
            kind.members.push_back({component, object});
        }
    }
}

void Scene::Awaken(Component* component) {
    Playing playing(*this);
    // Removed from the waiting list before Awake, so that a later batch close does not wake it
    // again.
    auto it = std::find(_pendingAwake.begin(), _pendingAwake.end(), component);
    if (it != _pendingAwake.end()) {
        _pendingAwake.erase(it);
    }
    component->_awake = true;
    component->Awake();
    SetLive(component, component->IsActiveAndEnabled());
}

void Scene::SetLive(Component* component, bool live) {
    if (component->_live == live) {
        return;
    }
    // Set before the hook, so a hook that switches its own component finds the new state. Because
    // equal states return early, OnEnable and OnDisable alternate.
    component->_live = live;
    if (live) {
        component->OnEnable();
    } else {
        component->OnDisable();
    }
}

void Scene::RefreshLive(GameObject& root) {
    Playing playing(*this);
    if (_batchDepth > 0) {
        return;  // the batch's close sorts out awake and live states
    }
    // A copy of the subtree, because hooks may add or move children during the walk.
    std::vector<GameObject*> subtree;
    root.CollectSubtree(subtree);
    const bool active = root.IsActiveInHierarchy();
    for (GameObject* o : subtree) {
        const bool objectActive = active && o->IsActiveInHierarchy();
        // Counts by index and reads the size each time, as Awake may attach components to this
        // same object and move the vector's contents.
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_destroyPending) {
                continue;
            }
            if (!c->_awake) {
                if (objectActive) {
                    Awaken(c);
                }
                continue;
            }
            if (!objectActive) {
                // Routines stop with their object's deactivation, as the engine does.
                _routines.StopAll(c);
            }
            SetLive(c, c->IsActiveAndEnabled());
        }
    }
}

void Scene::ForEachLive(std::vector<Component*>& list, void (Component::*hook)(),
                        uint8_t skipFlag) {
    // Components that hooks add during the pass lie past this count and are left for the next one.
    // Indexing stays valid when the list grows.
    const size_t count = list.size();
    bool drop = false;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // A component with this skip bit leaves the list for good. Removal waits until after the
        // loop, since erasing earlier would shift the entries still to be visited.
        if ((c->_skipHooks & skipFlag) != 0) {
            drop = true;
            continue;
        }
        if (c->_live && c->_started && !c->_destroyPending) {
            (c->*hook)();
        }
    }
    if (drop) {
        std::erase_if(list, [skipFlag](Component* c) { return (c->_skipHooks & skipFlag) != 0; });
    }
}

// Runs one whole frame. The phase order is a contract: hooks in a later phase can count on the
// results of the earlier ones.
void Scene::RunFrame(float deltaTime) {
    Playing playing(*this);
    if (deltaTime < 0.0f) {
        deltaTime = 0.0f;
    }
    const float unscaled = deltaTime;
    // Only the scaled side is capped. With a cap of 0.1 and a time scale of 0.5, a delta of 0.4
    // adds 0.05 to game time but the full 0.4 to unscaled time.
    const float clamped = std::min(deltaTime, _settings.maxDeltaTime);
    const float scaled = clamped * _time.timeScale;
    _time.unscaledDeltaTime = unscaled;
    _time.unscaledTime += unscaled;
    _time.frameCount += 1;
    _time.time += static_cast<double>(scaled);
    _time.deltaTime = scaled;
    // Routines started anywhere in this frame measure their waits from this frame's clocks.
    _routines.time = _time.time;
    _routines.unscaledTime = _time.unscaledTime;
    _routines.frame = _time.frameCount;

    // Start: every live component that has not started yet, in creation order.
    if (!_pendingStart.empty()) {
        // Components that are not live stay in the list until a frame finds them live. Those
        // attached during this loop get Start in the next frame, and until then ForEachLive skips
        // them.
        const size_t count = _pendingStart.size();
        bool started = false;
        for (size_t i = 0; i < count; ++i) {
            Component* c = _pendingStart[i];
            if (c->_live && !c->_started && !c->_destroyPending) {
                c->_started = true;
                started = true;
                c->Start();
            }
        }
        if (started) {
            std::erase_if(_pendingStart, [](Component* c) { return c->_started; });
        }
    }

    // Fixed steps.
    const int steps = _fixedClock.Advance(scaled);
    _time.inFixedStep = true;
    // During fixed steps deltaTime reads as the step length, so code shared with Update works in
    // both; the frame's own value is put back afterwards.
    _time.deltaTime = _settings.fixedStep;
    for (int s = 0; s < steps; ++s) {
        if (_presentationAttached) {
            // Recorded anew before each step, so only the last one is blended. Three steps of 0.1
            // from x = 0 leave a start of 0.2 and an end of 0.3.
            RecordStepPoses(true);
        }
        _time.fixedTime += static_cast<double>(_settings.fixedStep);
        ForEachLive(_fixedUpdateList, &Component::FixedUpdate, Component::kSkipFixedUpdate);
    }
    // A frame without steps keeps the earlier record, which drawing goes on blending with a new
    // alpha.
    if (_presentationAttached && steps > 0) {
        RecordStepPoses(false);
    }
    _time.inFixedStep = false;

    _time.deltaTime = scaled;

    // LateUpdate comes after routines and tweens, so it sees the positions they set this frame.
    ForEachLive(_updateList, &Component::Update, Component::kSkipUpdate);
    _routines.Step();
    _tweens->Update(scaled, unscaled);
    ForEachLive(_lateUpdateList, &Component::LateUpdate, Component::kSkipLateUpdate);
    _routines.StepEndOfFrame();
    FlushDestroyed();

    if (_reloadRequested) {
        // Cleared before loading, so a reload asked for by the new scene's own hooks is kept for
        // the next frame.
        _reloadRequested = false;
        DestroyEverything();
        Load();
    }
}

void Scene::RecordStepPoses(bool before) {
    // Covers only objects that have a live component in the fixed list. Two such components on one
    // object simply record the same pose twice.
    for (Component* c : _fixedUpdateList) {
        if (!c->_live || c->_destroyPending || (c->_skipHooks & Component::kSkipFixedUpdate) != 0) {
            continue;
        }
        GameObject& object = c->GetGameObject();
        if (!object._stepPose) {
            object._stepPose = std::make_unique<StepPose>();
            object._stepPose->afterPosition = object._localPosition;
            object._stepPose->afterRotation = object._localRotation;
            object._stepPose->parent = object._parent;
        }
        StepPose& pose = *object._stepPose;
        if (before) {
            pose.beforePosition = object._localPosition;
            pose.beforeRotation = object._localRotation;
            pose.parent = object._parent;
        } else {
            pose.afterPosition = object._localPosition;
            pose.afterRotation = object._localRotation;
            if (pose.parent != object._parent) {
                // Moved to another parent during the step: nothing to draw between.
                pose.beforePosition = pose.afterPosition;
                pose.beforeRotation = pose.afterRotation;
                pose.parent = object._parent;
            }
        }
    }
}

// Reaches live components even before their Start, unlike the frame hooks, so handlers must not
// depend on it.
void Scene::SendApplicationFocus(bool focused) {
    Playing playing(*this);
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c->_live && !c->_destroyPending) {
            c->OnApplicationFocus(focused);
        }
    }
}

// Works in passes. Each takes the queued roots and components, runs OnDisable for all of them,
// then OnDestroy, and only afterwards removes pointers and frees memory, so hooks can still reach
// other objects dying in the same pass.
void Scene::FlushDestroyed() {
    // OnDestroy may destroy more objects: loop until nothing is queued.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<Component*> components;
        // Both queues are emptied by swapping, so whatever the hooks destroy gathers for the next
        // pass.
        components.swap(_componentDestroyQueue);
        std::vector<GameObject*> roots;
        roots.swap(_destroyQueue);
        // A root inside another queued root's subtree is collected with it, once.
        std::erase_if(roots, [](GameObject* root) {
            for (GameObject* o = root->_parent; o != nullptr; o = o->_parent) {
                if (o->_destroyPending) {
                    return true;
                }
            }
            return false;
        });

        std::vector<GameObject*> objects;
        for (GameObject* root : roots) {
            root->CollectSubtree(objects);
        }
        // Everything collected goes, whatever joined the subtree after it was queued: no list
        // may keep a pointer to a component freed here.
        // A component queued on its own whose object goes too is handled once, with the object.
        std::erase_if(components, [](Component* c) { return c->_gameObject->_destroyPending; });
        ++_treeChanges;
        for (GameObject* o : objects) {
            o->_destroyPending = true;
            for (auto& c : o->_components) {
                c->_destroyPending = true;
                components.push_back(c.get());
            }
        }
        for (Component* c : components) {
            if (c->_live) {
                c->_live = false;
                c->OnDisable();
            }
        }
        for (Component* c : components) {
            _routines.StopAll(c);
            // A component that never woke gets no OnDestroy, which keeps the two hooks paired.
            if (c->_awake) {
                c->OnDestroy();
            }
            // An expired life together with the pending flag marks what this pass has handled.
            // Things that OnDestroy has just queued are flagged but not expired, so the tests
            // below leave them alone.
            c->ExpireLife();
        }
        for (GameObject* o : objects) {
            o->ExpireLife();
        }

        // Drop the components from the scene's lists and their objects.
        auto dead = [](Component* c) { return c->_destroyPending && c->Life().expired(); };
        // These lists hold plain pointers and their test reads the component, so they must be
        // cleaned before any component is freed.
        for (auto* list :
             {&_components, &_updateList, &_fixedUpdateList, &_lateUpdateList, &_pendingStart}) {
            std::erase_if(*list, dead);
        }
        for (auto& [type, kind] : _kinds) {
            std::erase_if(kind.members,
                          [&dead](const Kind::Member& m) { return dead(m.component); });
        }
        _pendingAwake.erase(std::remove_if(_pendingAwake.begin(), _pendingAwake.end(), dead),
                            _pendingAwake.end());
        for (Component* c : components) {
            GameObject* owner = c->_gameObject;
            if (owner->_destroyPending && owner->Life().expired()) {
                continue;  // goes with its object
            }
            // The object survives and only this component goes; erasing its unique_ptr frees it.
            auto& list = owner->_components;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                list.end());
        }
        // Detach the removed roots from surviving parents, then free the objects.
        ++_treeChanges;
        for (GameObject* root : roots) {
            GameObject* parent = root->_parent;
            // A parent handled in this same pass is about to be freed, so its child list needs no
            // update.
            if (parent != nullptr && !(parent->_destroyPending && parent->Life().expired())) {
                auto& siblings = parent->_children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
            }
        }
        // Only objects processed in this pass go: OnDestroy may have queued more for the next.
        auto gone = [](GameObject* o) { return o->_destroyPending && o->Life().expired(); };
        // Cleaned before _storage, which owns the objects: the test reads each object and needs it
        // alive.
        _objectOrder.erase(std::remove_if(_objectOrder.begin(), _objectOrder.end(), gone),
                           _objectOrder.end());
        // Frees the objects together with the components they own.
        _storage.erase(std::remove_if(_storage.begin(), _storage.end(),
                                      [](const std::unique_ptr<GameObject>& o) {
                                          return o->_destroyPending && o->Life().expired();
                                      }),
                       _storage.end());
    }
}

void Scene::DestroyEverything() {
    for (GameObject* o : _objectOrder) {
        // Queuing the roots is enough, as their subtrees are collected with them. Destroy runs no
        // hooks, so the list does not change during this loop.
        if (o->_parent == nullptr) {
            Destroy(o);
        }
    }
    FlushDestroyed();
    // Catches routines started directly on the scheduler, whose owners may outlive the objects.
    _routines.StopEverything();
    _tweens->KillAll();
}

// Only sets a flag, so a hook can call it without destroying itself mid-frame; RunFrame acts on it
// after its flush.
void Scene::ReloadFirstScene() {
    _reloadRequested = true;
}

void Scene::Load() {
    Playing playing(*this);
    ++_loadCount;
    // The whole entry point is one batch, so all the objects it builds exist before the first
    // Awake.
    BeginBatch();
    if (_entryPoint) {
        _entryPoint(*this);
    }
    EndBatch();
}

}  // namespace carlot::platform
