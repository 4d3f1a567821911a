"""The seven vehicle silhouettes as parts of primitive shapes (data/models/vehicles.json).

Every part is placed where the vehicle model template puts its part object (the pivots come
from generate_vehicle_looks.py), so the meshes line up with the part objects the game moves.
x is right, y up, z forward; the driver's door is on the left (-x)."""
from art_shapes import box, wedge, cyl, capsule, sphere, part, model

TYRE_RADIUS = 0.3


def wheel(name, pivot, width=0.2, rim=0.17):
    x, y, z = pivot
    return part(name, [
        cyl(TYRE_RADIUS, width, (x, y, z), "tyre", turn=(0, 0, 90), segments=12),
        cyl(rim, width + 0.02, (x, y, z), "rim", turn=(0, 0, 90), segments=8),
    ], pivot)


def lights(front_z, rear_z, y, x=0.38, size=(0.24, 0.1, 0.05)):
    return [
        box(size, (x, y, front_z), "light", 0.02), box(size, (-x, y, front_z), "light", 0.02),
        box(size, (x, y, rear_z), "taillight", 0.02), box(size, (-x, y, rear_z), "taillight", 0.02),
    ]


def bumpers(front_z, rear_z, y, width=1.2):
    return [box((width, 0.12, 0.12), (0, y, front_z), "trim", 0.05),
            box((width, 0.12, 0.12), (0, y, rear_z), "trim", 0.05)]


def doors(pivots, y, length, height, z=0.05, side=0.585):
    out = []
    for name, pivot in pivots:
        sx = -1 if name == "doordriver" else 1
        out.append(part(name, [
            box((0.05, height, length), (sx * side, y, z), "paint", 0.02),
            box((0.03, 0.03, 0.12), (sx * (side + 0.03), y + height * 0.3, z - length * 0.2),
                "chrome", 0.01),
        ], pivot))
    return out


def standard(name, p, body, cabin, glass_extra, hood_y, engine_y, extras=(), spoiler_y=None,
             kit_y=0.36, door=(0.56, 0.72, 0.3), exhaust_y=0.33):
    """A car-like vehicle: a lower body, a cabin with its window band, lights and bumpers."""
    bl, bh, by = body      # body length, height, centre height
    cl, ch, cy, cz = cabin  # cabin length, height, centre height, centre z
    front, rear = bl / 2, -bl / 2
    car = [box((1.16, bh, bl), (0, by, 0), "paint", 0.16),
           box((1.0, ch, cl), (0, cy, cz), "paint", 0.14)]
    car += list(extras)
    trim = [box((1.02, ch * 0.62, cl + 0.03 + glass_extra), (0, cy + ch * 0.04, cz), "glass", 0.08)]
    trim += lights(front - 0.01, rear + 0.01, by + bh * 0.2)
    trim += bumpers(front + 0.02, rear - 0.02, by - bh * 0.35)
    trim.append(box((0.5, 0.1, 0.04), (0, by, front + 0.01), "trim", 0.02))
    parts = [part("car", car, p["Car"]), part("car_1", trim, p["Car"])]
    hood_z0 = p["Hood"][2] if "Hood" in p else front - 0.45
    if "Hood" in p:
        hood_len = front - hood_z0 - 0.02
        parts.append(part("hood", [box((1.1, 0.05, hood_len), (0, hood_y, hood_z0 + hood_len / 2),
                                       "paint", 0.02)], p["Hood"]))
    parts.append(part("engine", [
        box((0.6, 0.18, 0.36), (0, engine_y, hood_z0 + 0.22), "engine", 0.04),
        cyl(0.06, 0.5, (0, engine_y + 0.1, hood_z0 + 0.22), "engine_accent", turn=(0, 0, 90)),
    ], p["Engine"]))
    ex = p["Exhaust"]
    parts.append(part("exhaust", [cyl(0.055, 0.2, (ex[0], exhaust_y, rear - 0.04), "chrome",
                                      turn=(90, 0, 0), segments=10)], ex))
    door_y, door_len, door_h = door
    parts += doors([(n.lower(), p[n]) for n in ("DoorDriver", "DoorPassenger") if n in p],
                   door_y, door_len, door_h)
    if "Spoiler" in p:
        sy = spoiler_y if spoiler_y is not None else p["Spoiler"][1]
        sz = p["Spoiler"][2]
        strut = sy - (by + bh / 2)
        parts.append(part("spoiler", [
            box((1.12, 0.05, 0.24), (0, sy, sz), "paint", 0.02),
            box((0.06, strut, 0.06), (0.35, sy - strut / 2, sz), "trim"),
            box((0.06, strut, 0.06), (-0.35, sy - strut / 2, sz), "trim"),
        ], p["Spoiler"]))
    if "BodyKit" in p:
        parts.append(part("bodykit", [
            box((0.07, 0.1, bl * 0.55), (0.6, kit_y, 0), "paint", 0.03),
            box((0.07, 0.1, bl * 0.55), (-0.6, kit_y, 0), "paint", 0.03),
        ], p["BodyKit"]))
        parts.append(part("bodykit_1", [
            box((1.22, 0.04, 0.18), (0, kit_y, front + 0.05), "trim", 0.02),
            box((1.0, 0.08, 0.1), (0, kit_y + 0.02, rear - 0.05), "trim", 0.02),
        ], p["BodyKit"]))
    for w in ("WheelFR", "WheelFL", "WheelRR", "WheelRL"):
        if w in p:
            parts.append(wheel(w.lower(), p[w]))
    return model(name, parts)


