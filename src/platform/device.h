#pragma once

#include <optional>
#include <string>
#include <vector>

namespace carlot::platform {

/* The device the game runs on: screen and input switches, the application's version and
   platform, and the system browser. */
class IDeviceService {
public:
    virtual ~IDeviceService() = default;

    /* Keeps the screen from dimming or sleeping (true) or lets the system decide (false). */
    virtual void SetKeepScreenOn(bool keepOn) = 0;
    /* Switches multi-touch input on or off (off: only the first finger counts). */
    virtual void SetMultiTouchEnabled(bool enabled) = 0;
    /* The application's version text ("0.1.0"). */
    virtual std::string AppVersion() const = 0;
    /* "android", "ios", "desktop", "web" or "headless". */
    virtual std::string PlatformName() const = 0;
    /* Opens `url` in the system browser. */
    virtual void OpenUrl(const std::string& url) = 0;

    bool IsIos() const { return PlatformName() == "ios"; }
};

/* The headless device: records every call so tests and the simulator can check them. */
class HeadlessDevice final : public IDeviceService {
public:
    explicit HeadlessDevice(std::string platformName = "headless",
                            std::string appVersion = CARLOT_VERSION)
        : _platformName(std::move(platformName)), _appVersion(std::move(appVersion)) {}

    void SetKeepScreenOn(bool keepOn) override { _keepScreenOn = keepOn; }
    void SetMultiTouchEnabled(bool enabled) override { _multiTouchEnabled = enabled; }
    std::string AppVersion() const override { return _appVersion; }
    std::string PlatformName() const override { return _platformName; }
    void OpenUrl(const std::string& url) override { _openedUrls.push_back(url); }

    /* The last values set (none before the first call). */
    std::optional<bool> KeepScreenOn() const { return _keepScreenOn; }
    std::optional<bool> MultiTouchEnabled() const { return _multiTouchEnabled; }
    const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }

private:
    std::string _platformName;
    std::string _appVersion;
    std::optional<bool> _keepScreenOn;
    std::optional<bool> _multiTouchEnabled;
    std::vector<std::string> _openedUrls;
};

}  // namespace carlot::platform
