#pragma once

#include <string>

#include "platform/notification.h"

namespace carlot::platform {

/* The publisher service's answer when it opens: whether a consent dialog has to be shown first,
   and the terms-of-service response. */
struct PublisherOpenResult {
    bool consentRequired = false;
    std::string termsOfServiceResponse;
};

/* The publisher's service as the game sees it at start-up: three callbacks the game subscribes
   to, and the device's advertising identifier. (Its remote settings and analytics are separate
   services.) */
class IPublisherService {
public:
    virtual ~IPublisherService() = default;

    /* The service is initialised. */
    Notification<> OnInitialized;
    /* The service opened; tells whether consent is needed before the game starts. */
    Notification<const PublisherOpenResult&> OnOpenResult;
    /* Remote settings have been loaded and can be read. */
    Notification<> OnRemoteConfigLoaded;

    /* The device's advertising identifier ("" when unknown or not allowed). */
    virtual std::string AdvertisingId() const = 0;
};

/* The headless publisher: nothing happens by itself; tests and the simulator fire the start-up
   callbacks when they want them. */
class HeadlessPublisher final : public IPublisherService {
public:
    explicit HeadlessPublisher(std::string advertisingId = "")
        : _advertisingId(std::move(advertisingId)) {}

    std::string AdvertisingId() const override { return _advertisingId; }
    void SetAdvertisingId(std::string id) { _advertisingId = std::move(id); }

    void FireInitialized();
    void FireOpenResult(const PublisherOpenResult& result);
    void FireRemoteConfigLoaded();
    /* The whole start-up as a real service would report it: initialised, open result, remote
       settings loaded. */
    void FireStartUp(const PublisherOpenResult& result = {});

private:
    std::string _advertisingId;
};

}  // namespace carlot::platform
