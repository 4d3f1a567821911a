/*
 * Holds the fixed tables behind the remote settings: each key with its name, the keys game logic
 * reads, and the range a numeric value must stay in. The name table is the source for both
 * EnumName and the list of all keys, while the list of read keys and the ranges are kept by hand
 * beside it. RemoteConfigManager builds remote names from EnumName and refuses remote numbers
 * outside SensibleRangeOf.
 */
#include "remote/remote_key.h"

#include <array>
#include <utility>

namespace carlot::remote {

namespace {

// Takes the value and its text from one token, so the two cannot drift apart. Renaming an
// enumerator therefore also changes the remote name that is asked for.
#define CARLOT_REMOTE_KEY(name)              \
    std::pair<RemoteKey, std::string_view> { \
        RemoteKey::name, #name               \
    }

// A new enumerator needs a row here, or EnumName returns an empty name for it and AllRemoteKeys
// leaves it out. Rows follow the enum's value order, which AllRemoteKeys passes on.
constexpr std::array kNames = {
    CARLOT_REMOTE_KEY(HAPTIC_ENABLE),
    CARLOT_REMOTE_KEY(HAPTIC_INTENSITY),
    CARLOT_REMOTE_KEY(HAPTIC_SHARPNESS),
    CARLOT_REMOTE_KEY(HAPTIC_DURATION),
    CARLOT_REMOTE_KEY(HAPTIC_DELAY),
    CARLOT_REMOTE_KEY(REWARDED_INTER_COOLDOWN),
    CARLOT_REMOTE_KEY(BANNER_LOAD_ON_INIT),
    CARLOT_REMOTE_KEY(BANNER_IS_ACTIVE),
    CARLOT_REMOTE_KEY(FIRST_BANNER_LEVEL),
    CARLOT_REMOTE_KEY(INTERSTITIAL_FREQUENCY_SECONDS),
    CARLOT_REMOTE_KEY(FIRST_INTERSTITIAL_SECONDS),
    CARLOT_REMOTE_KEY(FIRST_INTERSTITIAL_LEVEL),
    CARLOT_REMOTE_KEY(ENABLE_INTERSTITIALS),
    CARLOT_REMOTE_KEY(ENABLE_REWARDED),
    CARLOT_REMOTE_KEY(FIRST_REWARDED_LEVEL),
    CARLOT_REMOTE_KEY(RESET_REWARDED_INTERSITIAL_COUNTER),
    CARLOT_REMOTE_KEY(IS_REWARDED_COOLDOWN_ENABLED),
    CARLOT_REMOTE_KEY(SUBMIT_LOGS),
    CARLOT_REMOTE_KEY(IS_UI_SYSTEM_ENABLED),
    CARLOT_REMOTE_KEY(DISABLED_UI_LIST),
    CARLOT_REMOTE_KEY(LUNAR_CONSOLE_ENABLED),
    CARLOT_REMOTE_KEY(LUNAR_CONSOLE_ENABLED_IDFA_LIST),
    CARLOT_REMOTE_KEY(IGNORED_LOG_STRINGS),
    CARLOT_REMOTE_KEY(GAMEPLAY_JSON),
    CARLOT_REMOTE_KEY(SOUND_ENABLE),
    CARLOT_REMOTE_KEY(investor_offer_first_spawn_delay),
    CARLOT_REMOTE_KEY(investor_offer_spawn_interval),
    CARLOT_REMOTE_KEY(investor_offer_life_time),
    CARLOT_REMOTE_KEY(tip_chance),
    CARLOT_REMOTE_KEY(camera_scroll_speed),
    CARLOT_REMOTE_KEY(task_csv),
    CARLOT_REMOTE_KEY(s_handler_multiplier),
    CARLOT_REMOTE_KEY(s_production_multiplier),
    CARLOT_REMOTE_KEY(s_movement_multiplier),
    CARLOT_REMOTE_KEY(INTERSTITIAL_MIN_UPGRADE_COUNT),
    CARLOT_REMOTE_KEY(DISPLAY_FIRST_SESSION_INTERSTITIAL),
    CARLOT_REMOTE_KEY(REWARDED_RESET_INTER_CD),
    CARLOT_REMOTE_KEY(community_url),
};

#undef CARLOT_REMOTE_KEY

// Built at compile time from the name table, so its size and order follow that table without a
// second list to maintain.
constexpr std::array kAllKeys = [] {
    std::array<RemoteKey, kNames.size()> keys{};
    for (size_t i = 0; i < kNames.size(); ++i) {
        keys[i] = kNames[i].first;
    }
    return keys;
}();

// Kept by hand: a key that game logic starts to read has to be added here as well as to the name
// table. Every key with a range in SensibleRangeOf is in this list.
constexpr std::array kReadKeys = {
    RemoteKey::FIRST_INTERSTITIAL_SECONDS,
    RemoteKey::LUNAR_CONSOLE_ENABLED,
    RemoteKey::LUNAR_CONSOLE_ENABLED_IDFA_LIST,
    RemoteKey::investor_offer_first_spawn_delay,
    RemoteKey::investor_offer_spawn_interval,
    RemoteKey::investor_offer_life_time,
    RemoteKey::tip_chance,
    RemoteKey::camera_scroll_speed,
    RemoteKey::task_csv,
    RemoteKey::s_handler_multiplier,
    RemoteKey::s_production_multiplier,
    RemoteKey::s_movement_multiplier,
    RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT,
    RemoteKey::DISPLAY_FIRST_SESSION_INTERSTITIAL,
    RemoteKey::REWARDED_RESET_INTER_CD,
    RemoteKey::community_url,
};

}  // namespace

std::string_view EnumName(RemoteKey key) {
    for (const auto& [value, name] : kNames) {
        if (value == key) {
            return name;
        }
    }
    // For an unlisted value ResolveKey would go on with an empty base name, giving for example
    // "_v1.5".
    return {};
}

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const RemoteKey> AllRemoteKeys() {
    return kAllKeys;
}

std::span<const RemoteKey> ReadRemoteKeys() {
    return kReadKeys;
}

std::optional<SensibleRange> SensibleRangeOf(RemoteKey key) {
    constexpr double kDay = 24.0 * 60.0 * 60.0;
    switch (key) {
        // Zero is accepted here, unlike for the interval and life time below, so a first delay may
        // be none at all. The upper end is 86400 seconds.
        case RemoteKey::FIRST_INTERSTITIAL_SECONDS:
        case RemoteKey::investor_offer_first_spawn_delay:
            return SensibleRange{0.0, kDay};
        // An offer every zero seconds would spawn one each frame.
        case RemoteKey::investor_offer_spawn_interval:
        case RemoteKey::investor_offer_life_time:
            return SensibleRange{1.0, kDay};
        // A percentage.
        case RemoteKey::tip_chance:
            return SensibleRange{0.0, 100.0};
        // Lot metres per screen height dragged (the shipped value is 1.8).
        case RemoteKey::camera_scroll_speed:
            // The lower end is above zero, so a remote 0 or negative speed is refused and the
            // local default is used.
            return SensibleRange{0.01, 100.0};
        // Weights of the client choice: a negative one would make scores negative.
        case RemoteKey::s_handler_multiplier:
        case RemoteKey::s_production_multiplier:
        case RemoteKey::s_movement_multiplier:
            return SensibleRange{0.0, 100.0};
        case RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT:
            return SensibleRange{0.0, 10000.0};
        // No range means no check: the remote number is taken as it comes. A new numeric setting
        // needs its own case to be guarded.
        default:
            return std::nullopt;
    }
}

}  // namespace carlot::remote
