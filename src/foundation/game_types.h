#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace carlot {

/* A service a client asks for, and the kind of station that provides it. There is no 6 or 7. */
enum class RequestType : int {
    All = -1,
    None = 0,
    Park = 1,
    Washing = 2,
    TireFix = 3,
    EngineFix = 4,
    Painting = 5,
    Gas = 8,
    Spoiler = 9,
    Polishing = 10,
    RimChange = 11,
    Charging = 12,
    ExhaustFix = 13,
    Suspension = 14,
    Neon = 15,
    BodyKit = 16,
};

/* Vehicle kinds as bit flags. */
enum class ClientType : int {
    Car = 1,
    Motorcycle = 2,
    Van = 4,
    Pickup = 8,
    Hatchback = 16,
    Suv = 32,
    Coupe = 64,
    All = 127,
};

/* What a station level or a bonus changes. */
enum class UpgradeType : int {
    None = 0,
    IncreasePrize = 1,
    DecreaseCooldown = 2,
    IncreaseCashier = 3,
    IncreaseHandler = 4,
    DecreaseCost = 5,
    MultiplyYield = 6,
    IncreaseWorker = 7,
    IncreaseCustomer = 8,
    IncreaseWalkingSpeed = 9,
    MultiplyCarSpeed = 10,
};

/* The balances the player holds. */
enum class CurrencyType : int { Gem = 0, Cash = 1, Gold = 2 };

/* Why a balance changed. `Task` shares its value with `Service`. */
enum class SourceType : int {
    Default = 0,
    Lunar = 1,
    Shortcut = 2,
    Upgrade = 4,
    Service = 5,
    Task = 5,
    Unlock = 6,
    Tip = 7,
    Reset = 8,
    Investor = 9,
};

/* A vehicle's driving state. */
enum class CarState : int {
    Idle = 0,
    Forward = 1,
    Back = 2,
    WaitingForTraffic = 3,
    InQueue = 4,
    InPark = 5,
};

/* Road kinds as bit flags; `Gameplay` is every lot road. */
enum class RoadType : int {
    None = 0,
    Intersectional = 1,
    Exit = 2,
    Enter = 4,
    Animation = 8,
    Gameplay = 7,
};

/* Life cycle of a client's request. */
enum class RequestState : int {
    EnteringArea = 0,
    ReadyForSubmit = 1,
    ReadyForService = 2,
    WaitingService = 3,
    InService = 4,
    Complete = 5,
};

/* Progress of a task. */
enum class TaskState : int { NotAchieved = 0, Achieved = 1, Completed = 2 };

constexpr RoadType operator|(RoadType a, RoadType b) {
    return static_cast<RoadType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RoadType operator&(RoadType a, RoadType b) {
    return static_cast<RoadType>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr ClientType operator|(ClientType a, ClientType b) {
    return static_cast<ClientType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ClientType operator&(ClientType a, ClientType b) {
    return static_cast<ClientType>(static_cast<int>(a) & static_cast<int>(b));
}

/* Names as the enumerations spell them ("Washing", "Cash", ...); "" for unknown values. */
std::string_view EnumName(RequestType value);
std::string_view EnumName(ClientType value);
std::string_view EnumName(UpgradeType value);
std::string_view EnumName(CurrencyType value);
std::string_view EnumName(CarState value);
std::string_view EnumName(RequestState value);
std::string_view EnumName(TaskState value);

/* Parses an enumeration name; false when the text names no value. */
bool ParseEnum(std::string_view text, RequestType& out);
bool ParseEnum(std::string_view text, ClientType& out);
bool ParseEnum(std::string_view text, UpgradeType& out);
bool ParseEnum(std::string_view text, CurrencyType& out);

/* The JSON form of the enumerations is their number. Reading one takes a whole number within
   the int range and refuses anything else with a JSON type error (nlohmann's own reading casts
   any number, which is undefined beyond the range). Numbers that name no value are kept for the
   reader to judge. */
void from_json(const nlohmann::ordered_json& json, RequestType& out);
void from_json(const nlohmann::ordered_json& json, ClientType& out);
void from_json(const nlohmann::ordered_json& json, UpgradeType& out);
void from_json(const nlohmann::ordered_json& json, CurrencyType& out);
void from_json(const nlohmann::ordered_json& json, SourceType& out);
void from_json(const nlohmann::ordered_json& json, CarState& out);
void from_json(const nlohmann::ordered_json& json, RoadType& out);
void from_json(const nlohmann::ordered_json& json, RequestState& out);
void from_json(const nlohmann::ordered_json& json, TaskState& out);

}  // namespace carlot