def sedan(p):
    return standard("sedan", p, (2.3, 0.4, 0.55), (1.15, 0.4, 0.9, -0.12), 0.0, 0.765, 0.7)


def hatchback(p):
    return standard("hatchback", p, (2.0, 0.42, 0.55), (1.12, 0.44, 0.92, -0.28), 0.0, 0.775, 0.7,
                    door=(0.57, 0.64, 0.32))


def coupe(p):
    return standard("coupe", p, (2.25, 0.34, 0.5), (0.9, 0.3, 0.8, -0.25), 0.0, 0.685, 0.62,
                    extras=[wedge((1.0, 0.3, 0.3), (0, 0.8, 0.35), "paint", top=0.05)],
                    spoiler_y=0.9, door=(0.5, 0.7, 0.26), kit_y=0.34)


def suv(p):
    extras = [box((0.05, 0.05, 1.4), (0.42, 1.34, -0.22), "trim"),
              box((0.05, 0.05, 1.4), (-0.42, 1.34, -0.22), "trim"),
              cyl(0.26, 0.16, (0, 0.78, -1.26), "tyre", turn=(90, 0, 0))]
    return standard("suv", p, (2.35, 0.5, 0.62), (1.6, 0.46, 1.08, -0.22), 0.0, 0.89, 0.8,
                    extras=extras, spoiler_y=1.36, door=(0.66, 0.8, 0.4), kit_y=0.4)


def van(p):
    front = 1.27
    car = [box((1.2, 0.98, 1.95), (0, 0.88, -0.3), "paint", 0.12),
           box((1.2, 0.5, 0.6), (0, 0.62, 0.95), "paint", 0.12),
           wedge((1.14, 0.46, 0.5), (0, 1.1, 0.66), "paint", top=0.25)]
    trim = [wedge((1.16, 0.3, 0.42), (0, 1.06, 0.72), "glass", top=0.2),
            box((1.22, 0.26, 0.5), (0, 1.08, 0.45), "glass", 0.04),
            box((0.05, 0.12, 1.2), (0.61, 0.62, -0.55), "accent"),
            box((0.05, 0.12, 1.2), (-0.61, 0.62, -0.55), "accent")]
    trim += lights(front - 0.01, -1.28, 0.7, x=0.4)
    trim += bumpers(front + 0.02, -1.3, 0.42)
    parts = [part("car", car, p["Car"]), part("car_1", trim, p["Car"])]
    hz = p["Hood"][2]
    parts.append(part("hood", [box((1.1, 0.05, front - hz - 0.02), (0, 0.885, (front + hz) / 2),
                                   "paint", 0.02)], p["Hood"]))
    parts.append(part("engine", [box((0.6, 0.18, 0.36), (0, 0.8, hz + 0.25), "engine", 0.04),
                                 cyl(0.06, 0.5, (0, 0.9, hz + 0.25), "engine_accent",
                                     turn=(0, 0, 90))], p["Engine"]))
    ex = p["Exhaust"]
    parts.append(part("exhaust", [cyl(0.055, 0.2, (ex[0], 0.33, -1.3), "chrome", turn=(90, 0, 0))],
                      ex))
    parts += doors([("doordriver", p["DoorDriver"]), ("doorpassenger", p["DoorPassenger"])],
                   0.74, 0.55, 0.55, z=0.62, side=0.605)
    parts.append(part("bodykit", [box((0.07, 0.1, 1.6), (0.62, 0.38, 0), "paint", 0.03),
                                  box((0.07, 0.1, 1.6), (-0.62, 0.38, 0), "paint", 0.03)],
                      p["BodyKit"]))
    parts.append(part("bodykit_1", [box((1.22, 0.04, 0.18), (0, 0.36, front + 0.05), "trim", 0.02)],
                      p["BodyKit"]))
    for w in ("WheelFR", "WheelFL", "WheelRR", "WheelRL"):
        parts.append(wheel(w.lower(), p[w]))
    return model("van", parts, slots={"accent": "#ffffff"})


