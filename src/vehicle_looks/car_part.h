#pragma once

#include <string_view>

namespace carlot::vehicle_looks {

/* The named parts of a vehicle model. */
enum class CarPart : int {
    Car = 0,
    Hood = 1,
    Engine = 2,
    Exhaust = 3,
    Spoiler = 4,
    BodyKit = 5,
    WheelFR = 6,
    WheelFL = 7,
    WheelRR = 8,
    WheelRL = 9,
    DoorDriver = 50,
    DoorPassenger = 51,
};

/* The paint colours a vehicle can wear. */
enum class VehicleColor : int {
    White = 0,
    Black = 1,
    Red = 2,
    Blue = 3,
    Green = 4,
    Yellow = 5,
    Orange = 6,
    Purple = 7,
    Pink = 8,
    Brown = 9,
    Gray = 10,
    Silver = 11,
    Turquoise = 12,
    Violet = 13,
};

/* Names as the enumerations spell them; "" for unknown values. */
std::string_view EnumName(CarPart value);
std::string_view EnumName(VehicleColor value);
/* Parses a name; false when the text names no value. */
bool ParseEnum(std::string_view text, CarPart& out);
bool ParseEnum(std::string_view text, VehicleColor& out);

}  // namespace carlot::vehicle_looks
