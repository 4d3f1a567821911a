#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/easing.h"
#include "platform/object.h"
#include "platform/render/material.h"
#include "platform/tween.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/paint_color_pair.h"
#include "vehicle_looks/vfx_base.h"

namespace carlot::platform {
class MeshRenderer;
class SpriteRenderer;
class DrawPose;
}  // namespace carlot::platform

namespace carlot::vehicle_looks {

class CarPartController;

/* Makes a particle effect: a child of `parent` tagged with the effect's look, placed in the
   parent's frame, playing at once. The effects destroy what they make. */
platform::GameObject* CreateEffect(platform::GameObject& parent, const std::string& effect,
                                   const glm::vec3& localPosition = glm::vec3(0.0f),
                                   const glm::quat& localRotation = glm::quat(1, 0, 0, 0));

/* A sweeping highlight over the given renderers: "_ShineSlider" from -1 to 1. */
class ShineVfx : public platform::Component {
public:
    static constexpr const char* kShineSlider = "_ShineSlider";
    void PlayShineVfx(const std::vector<platform::Handle<platform::MeshRenderer>>& renderers,
                      float duration);

private:
    platform::TweenHandle _tween;
};

/* The effects that put a before-service look on the car's paint by giving its renderers their
   own materials, and give the saved materials back at completion (washing, painting,
   polishing). */
class MaterialSwapVfx : public VfxBase {
public:
    using VfxBase::VfxBase;
    const std::vector<platform::Handle<platform::MeshRenderer>>& Renderers() const {
        return _renderers;
    }

protected:
    /* 1-3: every mesh renderer below the listed parts gets its own copy of its material with
       the before-service look `dress` puts on it. */
    void SwapMaterials(const std::vector<CarPart>& parts,
                       const std::function<void(platform::Material&)>& dress);
    /* The saved materials back (same order), the copies dropped, then the shine if any. */
    void RestoreMaterials(float shineSeconds);

