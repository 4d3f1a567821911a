#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace carlot::remote {

/* The remote settings the game knows. The remote base name of a key is its name in lower case;
   the names keep the letter case of the remote names. */
enum class RemoteKey : int {
    HAPTIC_ENABLE = 0,
    HAPTIC_INTENSITY = 1,
    HAPTIC_SHARPNESS = 2,
    HAPTIC_DURATION = 3,
    HAPTIC_DELAY = 4,
    REWARDED_INTER_COOLDOWN = 5,
    BANNER_LOAD_ON_INIT = 7,
    BANNER_IS_ACTIVE = 8,
    FIRST_BANNER_LEVEL = 9,
    INTERSTITIAL_FREQUENCY_SECONDS = 10,
    FIRST_INTERSTITIAL_SECONDS = 11,
    FIRST_INTERSTITIAL_LEVEL = 12,
    ENABLE_INTERSTITIALS = 13,
    ENABLE_REWARDED = 14,
    FIRST_REWARDED_LEVEL = 15,
    RESET_REWARDED_INTERSITIAL_COUNTER = 16,
    IS_REWARDED_COOLDOWN_ENABLED = 17,
    SUBMIT_LOGS = 18,
    IS_UI_SYSTEM_ENABLED = 19,
    DISABLED_UI_LIST = 20,
    LUNAR_CONSOLE_ENABLED = 21,
    LUNAR_CONSOLE_ENABLED_IDFA_LIST = 22,
    IGNORED_LOG_STRINGS = 23,
    GAMEPLAY_JSON = 24,
    SOUND_ENABLE = 25,
    investor_offer_first_spawn_delay = 26,
    investor_offer_spawn_interval = 27,
    investor_offer_life_time = 28,
    tip_chance = 29,
    camera_scroll_speed = 30,
    task_csv = 31,
    s_handler_multiplier = 32,
    s_production_multiplier = 33,
    s_movement_multiplier = 34,
    INTERSTITIAL_MIN_UPGRADE_COUNT = 35,
    DISPLAY_FIRST_SESSION_INTERSTITIAL = 37,
    REWARDED_RESET_INTER_CD = 38,
    /* The address the settings panel's community button opens. */
    community_url = 39,
};

/* The values a numeric setting can take and still mean something, both ends included. */
struct SensibleRange {
    double min = 0.0;
    double max = 0.0;
};

/* The range of a numeric setting the game reads; nothing for the other keys. */
std::optional<SensibleRange> SensibleRangeOf(RemoteKey key);

/* The key's name as written above; "" for a value that names no key. */
std::string_view EnumName(RemoteKey key);

/* Every key, in value order. */
std::span<const RemoteKey> AllRemoteKeys();

/* The keys some game logic reads; each needs a local default. */
std::span<const RemoteKey> ReadRemoteKeys();

}  // namespace carlot::remote