def pickup(p):
    extras = [box((0.08, 0.26, 1.05), (0.56, 0.9, -0.72), "paint", 0.03),
              box((0.08, 0.26, 1.05), (-0.56, 0.9, -0.72), "paint", 0.03),
              box((1.2, 0.26, 0.07), (0, 0.9, -1.22), "paint", 0.03)]
    m = standard("pickup", p, (2.5, 0.42, 0.56), (0.95, 0.46, 0.98, 0.12), 0.0, 0.775, 0.7,
                 extras=extras, spoiler_y=1.1, door=(0.58, 0.66, 0.34))
    # The load bed floor, darker than the paint.
    m["parts"][1]["shapes"].append(box((1.04, 0.04, 1.05), (0, 0.79, -0.72), "trim"))
    return m


def motorcycle(p):
    car = [box((0.34, 0.24, 0.5), (0, 0.8, 0.12), "paint", 0.1),
           box((0.28, 0.16, 0.4), (0, 0.8, -0.42), "paint", 0.07),
           wedge((0.42, 0.36, 0.3), (0, 0.9, 0.48), "paint", top=0.3, turn=(0, 180, 0))]
    trim = [box((0.3, 0.08, 0.44), (0, 0.9, -0.18), "seat", 0.04),
            cyl(0.03, 0.62, (0, 0.62, 0.56), "chrome", turn=(-15, 0, 0)),
            cyl(0.025, 0.62, (0, 1.04, 0.42), "chrome", turn=(0, 0, 90)),
            sphere(0.08, (0, 0.86, 0.66), "light"),
            box((0.14, 0.06, 0.05), (0, 0.82, -0.63), "taillight", 0.02),
            cyl(0.03, 0.9, (0, 0.5, -0.05), "trim", turn=(90, 0, 0))]
    parts = [part("car", car, p["Car"]), part("car_1", trim, p["Car"])]
    parts.append(part("engine", [box((0.3, 0.28, 0.36), (0, 0.48, 0.06), "engine", 0.05),
                                 cyl(0.05, 0.36, (0, 0.55, 0.06), "engine_accent",
                                     turn=(0, 0, 90))], p["Engine"]))
    ex = p["Exhaust"]
    parts.append(part("exhaust", [cyl(0.05, 0.62, (0.18, 0.36, -0.35), "chrome",
                                      turn=(90, 0, 0))], ex))
    parts.append(part("doordriver", [box((0.06, 0.2, 0.4), (-0.2, 0.64, -0.3), "paint", 0.03)],
                      p["DoorDriver"]))
    parts.append(wheel("wheelfl", p["WheelFL"], width=0.14, rim=0.18))
    parts.append(wheel("wheelrl", p["WheelRL"], width=0.16, rim=0.18))
    return model("motorcycle", parts, slots={"seat": "#2d2f33"})


BUILDERS = {"sedan": sedan, "hatchback": hatchback, "coupe": coupe, "suv": suv, "van": van,
            "pickup": pickup, "motorcycle": motorcycle}


def vehicle_models(pivots_by_model):
    """pivots_by_model: model name -> {CarPart name: [x, y, z]}."""
    return {"models": [BUILDERS[name](p) for name, p in pivots_by_model.items()]}
