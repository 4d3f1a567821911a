/*
 * Raises the publisher's start-up notifications on demand, singly or as one sequence; listeners
 * run inside the call, so each step finishes before the next begins.
 */
#include "platform/publisher.h"

namespace carlot::platform {

void HeadlessPublisher::FireInitialized() {
    OnInitialized.Raise();
}

void HeadlessPublisher::FireOpenResult(const PublisherOpenResult& result) {
    OnOpenResult.Raise(result);
}

void HeadlessPublisher::FireRemoteConfigLoaded() {
    OnRemoteConfigLoaded.Raise();
}

void HeadlessPublisher::FireStartUp(const PublisherOpenResult& result) {
    FireInitialized();
    FireOpenResult(result);
    FireRemoteConfigLoaded();
}

}  // namespace carlot::platform
