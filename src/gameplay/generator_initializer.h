#pragma once

#include <vector>

#include "clientsystem/generator.h"
#include "gameplay/game_pref.h"
#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::clientsystem {
class Handler;
}

namespace carlot::gameplay {

/* Reports once when a generator has made the first `count` actors of a run. */
template <class T>
class GeneratorInitializer : public platform::Object {
public:
    ~GeneratorInitializer() override { StopListening(); }

    /* Raised once the initial actors exist. */
    platform::Notification<>& OnInitialGenerationComplete() { return _onComplete; }

    /* Init, then asks the generator for `count` actors. */
    void GenerateInitial(clientsystem::IGenerator<T>* generator, int count) {
        Init(generator, count);
        if (generator == nullptr) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            generator->Generate();
        }
    }

    /* Stores both and counts the generator's actors. With a count of 0 nothing is expected and
       the completion is never raised. */
    void Init(clientsystem::IGenerator<T>* generator, int count) {
        StopListening();
        _generator = nullptr;
        _initialCount = count;
        _currentCount = 0;
        if (generator == nullptr || count <= 0) {
            return;
        }
        _generator = generator;
        const auto* object = dynamic_cast<const platform::Object*>(generator);
        _generatorOwned = object != nullptr;
        _generatorLife = object != nullptr ? object->Life() : platform::LifeToken{};
        _generator->OnGenerated().Add(
            this, [this](clientsystem::IGenerator<T>*, T*) { OnGenerated(); }, kTag);
    }

    int InitialCount() const { return _initialCount; }
    int CurrentCount() const { return _currentCount; }

private:
    static constexpr int kTag = 1;

    void OnGenerated() {
        ++_currentCount;
        if (_currentCount < _initialCount) {
            return;
        }
        StopListening();
        _generator = nullptr;
        _initialCount = 0;
        _currentCount = 0;
        _onComplete.Raise();
    }

    void StopListening() {
        // A generator that is a scene object may be gone already (a run torn down with its
        // scene); its listeners went with it.
        if (_generator != nullptr && (!_generatorOwned || !_generatorLife.expired())) {
            _generator->OnGenerated().Remove(this, kTag);
        }
    }

    clientsystem::IGenerator<T>* _generator = nullptr;
    platform::LifeToken _generatorLife;
    bool _generatorOwned = false;
    int _initialCount = 0;
    int _currentCount = 0;
    platform::Notification<> _onComplete;
};

/* Switches the stored slots of a run on and reports when they all are. */
class HandlerGeneratorInitializer {
public:
    GeneratorInitializer<clientsystem::Handler> Initializer;

    /* Expects the sum of every entry's count (repeated entries of a type each add theirs),
       then switches that many slots on, usable at once, entry by entry. */
    void Initialize(clientsystem::IHandlerGenerator* generator,
                    const std::vector<HandlerPrefData>& prefs) {
        int total = 0;
        for (const HandlerPrefData& pref : prefs) {
            total += pref.handlerCount > 0 ? pref.handlerCount : 0;
        }
        Initializer.Init(generator, total);
        if (generator == nullptr) {
            return;
        }
        // Copied: switching slots on writes the record, which may grow the list.
        const std::vector<HandlerPrefData> entries = prefs;
        for (const HandlerPrefData& pref : entries) {
            for (int i = 0; i < pref.handlerCount; ++i) {
                generator->Generate(pref.type, false);
            }
        }
    }
};

}  // namespace carlot::gameplay
