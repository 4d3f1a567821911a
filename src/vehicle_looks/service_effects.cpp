/*
 * Drives what a player sees while a car is serviced: a before-service look goes on, work visuals
 * run, and the finished look replaces them. InitVfx saves or hides what CompleteVfx later puts
 * back, so it has to run first; BeginVfx, where an effect has one, starts the visuals in between.
 * The effects reach the car through small lookup helpers that return null when a link is missing,
 * and then skip that part. Spawned objects belong to the scene and are kept as handles, while
 * timed changes run as scene tweens tied to the effect's life.
 */
#include "vehicle_looks/service_effects.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/particles.h"
#include "platform/render/render_components.h"
#include "traffic/road_user.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/part_animator.h"
#include "vehicle_looks/serviced_vehicle.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"

namespace carlot::vehicle_looks {

namespace {

const char* const kColor = "_Color";
const char* const kDirtyTexture = "_DirtyTexture";

// The cast gives null both for no vehicle and for one that does not implement IServicedVehicle, so
// callers have a single null test to make.
IServicedVehicle* Serviced(const VfxBase& effect) {
    return dynamic_cast<IServicedVehicle*>(effect.GetVehicle());
}

VehiclePartLocator* Locator(const VfxBase& effect) {
    IServicedVehicle* vehicle = Serviced(effect);
    return vehicle != nullptr ? vehicle->PartLocator() : nullptr;
}

// Null if the vehicle, its locator or the part is absent. Effects call this at the moment of use
// instead of storing part pointers; EngineFixVfx keeps the hood, but as a handle.
platform::GameObject* PartObject(const VfxBase& effect, CarPart part) {
    VehiclePartLocator* locator = Locator(effect);
    return locator != nullptr ? locator->GetTransform(part) : nullptr;
}

// Looks on the model object itself, not on its children, so the component has to sit at the
// model's root to be found.
template <class T>
T* OnModel(const VfxBase& effect) {
    IServicedVehicle* vehicle = Serviced(effect);
    platform::GameObject* model = vehicle != nullptr ? vehicle->VehicleModel() : nullptr;
    return model != nullptr ? model->GetComponent<T>() : nullptr;
}

// Handles whose object has already gone are skipped, and the list ends up empty, so calling this
// twice or on an empty list does nothing more.
void DestroyAll(platform::Scene& scene, std::vector<platform::Handle<platform::GameObject>>& list) {
    for (auto& handle : list) {
        if (platform::GameObject* object = handle.Get()) {
            scene.Destroy(object);
        }
    }
    list.clear();
}

// Start methods call this before they create a replacement, so a repeated start does not leave a
// second copy in the scene.
void DestroyOne(platform::Scene& scene, platform::Handle<platform::GameObject>& handle) {
    if (platform::GameObject* object = handle.Get()) {
        scene.Destroy(object);
    }
    handle.Reset();
}

/* The wheel's quarter turn that points the dust away from the car: right wheels -90, left +90. */
float DustYaw(CarPart wheel) {
    return wheel == CarPart::WheelFR || wheel == CarPart::WheelRR ? -90.0f : 90.0f;
}

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace

// The caller gets a plain pointer and has to put it in a handle to be able to destroy the object
// later. The emitter is already playing on return, so settings such as PaintVfx's start colour are
// applied to a running emitter.
platform::GameObject* CreateEffect(platform::GameObject& parent, const std::string& effect,
                                   const glm::vec3& localPosition, const glm::quat& localRotation) {
    platform::GameObject* object = parent.GetScene().CreateObject(effect, &parent);
    object->SetTag(effect);
    object->SetLocalPosition(localPosition);
    object->SetLocalRotation(localRotation);
    auto* particles = object->AddComponent<platform::ParticleEmitter>();
    particles->Play();
    return object;
}

// ---- shine ----

void ShineVfx::PlayShineVfx(const std::vector<platform::Handle<platform::MeshRenderer>>& renderers,
                            float duration) {
    // Copied because the tween outlives this call: RestoreMaterials passes its own _renderers,
    // which the next SwapMaterials clears.
    std::vector<platform::Handle<platform::MeshRenderer>> targets = renderers;
    // The highlight is set to its start at once, so no old slider value shows before the tween's
    // first step.
    for (auto& renderer : targets) {
        if (renderer) {
            renderer->GetMaterial().SetFloat(kShineSlider, -1.0f);
        }
    }
    // Two sweeps on the same renderers would write the slider in turn, so the earlier one ends
    // first.
    _tween.Kill();
    _tween = GetScene()
                 .Tweens()
                 .To(
                     [targets](float value) {
                         for (const auto& renderer : targets) {
                             if (renderer) {
                                 renderer->GetMaterial().SetFloat(kShineSlider, value);
                             }
                         }
                     },
                     -1.0f, 1.0f, duration)
                 .SetEase(platform::Ease::Linear)
                 .SetLink(Life());
}

// ---- material swap ----

void MaterialSwapVfx::SwapMaterials(const std::vector<CarPart>& parts,
                                    const std::function<void(platform::Material&)>& dress) {
    // 1. Empty the lists.
    _renderers.clear();
    // The three lists run parallel: entry i of each belongs to renderer i. They are emptied
    // together so that RestoreMaterials can pair them by index.
    _sharedMaterials.clear();
    _tempMaterials.clear();
    // 2. Every mesh renderer below each listed part.
    for (CarPart part : parts) {
        if (platform::GameObject* object = PartObject(*this, part)) {
            for (platform::MeshRenderer* renderer :
                 object->GetComponentsInChildren<platform::MeshRenderer>()) {
                _renderers.emplace_back(renderer);
            }
        }
    }
    // 3. Save the shared material, give the renderer its own copy with the before-service look.
    for (auto& renderer : _renderers) {
        // Saved before the look goes on, since this is what the renderer gets back at completion.
        _sharedMaterials.push_back(renderer->GetSharedMaterial());
        // A renderer may still hold its own copy, for instance from an earlier shine, which also
        // writes through GetMaterial. Setting the shared material again lets the look start from
        // that material instead of stacking on old changes.
        if (renderer->HasOwnMaterial()) {
            renderer->SetSharedMaterial(renderer->GetSharedMaterial());
        }
        platform::Material& own = renderer->GetMaterial();
        // Runs at once, inside this loop, so the callers' lambdas may safely refer to their effect
        // through this.
        dress(own);
        _tempMaterials.push_back(renderer->DrawnMaterial());
    }
}

void MaterialSwapVfx::RestoreMaterials(float shineSeconds) {
    for (size_t i = 0; i < _renderers.size(); ++i) {
        // A renderer destroyed in the meantime is skipped but still uses up its index, which keeps
        // the later pairs matched.
        if (platform::MeshRenderer* renderer = _renderers[i].Get()) {
            renderer->SetSharedMaterial(_sharedMaterials[i]);
        }
    }
    _tempMaterials.clear();
    // Comes after the materials are back, because the shine writes to whatever material the
    // renderer has at that time; started earlier, it would run on the dirty copy and be lost.
    // Without a ShineVfx on this object the car just changes back.
    if (ShineVfx* shine = GetComponent<ShineVfx>()) {
        shine->PlayShineVfx(_renderers, shineSeconds);
    }
}

void CarWashVfx::InitVfx() {
    SwapMaterials(m_partsToClean, [this](platform::Material& m) {
        m.SetTexture(kDirtyTexture, m_dirtyTexture);
        m.SetColor(kColor, m_dirtyColor);
    });
}

void CarWashVfx::BeginVfx(float) {
    DestroyOne(GetScene(), _foam);
    _foam = CreateEffect(GetGameObject(), m_foamParticle, glm::vec3(0.0f, 0.8f, 0.0f));
}

void CarWashVfx::CompleteVfx() {
    RestoreMaterials(MinimumMissionDuration());
    DestroyOne(GetScene(), _foam);
}

void PaintVfx::InitVfx() {
    // Looked up once here and used by both BeginVfx and CompleteVfx; without it no new colour is
    // chosen or applied.
    _partController = OnModel<CarPartController>(*this);
    SwapMaterials(m_paintedParts,
                  [this](platform::Material& m) { m.SetColor(kColor, m_dirtyColor); });
}

void PaintVfx::BeginVfx(float) {
    IServicedVehicle* vehicle = Serviced(*this);
    CarPartController* parts = _partController.Get();
    const VehicleConfig* config = vehicle != nullptr ? vehicle->VehicleConfig() : nullptr;
    if (config == nullptr || parts == nullptr) {
        return;
    }
    // A new colour: uniformly one of the kind's colours other than the current one (looks only:
    // the cosmetic stream).
    std::vector<VehicleColor> others;
    // If the current colour is not among the available ones, all of them stay candidates.
    for (VehicleColor c : config->GetAvailableColors()) {
        if (c != parts->Color()) {
            others.push_back(c);
        }
    }
    // When the current colour is the only choice there is no spray, and the car keeps its colour.
    if (others.empty()) {
        return;
    }
    // The index relies on Range leaving out its upper bound: with three available colours, one of
    // them current, others holds two and the index is 0 or 1.
    _paintColor = others[static_cast<size_t>(
        GetScene().CosmeticRandom().Range(0, static_cast<int>(others.size())))];
    DestroyOne(GetScene(), _particle);
    // The spray stands 1.2 to the negative x side; the 90 degree yaw turns its local +z towards
    // +x, back across this object's centre.
    platform::GameObject* spray =
        CreateEffect(GetGameObject(), m_paintParticle, glm::vec3(-1.2f, 1.2f, 0.0f), Yaw(90.0f));
    if (m_paintColorPair) {
        if (auto range = m_paintColorPair->GetPaintColorRange(_paintColor)) {
            // One t serves all channels, so the result lies on the straight line between the two
            // ends of the range: red from 0.2 to 0.6 with t = 0.25 gives 0.3.
            const float t = GetScene().CosmeticRandom().Value();
            spray->GetComponent<platform::ParticleEmitter>()->startColor =
                range->first + (range->second - range->first) * t;
        }
    }
    _particle = spray;
}

void PaintVfx::CompleteVfx() {
    // A live spray doubles as the sign that BeginVfx picked a colour. Without it _paintColor may
    // still be its default white, which must not reach the car, so this test has to come before
    // the spray is destroyed.
    if (CarPartController* parts = _partController.Get(); parts != nullptr && _particle) {
        parts->SetColor(_paintColor);
    }
    RestoreMaterials(MinimumMissionDuration());
    DestroyOne(GetScene(), _particle);
}

void PolishVfx::InitVfx() {
    SwapMaterials(m_partsToPolish,
                  [this](platform::Material& m) { m.SetColor(kColor, m_badPaintColor); });
}

void PolishVfx::BeginVfx(float) {
    DestroyOne(GetScene(), _sponge);
    platform::GameObject* sponge = GetScene().CreateObject("sponge", &GetGameObject());
    // The object's name is fixed, while the tag takes the configurable look.
    sponge->SetTag(m_sponge);
    sponge->SetLocalPosition(glm::vec3(0.0f, 1.05f, 0.3f));
    sponge->AddComponent<SpongeAnimation>()->Play("SpongeAnim");
    _sponge = sponge;
}

void PolishVfx::CompleteVfx() {
    // The sponge shrinks to nothing over half a second and then destroys itself. Its state goes to
    // "Empty" first so that it stops wiping while it shrinks.
    if (platform::GameObject* sponge = _sponge.Get()) {
        sponge->GetComponent<SpongeAnimation>()->Play("Empty");
        platform::Handle<platform::GameObject> handle(sponge);
        GetScene()
            .Tweens()
            .To<glm::vec3>([handle]() { return handle ? handle->GetLocalScale() : glm::vec3(0); },
                           [handle](glm::vec3 s) {
                               if (handle) {
                                   handle->SetLocalScale(s);
                               }
                           },
                           glm::vec3(0.0f), 0.5f)
            .SetLink(sponge->Life())
            .OnComplete([handle]() {
                if (handle) {
                    handle->GetScene().Destroy(handle.Get());
                }
            });
        // Let go at once, so a new BeginVfx makes its own sponge and does not cut this one's
        // shrinking short. From here the tween's handle is what leads to its removal.
        _sponge.Reset();
    }
    RestoreMaterials(MinimumMissionDuration());
}

// Time restarts at zero, so each wipe begins at the same point of the circle.
void SpongeAnimation::Play(std::string state) {
    _state = std::move(state);
    _time = 0.0f;
}

void SpongeAnimation::Update() {
    if (_state != "SpongeAnim") {
        return;
    }
    // The centre is taken on the first wiping update, after PolishVfx has placed the sponge, and
    // only once. Taking it again on a later Play would move the centre to wherever the sponge had
    // stopped.
    if (!_started) {
        _origin = GetGameObject().GetLocalPosition();
        _started = true;
    }
    _time += GetTime().deltaTime;
    // Circles over the roof and bonnet, a wipe a second.
    const float a = _time * 6.2831853f;
    // An oval of 0.35 in x and 0.7 in z, with two small bobs a round. At 0.25 s the angle is a
    // quarter turn: x and y offsets are 0, z is 0.7, and the yaw below is at its full 25 degrees.
    GetGameObject().SetLocalPosition(
        _origin + glm::vec3(std::cos(a) * 0.35f, 0.05f * std::sin(a * 2.0f), std::sin(a) * 0.7f));
    GetGameObject().SetLocalRotation(Yaw(std::sin(a) * 25.0f));
}

// ---- repairs ----

void EngineFixVfx::InitVfx() {
    _hood = PartObject(*this, CarPart::Hood);
    // A model without a hood still smokes, from a fixed place.
    const glm::vec3 at = _hood ? _hood->GetLocalPosition() : glm::vec3(0.0f, 0.8f, 0.8f);
    DestroyOne(GetScene(), _particle);
    _particle = CreateEffect(GetGameObject(), BrokenEngineParticle, at);
    if (IServicedVehicle* vehicle = Serviced(*this)) {
        vehicle->ShowEngineBroken(true);
    }
}

void EngineFixVfx::TurnHood(const glm::vec3& degrees) {
    platform::GameObject* hood = _hood.Get();
    if (hood == nullptr) {
        return;
    }
    // Opening and closing share one tween, so a close that comes during the opening replaces it
    // and starts from the angle the hood has reached.
    _hoodTween.Kill();
    platform::Handle<platform::GameObject> handle(hood);
    _hoodTween =
        GetScene()
            .Tweens()
            .To<glm::quat>(
                [handle]() { return handle ? handle->GetLocalRotation() : glm::quat(1, 0, 0, 0); },
                [handle](glm::quat q) {
                    if (handle) {
                        handle->SetLocalRotation(q);
                    }
                },
                glm::quat(glm::radians(degrees)), 0.2f)
            .SetLink(Life());
}

void EngineFixVfx::BeginVfx(float) {
    TurnHood(glm::vec3(-90.0f, 0.0f, 0.0f));
}

void EngineFixVfx::CompleteVfx() {
    // Emission stops but the object stays, which gives smoke already in the air time to thin out
    // before the delayed call removes it.
    if (platform::GameObject* smoke = _particle.Get()) {
        smoke->GetComponent<platform::ParticleEmitter>()->SetRateOverTime(0.0f);
    }
    _smokeEnd = GetScene()
                    .Tweens()
                    .DelayedCall(0.75f,
                                 [this]() {
                                     // At 0.75 s the smoke goes, the hood starts its 0.2 s way
                                     // down and the vehicle stops showing as broken, so the hood
                                     // is shut about 0.95 s after completion.
                                     DestroyOne(GetScene(), _particle);
                                     TurnHood(glm::vec3(0.0f));
                                     if (IServicedVehicle* vehicle = Serviced(*this)) {
                                         vehicle->ShowEngineBroken(false);
                                     }
                                 })
                    .SetLink(Life());
}

void TireFixVfx::InitVfx() {
    for (CarPart wheel : m_wheelParts) {
        platform::GameObject* object = PartObject(*this, wheel);
        VehiclePart* part = object != nullptr ? object->GetComponent<VehiclePart>() : nullptr;
        if (part == nullptr || part->m_meshFilterList.empty()) {
            continue;
        }
        // One field: the last wheel's mesh is the one put back on every wheel.
        _defaultWheels = part->m_meshFilterList.front();
        // Must follow the save above: the other way round, the flat wheel would be what
        // CompleteVfx puts back.
        part->m_meshFilterList.front() = m_badWheel;
    }
    if (IServicedVehicle* vehicle = Serviced(*this)) {
        vehicle->ShowTireBroken(true);
    }
}

void TireFixVfx::CompleteVfx() {
    DestroyAll(GetScene(), _dust);
    for (CarPart wheel : m_wheelParts) {
        platform::GameObject* object = PartObject(*this, wheel);
        VehiclePart* part = object != nullptr ? object->GetComponent<VehiclePart>() : nullptr;
        // Same test as in InitVfx, so a wheel that never got the flat mesh is left alone and
        // raises no dust.
        if (part == nullptr || part->m_meshFilterList.empty()) {
            continue;
        }
        part->m_meshFilterList.front() = _defaultWheels;
        _dust.emplace_back(
            CreateEffect(*object, m_dustParticle, glm::vec3(0.0f), Yaw(DustYaw(wheel))));
    }
    // A timer left from an earlier completion would remove the new dust too early.
    _dustTimer.Kill();
    _dustTimer = GetScene()
                     .Tweens()
                     .DelayedCall(m_dustSeconds,
                                  [this]() {
                                      DestroyAll(GetScene(), _dust);
                                      if (IServicedVehicle* vehicle = Serviced(*this)) {
                                          vehicle->ShowTireBroken(false);
                                      }
                                  })
                     .SetUpdate(true)
                     .SetLink(Life());
}

// Stops the pending timer, so its callback does not run on a disabled effect.
void TireFixVfx::OnDisable() {
    VfxBase::OnDisable();
    _dustTimer.Kill();
}

void RimChangeVfx::CompleteVfx() {
    DestroyAll(GetScene(), _dust);
    for (CarPart wheel : m_wheelParts) {
        platform::GameObject* object = PartObject(*this, wheel);
        if (object == nullptr) {
            continue;
        }
        // The new rim stays on the wheel (and turns with it).
        platform::GameObject* rim = GetScene().CreateObject("rim", object);
        // The rim is deliberately not added to _dust, whose contents the timer below destroys.
        rim->SetTag(m_rim);
        _dust.emplace_back(CreateEffect(*object, m_dustParticle, glm::vec3(0.0f), Yaw(-90.0f)));
    }
    _delayTween.Kill();
    _delayTween = GetScene()
                      .Tweens()
                      .DelayedCall(m_dustSeconds, [this]() { DestroyAll(GetScene(), _dust); })
                      .SetUpdate(true)
                      .SetLink(Life());
}

void RimChangeVfx::OnDisable() {
    VfxBase::OnDisable();
    _delayTween.Kill();
}

void SuspensionVfx::InitVfx() {
    // The smoke lasts from here to CompleteVfx; clearing first keeps a second InitVfx from
    // doubling it.
    DestroyAll(GetScene(), _particles);
    for (CarPart wheel : m_wheelParts) {
        if (platform::GameObject* object = PartObject(*this, wheel)) {
            _particles.emplace_back(CreateEffect(*object, m_smokeParticle));
        }
    }
}

void SuspensionVfx::CompleteVfx() {
    DestroyAll(GetScene(), _particles);
}

void ExhaustVfx::InitVfx() {
    DestroyOne(GetScene(), _particle);
    platform::GameObject* exhaust = PartObject(*this, CarPart::Exhaust);
    glm::vec3 at(0.3f, 0.3f, -1.2f);
    glm::quat turn(1, 0, 0, 0);
    if (exhaust != nullptr) {
        // At the exhaust's place in the world, held by this effect's object.
        at = GetGameObject().InverseTransformPoint(exhaust->GetPosition());
        // Takes this object's own turn out of the exhaust's world rotation: with this object at 90
        // degrees about y and the exhaust at 120, the effect gets 30 and ends up at 120 in the
        // world.
        turn = glm::inverse(GetGameObject().GetRotation()) * exhaust->GetRotation();
    }
    _particle = CreateEffect(GetGameObject(), m_badExhaustParticle, at, turn);
    if (IServicedVehicle* vehicle = Serviced(*this)) {
        // The ordinary exhaust smoke is off while the bad smoke plays; CompleteVfx turns it back
        // on.
        vehicle->ShowExhaustSmoke(false);
    }
}

void ExhaustVfx::CompleteVfx() {
    if (IServicedVehicle* vehicle = Serviced(*this)) {
        vehicle->ShowExhaustSmoke(true);
    }
    DestroyOne(GetScene(), _particle);
}

// ---- upgrades ----

void NeonVfx::CompleteVfx() {
    // Both the sprite and the colour pairs are needed; if either is missing nothing changes, and a
    // running fade goes on.
    platform::SpriteRenderer* glow = m_spriteRenderer.Get();
    if (glow == nullptr || !m_paintColorPairs) {
        return;
    }
    VehicleColor color = VehicleColor::White;
    const auto& pairs = m_paintColorPairs->ColorPairList();
    // The colour comes from a random pair if that is switched on and there are pairs, otherwise
    // from the car's current colour, and stays white if the model has no part controller.
    if (m_useRandomColor && !pairs.empty()) {
        color = pairs[static_cast<size_t>(
                          GetScene().CosmeticRandom().Range(0, static_cast<int>(pairs.size())))]
                    .m_vehicleColor;
    } else if (auto* parts = OnModel<CarPartController>(*this)) {
        color = parts->Color();
    }
    const auto range = m_paintColorPairs->GetPaintColorRange(color);
    // The glow uses the first end of the colour's range, or white when the colour has no range.
    const glm::vec4 min = range ? range->first : glm::vec4(1.0f);
    // Starts fully transparent; the fade then writes only the alpha, so the chosen red, green and
    // blue stay as set here.
    glow->color = glm::vec4(min.x, min.y, min.z, 0.0f);
    platform::Handle<platform::SpriteRenderer> handle(glow);
    _fade.Kill();
    _fade = GetScene()
                .Tweens()
                .To(
                    [handle](float alpha) {
                        if (handle) {
                            handle->color.w = alpha;
                        }
                    },
                    0.0f, 1.0f, m_duration)
                .SetEase(m_flickerEase)
                .SetLink(Life());
}

void CarPartAddVfx::InitVfx() {
    _partController = OnModel<CarPartController>(*this);
    if (CarPartController* parts = _partController.Get()) {
        // The part stays hidden from here until CompleteVfx enables it.
        parts->DisablePart(m_part);
    }
}

void CarPartAddVfx::BeginVfx(float) {
    platform::GameObject* part = PartObject(*this, m_part);
    // Sparks sit at the part's local position, or at a fixed height of 1 when the part is not
    // found.
    DestroyOne(GetScene(), _particle);
    _particle =
        CreateEffect(GetGameObject(), m_weldParticle,
                     part != nullptr ? part->GetLocalPosition() : glm::vec3(0.0f, 1.0f, 0.0f));
}

void CarPartAddVfx::CompleteVfx() {
    DestroyOne(GetScene(), _particle);
    CarPartController* parts = _partController.Get();
    VehiclePart* shown = parts != nullptr ? parts->EnablePart(m_part) : nullptr;
    // The assemble animation needs a part that was really enabled and that carries a PartAnimator;
    // otherwise the part just appears.
    if (shown != nullptr) {
        if (auto* animator = shown->GetGameObject().GetComponent<PartAnimator>()) {
            animator->PlayAnimation();
        }
    }
}

void FuelVfx::InitVfx() {
    if (platform::DrawPose* target = m_scaleTarget.Get()) {
        // Taken at rest, so a later begin scales from the true size and not from the middle of an
        // earlier pump.
        _baseScale = target->scale;
    }
}

void FuelVfx::BeginVfx(float duration) {
    platform::DrawPose* target = m_scaleTarget.Get();
    // Comes before the checks, so old pumping stops even when no new one can start. The duration
    // check also guards the division below.
    _seq.Kill();
    if (target == nullptr || m_animationDuration <= 0.0f) {
        return;
    }
    // Rounds up to whole pumps: 2.5 s of work with 1 s pumps gives 3. The small subtraction keeps
    // float noise from adding one, so a quotient of 3.00005 still gives 3, and a duration of 0
    // gives none.
    _pumps = static_cast<int>(std::ceil(duration / m_animationDuration - 1e-4f));
    platform::Handle<platform::DrawPose> handle(target);
    const glm::vec3 base = _baseScale;
    // Curve values are factors on the resting size: 1.1 on a base of 2 draws 2.2. The default
    // curves stay at 1, so the body does not move until others are set.
    auto pump = [this, handle, base](float t) {
        if (handle) {
            handle->scale =
                glm::vec3(m_xScaleCurve.Evaluate(t) * base.x, m_yScaleCurve.Evaluate(t) * base.y,
                          m_zScaleCurve.Evaluate(t) * base.z);
        }
    };
    platform::TweenManager& tweens = GetScene().Tweens();
    _seq = tweens.CreateSequence();
    for (int i = 0; i < _pumps; ++i) {
        // Appended tweens run one after another, each playing the curves once from 0 to 1. Linear
        // easing leaves the shape of the bounce to the curves alone.
        _seq.Append(
            tweens.To(pump, 0.0f, 1.0f, m_animationDuration).SetEase(platform::Ease::Linear));
    }
    _seq.SetLink(Life());
}

void FuelVfx::OnDisable() {
    VfxBase::OnDisable();
    _seq.Kill();
}

}  // namespace carlot::vehicle_looks
