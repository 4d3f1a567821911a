/*
 * Places new receivers at random around an anchor, which is the gathering object or, without one,
 * the generator itself, and announces each through InvokeOnGenerated after it is set up.
 */
#include "parking/middleman_generator.h"

#include "parking/request_receiver.h"
#include "parking/template_base_so.h"
#include "platform/log.h"

namespace carlot::parking {

void MiddlemanGenerator::Generate() {
    platform::Scene& scene = GetScene();
    const TemplateBaseSo* templates = TemplateBaseSo::Of(scene);
    if (templates == nullptr || templates->middlemanTemplates.empty()) {
        platform::Log::Error("The template list has no middleman template; no receiver is made.");
        return;
    }
    const auto& list = templates->middlemanTemplates;
    const std::string& name =
        list[static_cast<size_t>(scene.GetRandom().Range(0, static_cast<int>(list.size())))];
    const glm::vec2 p = scene.GetRandom().InsideUnitCircle();
    const platform::GameObject* gathering = m_gatheringPos.Get();
    const platform::GameObject& anchor = gathering != nullptr ? *gathering : GetGameObject();
    // The offset is in the anchor's own space, so its scale widens the spread: with scale 2, p =
    // (1, 0) lands 1.5 * 1 * 2 = 3 units away.
    const glm::vec3 position = anchor.TransformPoint(glm::vec3(kSpread * p.x, 0.0f, kSpread * p.y));
    platform::GameObject* object = scene.Instantiate(name, &GetGameObject(), position);
    RequestReceiver* receiver =
        object != nullptr ? object->GetComponent<RequestReceiver>() : nullptr;
    if (receiver == nullptr) {
        platform::Log::Error("The middleman template '" + name +
                             "' makes no RequestReceiver; no receiver is made.");
        if (object != nullptr) {
            scene.Destroy(object);
        }
        return;
    }
    // The counter moves on only after a receiver was made, so a failed first attempt leaves the
    // manager look to the next one.
    if (index == 0) {
        receiver->SetMesh(templates->managerMesh, templates->managerMeshHat);
    }
    ++index;
    receiver->Init(anchor.GetPosition());
    InvokeOnGenerated(receiver);
}

}  // namespace carlot::parking
