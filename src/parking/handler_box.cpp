/*
 * Plays a looping idle animation on a box and, when it is tapped, calls back the owner and removes
 * the box. Init hooks the ClickListener, whose press leads to Open; Open goes on to Complete, at
 * once or after kOpenDelay, and Complete runs the stored callback and destroys this object. The
 * idle loop is one outer sequence, _boxEffectSequence, with _boxAnimationSequence nested in it,
 * and both are killed when the component is disabled.
 */
#include "parking/handler_box.h"

#include "parking/click_listener.h"
#include "platform/particles.h"

namespace carlot::parking {

void HandlerBox::Awake() {
    if (platform::GameObject* box = m_box.Get()) {
        _listener = box->GetComponent<ClickListener>();
    }
}

void HandlerBox::Init(std::function<void()> onUnlock, RequestType belongedType) {
    _onUnlock = std::move(onUnlock);
    _belongedType = belongedType;
    // Second lookup, for an m_box that was not yet set when Awake ran. If no listener is found the
    // idle effect still plays, but no tap reaches Open.
    if (_listener == nullptr && m_box) {
        _listener = m_box->GetComponent<ClickListener>();
    }
    if (_listener != nullptr) {
        _listener->Init(
            [life = Life(), this]() {
                if (!life.expired()) {
                    Open();
                }
            },
            nullptr);
    }
    StartIdleEffect();
}

void HandlerBox::StartIdleEffect() {
    platform::GameObject* box = m_box.Get();
    if (box == nullptr) {
        return;
    }
    BoxMaterial* material = box->GetComponent<BoxMaterial>();
    platform::TweenManager& tweens = GetScene().Tweens();
    platform::Handle<platform::GameObject> boxHandle(box);

    // The scale read here is the rest size that the bounce returns to in each loop, so the box
    // must have its final size before Init.
    const glm::vec3 scale = box->GetLocalScale();
    auto getScale = [boxHandle]() { return boxHandle ? boxHandle->GetLocalScale() : glm::vec3(1); };
    // The tweens reach the box through a handle, so once the box is destroyed the setters do
    // nothing.
    auto setScale = [boxHandle](glm::vec3 s) {
        if (boxHandle) {
            boxHandle->SetLocalScale(s);
        }
    };
    auto getEuler = [boxHandle]() {
        return boxHandle ? glm::degrees(glm::eulerAngles(boxHandle->GetLocalRotation()))
                         : glm::vec3(0.0f);
    };
    auto setEuler = [boxHandle](glm::vec3 e) {
        if (boxHandle) {
            boxHandle->SetLocalRotation(glm::quat(glm::radians(e)));
        }
    };
    _boxAnimationSequence = tweens.CreateSequence();
    _boxAnimationSequence.Append(tweens.To<glm::vec3>(getScale, setScale, scale * 1.1f, 0.2f));
    _boxAnimationSequence.Append(tweens.To<glm::vec3>(getScale, setScale, scale, 0.2f));
    _boxAnimationSequence.Append(
        tweens.Shake(getEuler, setEuler, 1.2f, glm::vec3(10.0f), 5, 0.0f, true));

    _boxEffectSequence = tweens.CreateSequence();
    // Two flashes of 0.5 s up and 0.5 s down with a 0.5 s pause between them take 2.5 s. The plain
    // interval in the other branch is just as long, so the bounce starts at the same moment with
    // or without a material.
    if (material != nullptr) {
        platform::Handle<BoxMaterial> mat(material);
        const glm::vec4 base = material->additionalColor;
        auto getColor = [mat]() { return mat ? mat->additionalColor : glm::vec4(0.0f); };
        auto setColor = [mat](glm::vec4 c) {
            if (mat) {
                mat->additionalColor = c;
            }
        };
        _boxEffectSequence.Append(tweens.To<glm::vec4>(getColor, setColor, m_boxEffectColor, 0.5f));
        _boxEffectSequence.Append(tweens.To<glm::vec4>(getColor, setColor, base, 0.5f));
        _boxEffectSequence.AppendInterval(0.5f);
        _boxEffectSequence.Append(tweens.To<glm::vec4>(getColor, setColor, m_boxEffectColor, 0.5f));
        _boxEffectSequence.Append(tweens.To<glm::vec4>(getColor, setColor, base, 0.5f));
        _boxEffectSequence.Append(_boxAnimationSequence);
        // Each loop leaves the shine at 2.0, so it is put back to -0.75 before the next sweep.
        _boxEffectSequence.AppendCallback([mat]() {
            if (mat) {
                mat->slide = -0.75f;
            }
        });
        _boxEffectSequence.Append(tweens.To(
            [mat](float v) {
                if (mat) {
                    mat->slide = v;
                }
            },
            -0.75f, 2.0f, 0.3f));
    } else {
        _boxEffectSequence.AppendInterval(2.5f);
        _boxEffectSequence.Append(_boxAnimationSequence);
    }
    _boxEffectSequence.SetEase(platform::Ease::InOutSine);
    _boxEffectSequence.SetLoops(-1, platform::LoopType::Restart);
    _boxEffectSequence.SetLink(Life());
}

void HandlerBox::Open() {
    // Taps during the opening delay end here; otherwise Complete would be scheduled again.
    if (_opening) {
        return;
    }
    _opening = true;
    platform::GameObject* box = m_box.Get();
    platform::ParticleEmitter* particle =
        box != nullptr ? box->GetComponentInChildren<platform::ParticleEmitter>(true) : nullptr;
    // With no burst to wait for, the hand-over happens within the tap itself. Below this point box
    // can't be null, because the particle was found through it.
    if (particle == nullptr) {
        Complete();
        return;
    }
    particle->GetGameObject().SetActive(true);
    particle->Play();
    if (BoxMaterial* material = box->GetComponent<BoxMaterial>()) {
        material->meshVisible = false;
    }
    GetScene()
        .Tweens()
        .DelayedCall(kOpenDelay,
                     [life = Life(), this]() {
                         if (!life.expired()) {
                             Complete();
                         }
                     })
        .SetLink(Life());
}

void HandlerBox::Complete() {
    // The callback is moved out and cleared before it runs, so it runs only once even if it leads
    // back here. This object has to outlive the call, as the scene is reached through it
    // afterwards.
    auto onUnlock = std::move(_onUnlock);
    _onUnlock = nullptr;
    if (onUnlock) {
        onUnlock();
    }
    GetScene().Destroy(&GetGameObject());
}

void HandlerBox::OnDisable() {
    _boxAnimationSequence.Kill();
    _boxEffectSequence.Kill();
}

}  // namespace carlot::parking
