/*
 * Turns the game's enumerations into names and back, and reads them from JSON numbers. Names come
 * from one constant table per enumeration, searched from the front by the shared templates, and
 * where parsing exists it uses the same table. JSON reading goes past the tables, so a number
 * without a name can still become a value. A new enumeration value therefore needs its own row
 * here, or its name comes out empty.
 */
#include "foundation/game_types.h"

#include <array>
#include <utility>

#include "foundation/enum_names.h"
#include "platform/json_number.h"

namespace carlot {
namespace {

// The array size must match the rows. Too many rows do not compile; too few leave entries of value
// 0 with an empty name, and ParseEnum would then accept an empty text as None.
constexpr std::array<std::pair<RequestType, std::string_view>, 16> kRequestTypes{{
    {RequestType::All, "All"},
    {RequestType::None, "None"},
    {RequestType::Park, "Park"},
    {RequestType::Washing, "Washing"},
    {RequestType::TireFix, "TireFix"},
    {RequestType::EngineFix, "EngineFix"},
    {RequestType::Painting, "Painting"},
    {RequestType::Gas, "Gas"},
    {RequestType::Spoiler, "Spoiler"},
    {RequestType::Polishing, "Polishing"},
    {RequestType::RimChange, "RimChange"},
    {RequestType::Charging, "Charging"},
    {RequestType::ExhaustFix, "ExhaustFix"},
    {RequestType::Suspension, "Suspension"},
    {RequestType::Neon, "Neon"},
    {RequestType::BodyKit, "BodyKit"},
}};

// Names exist for single flags and for the full set, 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127. Another
// combination has none: Car | Van is 5 and gives an empty name.
constexpr std::array<std::pair<ClientType, std::string_view>, 8> kClientTypes{{
    {ClientType::Car, "Car"},
    {ClientType::Motorcycle, "Motorcycle"},
    {ClientType::Van, "Van"},
    {ClientType::Pickup, "Pickup"},
    {ClientType::Hatchback, "Hatchback"},
    {ClientType::Suv, "Suv"},
    {ClientType::Coupe, "Coupe"},
    {ClientType::All, "All"},
}};

constexpr std::array<std::pair<UpgradeType, std::string_view>, 11> kUpgradeTypes{{
    {UpgradeType::None, "None"},
    {UpgradeType::IncreasePrize, "IncreasePrize"},
    {UpgradeType::DecreaseCooldown, "DecreaseCooldown"},
    {UpgradeType::IncreaseCashier, "IncreaseCashier"},
    {UpgradeType::IncreaseHandler, "IncreaseHandler"},
    {UpgradeType::DecreaseCost, "DecreaseCost"},
    {UpgradeType::MultiplyYield, "MultiplyYield"},
    {UpgradeType::IncreaseWorker, "IncreaseWorker"},
    {UpgradeType::IncreaseCustomer, "IncreaseCustomer"},
    {UpgradeType::IncreaseWalkingSpeed, "IncreaseWalkingSpeed"},
    {UpgradeType::MultiplyCarSpeed, "MultiplyCarSpeed"},
}};

constexpr std::array<std::pair<CurrencyType, std::string_view>, 3> kCurrencyTypes{{
    {CurrencyType::Gem, "Gem"},
    {CurrencyType::Cash, "Cash"},
    {CurrencyType::Gold, "Gold"},
}};

// This table and the two after it serve EnumName only; no ParseEnum reads these types.
constexpr std::array<std::pair<CarState, std::string_view>, 6> kCarStates{{
    {CarState::Idle, "Idle"},
    {CarState::Forward, "Forward"},
    {CarState::Back, "Back"},
    {CarState::WaitingForTraffic, "WaitingForTraffic"},
    {CarState::InQueue, "InQueue"},
    {CarState::InPark, "InPark"},
}};

constexpr std::array<std::pair<RequestState, std::string_view>, 6> kRequestStates{{
    {RequestState::EnteringArea, "EnteringArea"},
    {RequestState::ReadyForSubmit, "ReadyForSubmit"},
    {RequestState::ReadyForService, "ReadyForService"},
    {RequestState::WaitingService, "WaitingService"},
    {RequestState::InService, "InService"},
    {RequestState::Complete, "Complete"},
}};

constexpr std::array<std::pair<TaskState, std::string_view>, 3> kTaskStates{{
    {TaskState::NotAchieved, "NotAchieved"},
    {TaskState::Achieved, "Achieved"},
    {TaskState::Completed, "Completed"},
}};

}  // namespace

// The view refers to a string literal in the table, so callers may keep it for the whole run.
std::string_view EnumName(RequestType value) {
    return EnumNameIn(kRequestTypes, value);
}
std::string_view EnumName(ClientType value) {
    return EnumNameIn(kClientTypes, value);
}
std::string_view EnumName(UpgradeType value) {
    return EnumNameIn(kUpgradeTypes, value);
}
std::string_view EnumName(CurrencyType value) {
    return EnumNameIn(kCurrencyTypes, value);
}
std::string_view EnumName(CarState value) {
    return EnumNameIn(kCarStates, value);
}
std::string_view EnumName(RequestState value) {
    return EnumNameIn(kRequestStates, value);
}
std::string_view EnumName(TaskState value) {
    return EnumNameIn(kTaskStates, value);
}

// The text must match a table name exactly, including case: "washing" or "2" returns false and
// leaves `out` as it was.
bool ParseEnum(std::string_view text, RequestType& out) {
    return ParseEnumIn(kRequestTypes, text, out);
}
bool ParseEnum(std::string_view text, ClientType& out) {
    return ParseEnumIn(kClientTypes, text, out);
}
bool ParseEnum(std::string_view text, UpgradeType& out) {
    return ParseEnumIn(kUpgradeTypes, text, out);
}
bool ParseEnum(std::string_view text, CurrencyType& out) {
    return ParseEnumIn(kCurrencyTypes, text, out);
}

// The JSON library finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the enumerations. Without one, the library's own enum conversion would be used for
// that type.
void from_json(const platform::Json& json, RequestType& out) {
    platform::ReadEnumNumber(json, out);
}
// Combined flags are kept: 5 is read as Car | Van although no row names it.
void from_json(const platform::Json& json, ClientType& out) {
    platform::ReadEnumNumber(json, out);
}
void from_json(const platform::Json& json, UpgradeType& out) {
    platform::ReadEnumNumber(json, out);
}
void from_json(const platform::Json& json, CurrencyType& out) {
    platform::ReadEnumNumber(json, out);
}
// The number 5 is both Service and Task, so the two cannot be told apart after reading.
void from_json(const platform::Json& json, SourceType& out) {
    platform::ReadEnumNumber(json, out);
}
void from_json(const platform::Json& json, CarState& out) {
    platform::ReadEnumNumber(json, out);
}
// Flags again: 7 equals Intersectional | Exit | Enter, which is Gameplay, while Animation (8) lies
// outside it.
void from_json(const platform::Json& json, RoadType& out) {
    platform::ReadEnumNumber(json, out);
}
void from_json(const platform::Json& json, RequestState& out) {
    platform::ReadEnumNumber(json, out);
}
// A 3 is kept although TaskState ends at 2, and EnumName then returns an empty name for it.
void from_json(const platform::Json& json, TaskState& out) {
    platform::ReadEnumNumber(json, out);
}

}  // namespace carlot
