#!/usr/bin/env python3
"""Writes the art of the game as data under data/models/: the palette of material slots and
paints, the materials, the models of the lot (stations, props, characters), the looks the
renderer gives tagged objects, the particle looks and the art index that lists them all.
The vehicle models come from tools/generate_vehicle_looks.py. Run from the repository root:
    python3 tools/generate_models.py
"""
import json
import os

from lot_models import lot_models, LOOKS, LOT_SLOTS

ROOT = os.path.join(os.path.dirname(__file__), "..", "data", "models")

# The paints of the vehicle colours (VehicleColor names in lower case): bright toy colours.
PAINTS = {
    "white": "#f4f4ef", "black": "#33363d", "red": "#e8413c", "blue": "#2f7de1",
    "green": "#3cb55a", "yellow": "#f7c52b", "orange": "#f58a2a", "purple": "#8a4fd3",
    "pink": "#f27bb5", "brown": "#8b5a3c", "gray": "#8d949c", "silver": "#c6ccd3",
    "turquoise": "#2ec4c0", "violet": "#b05ce0",
}

VEHICLE_SLOTS = {
    "tyre": "#2b2d31", "rim": "#cfd5dc", "chrome": "#e6eaee", "glass": "#9bdcf5",
    "trim": "#3b4048", "light": "#fff3bf", "taillight": "#e33b36", "engine": "#707882",
    "engine_accent": "#e0582b", "gold": "#f2c230",
}

MATERIALS = [
    {"name": "default"},
    {"name": "vehicle", "_ShineSlider": 1},
    {"name": "glow", "_Emission": 1},
    {"name": "locked", "_Color": "#a9adb3"},
]

# Particle looks by the tag of the emitter's object.
PARTICLES = [
    {"tag": "exhaust_particle", "color": "#d9dde2b0", "endColor": "#f4f6f800", "size": 0.16,
     "endSize": 0.5, "lifetime": 0.9, "speed": 0.5, "direction": [0, 0.4, -1], "spread": 0.25,
     "gravity": -0.4, "rateScale": 0.5},
    {"tag": "sleep_particle", "color": "#ffffffd0", "endColor": "#ffffff00", "size": 0.18,
     "endSize": 0.32, "lifetime": 1.6, "speed": 0.45, "spread": 0.2, "shape": "ring",
     "rateScale": 0.15},
    {"tag": "free_indicator", "color": "#7bea6ad0", "endColor": "#7bea6a00", "size": 0.3,
     "endSize": 0.7, "lifetime": 0.8, "speed": 0.05, "spread": 0.0, "shape": "ring",
     "rateScale": 0.12},
    {"tag": "box_burst", "color": "#ffd84aff", "endColor": "#ff6a3a00", "size": 0.14,
     "endSize": 0.08, "lifetime": 0.9, "speed": 4.5, "spread": 0.9, "gravity": 6, "burst": 40,
     "shape": "spark", "blend": "additive"},
    {"tag": "foam", "color": "#ffffffee", "endColor": "#dff4ff00", "size": 0.5, "endSize": 0.95,
     "lifetime": 1.2, "speed": 1.0, "spread": 0.9, "gravity": 0.6, "radius": 0.9, "shape": "circle",
     "rateScale": 4},
    {"tag": "paint_spray", "color": "#ffffffd0", "endColor": "#ffffff00", "size": 0.16,
     "endSize": 0.6, "lifetime": 0.6, "speed": 2.6, "direction": [0, -0.2, 1], "spread": 0.25,
     "radius": 0.05, "rateScale": 3},
    {"tag": "sponge_foam", "color": "#fff6c8e0", "endColor": "#ffffff00", "size": 0.18,
     "endSize": 0.36, "lifetime": 0.6, "speed": 0.6, "spread": 0.9, "shape": "circle",
     "rateScale": 1},
    {"tag": "engine_smoke", "color": "#4a4d52d0", "endColor": "#8a8d9200", "size": 0.3,
     "endSize": 1.1, "lifetime": 1.6, "speed": 0.9, "spread": 0.3, "gravity": -0.6,
     "rateScale": 1},
    {"tag": "dust", "color": "#d8c39ae0", "endColor": "#e8d9b800", "size": 0.3, "endSize": 0.9,
     "lifetime": 0.9, "speed": 1.4, "direction": [0, 0.3, 1], "spread": 0.7, "gravity": 0.8,
     "burst": 18},
    {"tag": "suspension_smoke", "color": "#c9ccd0c0", "endColor": "#e8eaec00", "size": 0.25,
     "endSize": 0.8, "lifetime": 1.0, "speed": 0.5, "spread": 0.6, "gravity": -0.3,
     "rateScale": 1},
    {"tag": "bad_exhaust", "color": "#2a2b2ee0", "endColor": "#55575c00", "size": 0.25,
     "endSize": 0.9, "lifetime": 1.2, "speed": 0.8, "direction": [0, 0.3, -1], "spread": 0.3,
     "gravity": -0.5, "rateScale": 1},
    {"tag": "weld_sparks", "color": "#fff2a0ff", "endColor": "#ff8a2000", "size": 0.08,
     "endSize": 0.04, "lifetime": 0.45, "speed": 3.2, "spread": 1.0, "gravity": 7,
     "shape": "spark", "blend": "additive", "rateScale": 3},
    {"tag": "money_sparkle", "color": "#ffe46aff", "endColor": "#ffe46a00", "size": 0.2,
     "endSize": 0.05, "lifetime": 0.7, "speed": 2.0, "spread": 1.0, "gravity": 2, "burst": 14,
     "shape": "spark", "blend": "additive"},
]


def shade(hex_colour, factor):
    """The colour moved towards black (factor < 1) or white (factor > 1), as [r, g, b, 1]."""
    rgb = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    if factor < 1:
        out = [c * factor for c in rgb]
    else:
        out = [c + (1 - c) * (factor - 1) for c in rgb]
    return [round(c, 4) for c in out] + [1.0]


def paint_colour_pairs():
    """The paint spray's colour range for every vehicle colour: from a darker to a lighter shade
    of the colour the car is painted in."""
    names = {"white": "White", "black": "Black", "red": "Red", "blue": "Blue", "green": "Green",
             "yellow": "Yellow", "orange": "Orange", "purple": "Purple", "pink": "Pink",
             "brown": "Brown", "gray": "Gray", "silver": "Silver", "turquoise": "Turquoise",
             "violet": "Violet"}
    return {"m_colorPairs": [{"m_vehicleColor": names[key], "m_paintColor": shade(value, 0.8),
                              "m_maxColor": shade(value, 1.2)} for key, value in PAINTS.items()]}


def write(name, data):
    with open(os.path.join(ROOT, name), "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def main():
    slots = dict(VEHICLE_SLOTS)
    slots.update(LOT_SLOTS)
    write("palette.json", {"slots": slots, "paints": PAINTS})
    write("materials.json", {"materials": MATERIALS})
    with open(os.path.join(ROOT, "..", "vehicles", "paint_colors.json"), "w") as out:
        json.dump(paint_colour_pairs(), out, indent=1)
        out.write("\n")
    write("lot.json", lot_models())
    write("looks.json", {"looks": LOOKS})
    write("particles.json", {"particles": PARTICLES})
    write("art.json", {
        "palette": "models/palette.json",
        "materials": "models/materials.json",
        "models": ["models/vehicles.json", "models/lot.json"],
        "looks": "models/looks.json",
        "particles": "models/particles.json",
    })


if __name__ == "__main__":
    main()
