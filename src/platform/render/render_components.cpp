/*
 * Gives the scene's render components their behaviour: which material and mesh ids a renderer
 * draws, and how a camera maps between world, eye and screen. The camera functions build on each
 * other, PixelSize feeding Aspect, Aspect the projection, and both matrices the screen
 * conversions, so a change to one reaches the others.
 */
#include "platform/render/render_components.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/ui_system.h"

namespace carlot::platform {

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    _shared = std::move(material);
    _own.reset();
}

// The copy is taken once; later changes to the shared material do not reach it until
// SetSharedMaterial drops it.
Material& MeshRenderer::GetMaterial() {
    if (!_own) {
        _own = std::make_shared<Material>(_shared ? *_shared : Material("default"));
    }
    return *_own;
}

const std::vector<MeshId>& MeshRenderer::ResolvedMeshes(const ModelLibrary& library) const {
    // The life token tells when the cached source is gone, so its pointer is not followed after
    // that. With no source found, the search runs again on the next call.
    if (_source == nullptr || _sourceLife.expired()) {
        _source = nullptr;
        for (const auto& component : GetGameObject().Components()) {
            if (auto* source = dynamic_cast<const IMeshSource*>(component.get())) {
                _source = source;
                _sourceLife = component->Life();
                break;
            }
        }
        _resolvedNames.clear();
        _resolved.clear();
    }
    if (_source == nullptr) {
        return _resolved;
    }
    const std::vector<std::string>& names = _source->MeshNames();
    if (names != _resolvedNames) {
        _resolvedNames = names;
        _resolved.clear();
        for (const std::string& name : names) {
            // An empty name still takes an entry, which keeps ids lined up with mesh slots.
            _resolved.push_back(name.empty() ? kNoMesh : library.Resolve(name));
        }
    }
    return _resolved;
}

glm::mat4 DrawPose::Matrix() const {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

float Camera::Aspect() const {
    const glm::vec2 pixels = PixelSize();
    return pixels.x / pixels.y;
}

glm::vec2 Camera::PixelSize() const {
    // The screen the interface is laid out on; without an interface, the headless phone's.
    const ui::UiSystem* ui = GetScene().GetService<ui::UiSystem>();
    const ui::ScreenSize screen = ui != nullptr ? ui->Screen() : ui::ScreenSize{};
    // At least one pixel each way keeps Aspect and ScreenPointToRay from dividing by zero.
    return glm::vec2(static_cast<float>(std::max(screen.width, 1)),
                     static_cast<float>(std::max(screen.height, 1)));
}

glm::mat4 Camera::ViewMatrix() const {
    const GameObject& object = GetGameObject();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), object.GetPosition()) *
                           glm::mat4_cast(object.GetRotation());
    // The object looks along +z; the eye space of the GPU looks along -z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        return glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                          orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * eye;
    // An ndc x of 0.5 on a 1080 wide screen becomes 1.5 * 0.5 * 1080 = 810 pixels.
    const glm::vec3 ndc = glm::vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    const glm::vec2 pixels = PixelSize();
    return glm::vec3((ndc.x + 1.0f) * 0.5f * pixels.x, (ndc.y + 1.0f) * 0.5f * pixels.y, -eye.z);
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin,
                              glm::vec3& direction) const {
    const glm::vec2 pixels = PixelSize();
    const glm::vec2 ndc = screen / pixels * 2.0f - glm::vec2(1.0f);
    const glm::mat4 inverse = glm::inverse(ViewProjection());
    // Unprojecting the same pixel at both ends of the depth range serves orthographic and
    // perspective cameras alike; the division by w is what perspective needs.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = glm::vec3(nearPoint);
    direction = glm::normalize(glm::vec3(farPoint - nearPoint));
}

}  // namespace carlot::platform
