#pragma once

#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "platform/object.h"
#include "platform/render/renderer.h"
#include "platform/scene.h"

namespace carlot::platform {
class Renderer;
}
namespace carlot::gameplay {
class Run;
}

namespace carlot::game {

/* Dresses the lot being played for the renderer: its scenery (rebuilt when the run changes or a
   station unlocks) and the moving parts of the stations (the car wash's brushes turn while a car
   stands in the slot). Reads the game; changes nothing in it. */
class LotPresenter : public platform::Component, public platform::IDrawSource {
public:
    /* How many times the scenery has been built (tests). */
    int SceneryBuilds() const { return _builds; }
    void Draw(platform::Renderer& renderer, float deltaTime) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void BuildScenery(gameplay::Run& run, platform::Renderer& renderer,
                      const std::vector<RequestType>& locked);
    void DrawStationParts(gameplay::Run& run, platform::Renderer& renderer);

    platform::Handle<gameplay::Run> _run;
    std::vector<RequestType> _locked;
    int _builds = 0;
    float _spin = 0.0f;
};

/* Attaches the renderer to a game scene: registers it as the scene's renderer, and adds the sun
   and the lot presenter. Called by the front-ends that draw, inside the scene's entry point so a
   reloaded scene is dressed again. */
void AttachPresentation(platform::Scene& scene, platform::Renderer& renderer);

}  // namespace carlot::game
