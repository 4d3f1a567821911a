#!/usr/bin/env python3
"""Writes data/vehicles/vehicle_looks.json: the vehicle template's values, one model template per
vehicle kind and the kind's configuration (colours and a mesh set per part and colour); and
data/models/vehicles.json, the shapes of those meshes (tools/vehicle_models.py), with every part
built around the place its part object has on the model.

Meshes are look names the renderer draws: "<model>_<part>_<colour>" for painted parts,
"<model>_<part>" for parts that look the same in every colour. Run from the repository root:
    python3 tools/generate_vehicle_looks.py
"""
import json
import os

from vehicle_models import vehicle_models

# Parts a model can have, with their place on the model (x right, y up, z forward), the mesh
# slots and whether paint changes them.
PAINTED = {"Car", "Hood", "Spoiler", "BodyKit", "DoorDriver", "DoorPassenger"}

FOUR_WHEELS = {
    "WheelFR": ([0.55, 0.3, 0.7], True),
    "WheelFL": ([-0.55, 0.3, 0.7], True),
    "WheelRR": ([0.55, 0.3, -0.7], False),
    "WheelRL": ([-0.55, 0.3, -0.7], False),
}


def car_parts(length, height, spoiler=True, body_kit=True, hood=True):
    half = length / 2
    parts = [
        ("Car", [0, 0, 0], 2, True),
        ("Engine", [0, height * 0.45, half * 0.6], 1, True),
        ("Exhaust", [0.3, 0.25, -half], 1, True),
        ("DoorDriver", [-0.6, height * 0.4, 0.1], 1, True),
        ("DoorPassenger", [0.6, height * 0.4, 0.1], 1, True),
    ]
    if hood:
        parts.append(("Hood", [0, height * 0.6, half * 0.65], 1, True))
    if spoiler:
        parts.append(("Spoiler", [0, height, -half * 0.9], 1, False))
    if body_kit:
        parts.append(("BodyKit", [0, 0.15, 0], 2, False))
    for name, (pos, _) in FOUR_WHEELS.items():
        parts.append((name, [pos[0], pos[1], pos[2] * length / 2.0], 1, True))
    return parts


KINDS = [
    # kind, model, length, height, colours, parts
    ("Car", "sedan", 2.2, 1.0, ["White", "Black", "Red", "Blue", "Gray", "Silver"], None),
    ("Motorcycle", "motorcycle", 1.6, 0.9, ["Black", "Red", "Blue", "Yellow", "Orange"],
     [("Car", [0, 0, 0], 2, True), ("Engine", [0, 0.35, 0.1], 1, True),
      ("Exhaust", [0.2, 0.25, -0.7], 1, True), ("DoorDriver", [-0.35, 0.4, 0], 1, True),
      ("WheelFL", [0, 0.3, 0.6], 1, True), ("WheelRL", [0, 0.3, -0.6], 1, True)]),
    ("Van", "van", 2.5, 1.4, ["White", "Blue", "Gray", "Green", "Brown"], "van"),
    ("Pickup", "pickup", 2.4, 1.1, ["Red", "Black", "White", "Brown", "Green", "Orange"], "pickup"),
    ("Hatchback", "hatchback", 1.9, 1.0, ["Yellow", "Red", "Turquoise", "Pink", "White", "Blue"],
     None),
    ("Suv", "suv", 2.3, 1.3, ["Black", "Silver", "Gray", "White", "Blue", "Green"], None),
    ("Coupe", "coupe", 2.1, 0.9, ["Red", "Yellow", "Orange", "Purple", "Violet", "Black"], None),
]

EXHAUST_RATES = [
    {"state": "Idle", "rate": 4},
    {"state": "Forward", "rate": 18},
    {"state": "Back", "rate": 12},
    {"state": "WaitingForTraffic", "rate": 6},
    {"state": "InQueue", "rate": 5},
    {"state": "InPark", "rate": 0},
]


def meshes(model, part, slots, colour):
    names = []
    for slot in range(slots):
        base = f"{model}_{part.lower()}" + ("" if slot == 0 else f"_{slot}")
        painted = part in PAINTED and slot == 0
        names.append(f"{base}_{colour.lower()}" if painted else base)
    return names


def main():
    models = []
    configs = []
    for kind, model, length, height, colours, parts in KINDS:
        if parts is None:
            parts = car_parts(length, height)
        elif parts == "van":
            parts = car_parts(length, height, spoiler=False)
        elif parts == "pickup":
            parts = car_parts(length, height, spoiler=True, body_kit=True)
        name = f"model_{model}"
        wheels = [{"part": p, "steering": p in ("WheelFR", "WheelFL")}
                  for p, _, _, _ in parts if p.startswith("Wheel")]
        models.append({
            "name": name,
            "parts": [{"part": p, "meshSlots": slots, "position": pos, "active": active}
                      for p, pos, slots, active in parts],
            "wheels": wheels,
            "wheelRotateSpeed": 190,
            "exhaust": {"position": [0.3, 0.25, -length / 2 - 0.05], "rates": EXHAUST_RATES},
            "accelerateTrigger": "Accelerate",
            "decelerateTrigger": "Decelerate",
        })
        configs.append({
            "m_clientType": kind,
            "m_model": name,
            "m_colorList": colours,
            "m_partColorConfigList": [
                {"m_part": p,
                 "m_colorMeshConfigList": [{"m_color": c, "m_meshList": meshes(model, p, slots, c)}
                                           for c in colours]}
                for p, _, slots, _ in parts],
        })
    looks = {
        "vehicle": {
            "carLength": 2.0,
            "visibilityDistance": 3.0,
            "maxSteeringAngle": 45.0,
            "steeringSpeed": 25.0,
            "footprintHalfExtents": [0.6, 0.7, 1.2],
            "bubbleOffset": [0.0, 2.2, 0.0],
            "sleepOffset": [0.0, 1.6, 0.0],
        },
        "models": models,
        "configs": configs,
    }
    root = os.path.join(os.path.dirname(__file__), "..", "data")
    with open(os.path.join(root, "vehicles", "vehicle_looks.json"), "w") as out:
        json.dump(looks, out, indent=1)
        out.write("\n")
    pivots = {m["name"][len("model_"):]: {p["part"]: p["position"] for p in m["parts"]}
              for m in models}
    with open(os.path.join(root, "models", "vehicles.json"), "w") as out:
        json.dump(vehicle_models(pivots), out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