    std::vector<platform::Handle<platform::MeshRenderer>> _renderers;
    std::vector<platform::MaterialPtr> _sharedMaterials;
    std::vector<platform::MaterialPtr> _tempMaterials;
};

class CarWashVfx : public MaterialSwapVfx {
public:
    CarWashVfx() : MaterialSwapVfx(RequestType::Washing) {}
    std::vector<CarPart> m_partsToClean;
    std::string m_dirtyTexture = "grime";
    glm::vec4 m_dirtyColor{0.72f, 0.6f, 0.47f, 1.0f};
    std::string m_foamParticle = "foam";
    void InitVfx() override;

protected:
    void BeginVfx(float duration) override;
    void CompleteVfx() override;

private:
    platform::Handle<platform::GameObject> _foam;
};

class PaintVfx : public MaterialSwapVfx {
public:
    PaintVfx() : MaterialSwapVfx(RequestType::Painting) {}
    std::vector<CarPart> m_paintedParts;
    std::shared_ptr<const PaintColorPair> m_paintColorPair;
    glm::vec4 m_dirtyColor{0.62f, 0.62f, 0.6f, 1.0f};
    std::string m_paintParticle = "paint_spray";
    void InitVfx() override;
    VehicleColor PaintColor() const { return _paintColor; }

protected:
    void BeginVfx(float duration) override;
    void CompleteVfx() override;

private:
    platform::Handle<CarPartController> _partController;
    platform::Handle<platform::GameObject> _particle;
    VehicleColor _paintColor = VehicleColor::White;
};

/* The polishing sponge's animation states: "SpongeAnim" wipes in circles over the car, "Empty"
   holds still. */
class SpongeAnimation : public platform::Component {
public:
    void Play(std::string state);
    const std::string& State() const { return _state; }

protected:
    void Update() override;

private:
    std::string _state = "Empty";
    glm::vec3 _origin{0.0f};
    float _time = 0.0f;
    bool _started = false;
};

class PolishVfx : public MaterialSwapVfx {
public:
    PolishVfx() : MaterialSwapVfx(RequestType::Polishing) {}
    std::vector<CarPart> m_partsToPolish;
    glm::vec4 m_badPaintColor{0.78f, 0.76f, 0.7f, 1.0f};
    std::string m_sponge = "sponge";
    void InitVfx() override;

protected:
    void BeginVfx(float duration) override;
    void CompleteVfx() override;

private:
    platform::Handle<platform::GameObject> _sponge;
};

class EngineFixVfx : public VfxBase {
public:
    EngineFixVfx() : VfxBase(RequestType::EngineFix) {}
    std::string BrokenEngineParticle = "engine_smoke";
    void InitVfx() override;

protected:
    void BeginVfx(float duration) override;
    void CompleteVfx() override;

private:
    void TurnHood(const glm::vec3& degrees);
    platform::Handle<platform::GameObject> _particle;
    platform::Handle<platform::GameObject> _hood;
    platform::TweenHandle _hoodTween;
    platform::TweenHandle _smokeEnd;
};

class TireFixVfx : public VfxBase {
public:
    TireFixVfx() : VfxBase(RequestType::TireFix) {}
    std::vector<CarPart> m_wheelParts;
    std::string m_badWheel = "wheel_flat";
    std::string m_dustParticle = "dust";
    float m_dustSeconds = 1.0f;
    void InitVfx() override;

protected:
    void CompleteVfx() override;
    void OnDisable() override;

private:
    std::string _defaultWheels;
    std::vector<platform::Handle<platform::GameObject>> _dust;
    platform::TweenHandle _dustTimer;
};

class RimChangeVfx : public VfxBase {
public:
    RimChangeVfx() : VfxBase(RequestType::RimChange) {}
    std::vector<CarPart> m_wheelParts;
    std::string m_rim = "rim_sport";
    std::string m_dustParticle = "dust";
    float m_dustSeconds = 1.0f;
    void InitVfx() override {}

protected:
    void CompleteVfx() override;
    void OnDisable() override;

private:
    std::vector<platform::Handle<platform::GameObject>> _dust;
    platform::TweenHandle _delayTween;
};

class SuspensionVfx : public VfxBase {
public:
    SuspensionVfx() : VfxBase(RequestType::Suspension) {}
    std::vector<CarPart> m_wheelParts;
    std::string m_smokeParticle = "suspension_smoke";
    void InitVfx() override;

protected:
    void CompleteVfx() override;

private:
    std::vector<platform::Handle<platform::GameObject>> _particles;
};

class ExhaustVfx : public VfxBase {
public:
    ExhaustVfx() : VfxBase(RequestType::ExhaustFix) {}
    std::string m_badExhaustParticle = "bad_exhaust";
    void InitVfx() override;

protected:
    void CompleteVfx() override;

private:
    platform::Handle<platform::GameObject> _particle;
};

class NeonVfx : public VfxBase {
public:
    NeonVfx() : VfxBase(RequestType::Neon) {}
    platform::Handle<platform::SpriteRenderer> m_spriteRenderer;
    bool m_useRandomColor = true;
    std::shared_ptr<const PaintColorPair> m_paintColorPairs;
    platform::AnimationCurve m_flickerEase = platform::AnimationCurve::Linear(0, 0, 1, 1);
    float m_duration = 0.75f;
    void InitVfx() override {}

protected:
    void CompleteVfx() override;

private:
    platform::TweenHandle _fade;
};

class CarPartAddVfx : public VfxBase {
public:
    explicit CarPartAddVfx(RequestType type = RequestType::Spoiler, CarPart part = CarPart::Spoiler)
        : VfxBase(type), m_part(part) {}
    CarPart m_part;
    std::string m_weldParticle = "weld_sparks";
    void InitVfx() override;

protected:
    void BeginVfx(float duration) override;
    void CompleteVfx() override;

private:
    platform::Handle<CarPartController> _partController;
    platform::Handle<platform::GameObject> _particle;
};

/* The pump's bounce of the car body: the generic work animation of every service without one
   of its own. */
class FuelVfx : public VfxBase {
public:
    explicit FuelVfx(RequestType type = RequestType::Gas) : VfxBase(type) {}
    platform::AnimationCurve m_xScaleCurve = platform::AnimationCurve::Linear(0, 1, 1, 1);
    platform::AnimationCurve m_yScaleCurve = platform::AnimationCurve::Linear(0, 1, 1, 1);
    platform::AnimationCurve m_zScaleCurve = platform::AnimationCurve::Linear(0, 1, 1, 1);
    /* What bounces (its drawn pose: the game's own transforms stay as they are). */
    platform::Handle<platform::DrawPose> m_scaleTarget;
    float m_animationDuration = 1.0f;
    void InitVfx() override;
    /* Pumps of the last begin (tests). */
    int PumpCount() const { return _pumps; }

protected:
    void BeginVfx(float duration) override;
    void OnDisable() override;

private:
    glm::vec3 _baseScale{1.0f};
    platform::Sequence _seq;
    int _pumps = 0;
};

}  // namespace carlot::vehicle_looks
