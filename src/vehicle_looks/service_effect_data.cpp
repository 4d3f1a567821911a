/*
 * Loads the data that tunes the service effects and equips a vehicle model with the components
 * that play them. LoadServiceEffectData reads the effects and the paint colours, checks both and
 * fills a ServiceEffectData. AddServiceEffects then takes that data and adds renderers, the body's
 * drawn pose and sway, one component per service, and the fly-in animators of the spoiler and body
 * kit. It reads some values without checking them again, so it relies on the validation done at
 * load time.
 */
#include "vehicle_looks/service_effect_data.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/render_components.h"
#include "platform/resources.h"
#include "vehicle_looks/car_body_movement.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/paint_color_pair.h"
#include "vehicle_looks/part_animator.h"
#include "vehicle_looks/service_effects.h"
#include "vehicle_looks/vehicle_part.h"

namespace carlot::vehicle_looks {

namespace {

// Entries that name no part are dropped silently here; ValidateServiceEffects is the step that
// reports them.
std::vector<CarPart> Parts(const platform::Json& list) {
    std::vector<CarPart> parts;
    for (const auto& entry : list) {
        CarPart part{};
        if (entry.is_string() && ParseEnum(entry.get<std::string>(), part)) {
            parts.push_back(part);
        }
    }
    return parts;
}

// A missing or non-text entry yields the fallback, for which callers pass the effect's own
// default.
glm::vec4 Color(const platform::Json& json, const char* key, glm::vec4 fallback) {
    glm::vec4 out = fallback;
    if (json.contains(key) && json.at(key).is_string()) {
        platform::ParseHexColor(json.at(key).get<std::string>(), out);
    }
    return out;
}

// Each point is read as a [time, value] pair with no check of its shape; IsCurve has to have
// accepted the list before.
platform::AnimationCurve Curve(const platform::Json& json, const char* key) {
    std::vector<platform::Keyframe> keys;
    for (const auto& point : json.value(key, platform::Json::array())) {
        keys.push_back(platform::Keyframe{point.at(0).get<float>(), point.at(1).get<float>()});
    }
    if (keys.empty()) {
        // No points gives a flat curve at 1, so a scale axis left out of the data keeps its size.
        return platform::AnimationCurve::Linear(0, 1, 1, 1);
    }
    // Straight between the points: each key's slopes towards its neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        // For the points [0, 1], [0.5, 1.2], [1, 1] the middle key gets an incoming slope of 0.2 /
        // 0.5 = 0.4 and an outgoing one of -0.4. The small minimum avoids a division by zero when
        // two points share a time.
        if (i > 0) {
            keys[i].inTangent = (keys[i].value - keys[i - 1].value) /
                                std::max(keys[i].time - keys[i - 1].time, 1e-6f);
        }
        if (i + 1 < keys.size()) {
            keys[i].outTangent = (keys[i + 1].value - keys[i].value) /
                                 std::max(keys[i + 1].time - keys[i].time, 1e-6f);
        }
    }
    return platform::AnimationCurve(std::move(keys));
}

// An empty list is refused, so leaving the key out is the way to ask for the default curve.
bool IsCurve(const platform::Json& v) {
    if (!v.is_array() || v.empty()) {
        return false;
    }
    for (const auto& p : v) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns the first problem found as text, or an empty string when there is none; the loader tests
// for exactly that.
std::string ValidateServiceEffects(const platform::Json& json, const std::string& source) {
    auto fail = [&](const std::string& element, const std::string& problem) {
        return source + ": " + element + ": " + problem;
    };
    if (!json.is_object()) {
        return fail("effects", "expected an object");
    }
    for (const char* list : {"paintParts", "wheelParts"}) {
        // A missing list counts as empty and is accepted; a value of another type is an error.
        const platform::Json parts = json.value(list, platform::Json::array());
        if (!parts.is_array()) {
            return fail(list, "expected a list of parts");
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            CarPart part{};
            if (!parts[i].is_string() || !ParseEnum(parts[i].get<std::string>(), part)) {
                // With "Wheel" as the third entry of wheelParts this reports wheelParts[2] as an
                // unknown part.
                return fail(std::string(list) + "[" + std::to_string(i) + "]", "unknown part");
            }
        }
    }
    for (const auto& [kind, effect] : json.items()) {
        // Top-level values that are not objects have no keys to check; the two part lists, handled
        // above, pass through here.
        if (!effect.is_object()) {
            continue;
        }
        for (const auto& [key, value] : effect.items()) {
            const std::string at = kind + "." + key;
            // Keys are recognised by name in whichever section they occur, so a new colour, curve
            // or part key has to fit one of these tests or get its own branch.
            if (key == "dirtyColor" || key == "badPaintColor") {
                // The parsed colour is thrown away; the check needs just the verdict, and Color
                // parses the text again when the model is equipped.
                glm::vec4 c;
                if (!value.is_string() || !platform::ParseHexColor(value.get<std::string>(), c)) {
                    return fail(at, "expected a colour \"#rrggbb\"");
                }
            } else if (key.find("Scale") != std::string::npos || key == "flicker") {
                // The match is case-sensitive: xScale is checked as a curve, while scaleDuration,
                // a plain number in the assemble section, is not caught.
                if (!IsCurve(value)) {
                    return fail(at, "expected a curve [[time, value], ...]");
                }
            } else if (key == "part") {
                CarPart part{};
                if (!value.is_string() || !ParseEnum(value.get<std::string>(), part)) {
                    return fail(at, "unknown part");
                }
            }
        }
    }
    return "";
}

bool LoadServiceEffectData(const platform::Resources& resources, ServiceEffectData& out,
                           std::string& error) {
    std::optional<platform::Json> effects = resources.LoadJson(kServiceEffectsFile, &error);
    if (!effects) {
        // A message left by LoadJson is kept because it says more; the general one is used when
        // there is none.
        error =
            error.empty() ? std::string(kServiceEffectsFile) + ": no such data resource" : error;
        return false;
    }
    error = ValidateServiceEffects(*effects, kServiceEffectsFile);
    if (!error.empty()) {
        return false;
    }
    std::optional<platform::Json> colors = resources.LoadJson(kPaintColorsFile, &error);
    if (!colors) {
        error = error.empty() ? std::string(kPaintColorsFile) + ": no such data resource" : error;
        return false;
    }
    std::optional<PaintColorPair> pairs = ReadPaintColorPair(*colors, kPaintColorsFile, error);
    if (!pairs) {
        return false;
    }
    // The output is written after both files have passed, so a failed load leaves the caller's
    // data unchanged.
    out.effects = std::move(*effects);
    // One read-only table is shared by the paint and neon effects of the models equipped from this
    // data, and it lives as long as one of them holds it.
    out.paintColors = std::make_shared<const PaintColorPair>(std::move(*pairs));
    return true;
}

void AddServiceEffects(platform::GameObject& model, const ServiceEffectData& data) {
    const platform::Json& e = data.effects;
    // The paint list serves washing, painting and polishing; the wheel list serves tyres, rims and
    // suspension. Changing a list changes all three of its effects.
    const std::vector<CarPart> paint = Parts(e.value("paintParts", platform::Json::array()));
    const std::vector<CarPart> wheels = Parts(e.value("wheelParts", platform::Json::array()));
    // An absent section becomes an empty object, so the lookups below fall back to their defaults
    // without a separate check.
    auto section = [&](const char* kind) { return e.value(kind, platform::Json::object()); };

    // Every part is drawn by a renderer the effects can give its own material.
    for (VehiclePart* part : model.GetComponentsInChildren<VehiclePart>(true)) {
        // A part that already has a renderer keeps it along with its shadow setting. Hidden parts
        // are included, since a service may show them later.
        if (part->GetComponent<platform::MeshRenderer>() == nullptr) {
            auto* renderer = part->GetGameObject().AddComponent<platform::MeshRenderer>();
            // The body's shadow covers the wheels'; small parts need not cast their own.
            renderer->castShadows = part->m_carPart == CarPart::Car;
        }
    }

    // The body sways and bounces as a drawn pose; the wheels stay on the ground.
    platform::GameObject* body = model.FindChild("body");
    // A model without a child of that name gets the pose on its root. The pose is made this early
    // because both the sway and the fuel effects need it.
    auto* pose = (body != nullptr ? body : &model)->AddComponent<platform::DrawPose>();
    auto* sway = model.AddComponent<CarBodyMovement>();
    // The sway measures the root but moves the body's drawn pose, so its own lean does not feed
    // back into the motion it measures.
    sway->m_movementPivot = &model;
    sway->m_vehicleBody = pose;

    model.AddComponent<ShineVfx>();
    {
        const platform::Json s = section("Washing");
        auto* wash = model.AddComponent<CarWashVfx>();
        wash->m_partsToClean = paint;
        // The field's present value is passed as the fallback, here and in the sections below, so
        // the default stays in the effect class and an omitted key changes nothing.
        wash->m_dirtyTexture = s.value("dirtyTexture", wash->m_dirtyTexture);
        wash->m_dirtyColor = Color(s, "dirtyColor", wash->m_dirtyColor);
        wash->m_foamParticle = s.value("foam", wash->m_foamParticle);
    }
    {
        const platform::Json s = section("Painting");
        auto* paintEffect = model.AddComponent<PaintVfx>();
        paintEffect->m_paintedParts = paint;
        paintEffect->m_paintColorPair = data.paintColors;
        paintEffect->m_dirtyColor = Color(s, "dirtyColor", paintEffect->m_dirtyColor);
        paintEffect->m_paintParticle = s.value("spray", paintEffect->m_paintParticle);
    }
    {
        const platform::Json s = section("Polishing");
        auto* polish = model.AddComponent<PolishVfx>();
        polish->m_partsToPolish = paint;
        polish->m_badPaintColor = Color(s, "badPaintColor", polish->m_badPaintColor);
        polish->m_sponge = s.value("sponge", polish->m_sponge);
    }
    // The fallback name is written out here and not taken from the component, so this is the place
    // to change it; the exhaust effect does the same.
    model.AddComponent<EngineFixVfx>()->BrokenEngineParticle =
        section("EngineFix").value("smoke", std::string("engine_smoke"));
    {
        const platform::Json s = section("TireFix");
        auto* tyres = model.AddComponent<TireFixVfx>();
        tyres->m_wheelParts = wheels;
        tyres->m_badWheel = s.value("badWheel", tyres->m_badWheel);
        tyres->m_dustParticle = s.value("dust", tyres->m_dustParticle);
        tyres->m_dustSeconds = s.value("dustSeconds", tyres->m_dustSeconds);
    }
    {
        const platform::Json s = section("RimChange");
        auto* rims = model.AddComponent<RimChangeVfx>();
        rims->m_wheelParts = wheels;
        rims->m_rim = s.value("rim", rims->m_rim);
        rims->m_dustParticle = s.value("dust", rims->m_dustParticle);
        rims->m_dustSeconds = s.value("dustSeconds", rims->m_dustSeconds);
    }
    {
        auto* suspension = model.AddComponent<SuspensionVfx>();
        suspension->m_wheelParts = wheels;
        suspension->m_smokeParticle =
            section("Suspension").value("smoke", suspension->m_smokeParticle);
    }
    model.AddComponent<ExhaustVfx>()->m_badExhaustParticle =
        section("ExhaustFix").value("smoke", std::string("bad_exhaust"));
    {
        const platform::Json s = section("Neon");
        platform::GameObject* glow = model.GetScene().CreateObject("neon_glow", &model);
        glow->SetLocalPosition(glm::vec3(0.0f, 0.08f, 0.0f));
        // A quarter turn about the x axis carries the glow's local y axis onto z, which lays an
        // upright sprite flat, just above the model's origin.
        glow->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        auto* sprite = glow->AddComponent<platform::SpriteRenderer>();
        sprite->sprite = "glow";
        // Zero alpha keeps the glow invisible until its colour is changed; the neon effect
        // receives the sprite below.
        sprite->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        // The data may give the size as [x, y]; without it the glow is 2 by 3.2.
        const platform::Json size = s.value("glowSize", platform::Json::array({2.0, 3.2}));
        sprite->size = glm::vec2(size.at(0).get<float>(), size.at(1).get<float>());
        auto* neon = model.AddComponent<NeonVfx>();
        neon->m_spriteRenderer = sprite;
        neon->m_useRandomColor = s.value("useRandomColor", true);
        neon->m_paintColorPairs = data.paintColors;
        neon->m_duration = s.value("duration", neon->m_duration);
        // The test matters because Curve would return its flat default for a missing key and
        // replace the component's own flicker.
        if (s.contains("flicker")) {
            neon->m_flickerEase = Curve(s, "flicker");
        }
    }
    for (auto [kind, type] :
         {std::pair{"Spoiler", RequestType::Spoiler}, std::pair{"BodyKit", RequestType::BodyKit}}) {
        const platform::Json s = section(kind);
        CarPart part{};
        // The section's name doubles as the default part name, so "Spoiler" without a part key
        // adds the spoiler. A name that cannot be parsed skips this effect and goes on to the
        // next.
        if (!ParseEnum(s.value("part", std::string(kind)), part)) {
            continue;
        }
        auto* add = model.AddComponent<CarPartAddVfx>(type, part);
        add->m_weldParticle = s.value("sparks", add->m_weldParticle);
    }
    for (auto [kind, type] :
         {std::pair{"Gas", RequestType::Gas}, std::pair{"Charging", RequestType::Charging}}) {
        const platform::Json s = section(kind);
        auto* pump = model.AddComponent<FuelVfx>(type);
        // This is the pose the sway also writes to. CarBodyMovement sets its position and rotation
        // and leaves the scale alone, which keeps the two from overwriting each other.
        pump->m_scaleTarget = pose;
        pump->m_animationDuration = s.value("animationDuration", pump->m_animationDuration);
        // The axes are independent: data with just yScale stretches the height and leaves the
        // other two curves flat at 1.
        pump->m_xScaleCurve = Curve(s, "xScale");
        pump->m_yScaleCurve = Curve(s, "yScale");
        pump->m_zScaleCurve = Curve(s, "zScale");
    }

    // The parts services add fly in when they are welded on.
    const platform::Json a = section("assemble");
    // The walk includes hidden parts, because a spoiler or body kit that has not been added yet
    // still needs its animator.
    for (VehiclePart* part : model.GetComponentsInChildren<VehiclePart>(true)) {
        if (part->m_carPart != CarPart::Spoiler && part->m_carPart != CarPart::BodyKit) {
            continue;
        }
        auto* animator = part->GetGameObject().AddComponent<PartAssembleAnimator>();
        animator->m_duration = a.value("duration", animator->m_duration);
        animator->m_moveDelay = a.value("moveDelay", animator->m_moveDelay);
        animator->m_scaleDuration = a.value("scaleDuration", animator->m_scaleDuration);
        // The piece keeps child index -1, start 0 and duration 1, so the part itself moves, from
        // the beginning and over the full time.
        PartAssembleAnimator::AssembleConfig piece;
        piece.m_distance = a.value("distance", piece.m_distance);
        if (a.contains("direction")) {
            const auto& d = a.at("direction");
            // The direction is not normalised, so its length scales the distance: [0, 2, 0] with a
            // distance of 0.6 starts the part 1.2 above its place.
            piece.m_localDirection =
                glm::vec3(d.at(0).get<float>(), d.at(1).get<float>(), d.at(2).get<float>());
        }
        animator->m_assembleConfigList.push_back(piece);
    }
}

}  // namespace carlot::vehicle_looks
