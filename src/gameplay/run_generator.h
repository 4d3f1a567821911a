#pragma once

#include "clientsystem/generator.h"
#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::gameplay {

class IPrefDataGetter;
class IPrefDataSetter;
class Run;

/* Creates the current run from its template, places its scenery and initialises it. */
class RunGenerator : public platform::Object, public clientsystem::IGenerator<Run> {
public:
    /* Works in the current scene. */
    RunGenerator();
    explicit RunGenerator(platform::Scene& scene);
    ~RunGenerator() override;

    platform::Notification<clientsystem::IGenerator<Run>*, Run*>& OnGenerated() override {
        return _onGenerated;
    }
    void Init(IPrefDataGetter* getter, IPrefDataSetter* setter);
    /* Creates and initialises the run of the getter's current run asset. */
    void Generate() override;

    /* The run made by Generate (kept while it lives). */
    Run* Instance() const;
    int CompleteIndex() const { return completeIndex; }

private:
    void OnSingleGenerationComplete();
    void StopListening();

    platform::Scene* _scene;
    platform::Notification<clientsystem::IGenerator<Run>*, Run*> _onGenerated;
    Run* _instance = nullptr;
    platform::LifeToken _instanceLife;
    int completeIndex = 0;
    IPrefDataGetter* _prefDataGetter = nullptr;
    IPrefDataSetter* _prefDataSetter = nullptr;
};

}  // namespace carlot::gameplay
