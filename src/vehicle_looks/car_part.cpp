/*
 * Translates vehicle parts and paint colours to and from text. Each enumeration has one table that
 * serves both directions, so a name that is written out can be read back. The paint colour and
 * service effect readers parse their data through these functions, which makes the spellings part
 * of the data format.
 */
#include "vehicle_looks/car_part.h"

#include <utility>

#include "foundation/enum_names.h"

namespace carlot::vehicle_looks {
namespace {

// A new part needs a row here as well as in the enumeration, or it has neither a name nor a way to
// be parsed.
constexpr std::pair<CarPart, std::string_view> kParts[] = {
    {CarPart::Car, "Car"},
    {CarPart::Hood, "Hood"},
    {CarPart::Engine, "Engine"},
    {CarPart::Exhaust, "Exhaust"},
    {CarPart::Spoiler, "Spoiler"},
    {CarPart::BodyKit, "BodyKit"},
    {CarPart::WheelFR, "WheelFR"},
    {CarPart::WheelFL, "WheelFL"},
    {CarPart::WheelRR, "WheelRR"},
    {CarPart::WheelRL, "WheelRL"},
    {CarPart::DoorDriver, "DoorDriver"},
    {CarPart::DoorPassenger, "DoorPassenger"},
};

// Renaming an entry breaks the data that uses the old spelling: ReadPaintColorPair rejects the
// whole list over one unknown colour name.
constexpr std::pair<VehicleColor, std::string_view> kColors[] = {
    {VehicleColor::White, "White"},
    {VehicleColor::Black, "Black"},
    {VehicleColor::Red, "Red"},
    {VehicleColor::Blue, "Blue"},
    {VehicleColor::Green, "Green"},
    {VehicleColor::Yellow, "Yellow"},
    {VehicleColor::Orange, "Orange"},
    {VehicleColor::Purple, "Purple"},
    {VehicleColor::Pink, "Pink"},
    {VehicleColor::Brown, "Brown"},
    {VehicleColor::Gray, "Gray"},
    {VehicleColor::Silver, "Silver"},
    {VehicleColor::Turquoise, "Turquoise"},
    {VehicleColor::Violet, "Violet"},
};

}  // namespace

std::string_view EnumName(CarPart value) {
    return EnumNameIn(kParts, value);
}
std::string_view EnumName(VehicleColor value) {
    return EnumNameIn(kColors, value);
}
bool ParseEnum(std::string_view text, CarPart& out) {
    return ParseEnumIn(kParts, text, out);
}
bool ParseEnum(std::string_view text, VehicleColor& out) {
    return ParseEnumIn(kColors, text, out);
}

}  // namespace carlot::vehicle_looks
