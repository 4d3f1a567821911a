"""The lot's models: one station per service kind, the lot's signs and markers, the people and
the props. Station models stand in a slot's frame: the origin is where the served vehicle
stands, +z the way it faces (the worker waits about 3.4 m ahead), x to its right."""
from art_shapes import box, wedge, cyl, capsule, sphere, torus, plane, part, model

LOT_SLOTS = {
    "grass": "#7fc85a", "grass_dark": "#78c155", "asphalt": "#646b74", "asphalt_dark": "#575d66",
    "concrete": "#d2cec5", "pad": "#d6d1c6", "line_white": "#f7f7f2", "line_yellow": "#f7c94a",
    "kerb": "#eeebe4", "kerb_red": "#e0503f", "hedge": "#4fae4b", "leaf": "#5fc052",
    "leaf_dark": "#43a046", "leaf_light": "#7fd35f", "trunk": "#8d5b36", "wood": "#c99158",
    "metal": "#aeb6bf", "metal_dark": "#6d7680", "red": "#e8473f", "blue": "#2f86e8",
    "yellow": "#f7c52b", "green": "#3cb55a", "orange": "#f58a2a", "purple": "#9b59e0",
    "pink": "#f27bb5", "white": "#fafaf6", "black": "#2c2f35", "lock_gold": "#f4c430",
    "sign_board": "#fff7e6", "skin": "#f2c6a0", "hair": "#5a3b26", "brush_blue": "#47b3f5",
    "brush_red": "#ff7474", "cash_green": "#5cc46a", "hose": "#353a42", "screen": "#22303e",
    "neon_pink": "#ff5ddc", "neon_cyan": "#4cf4ff", "roof_red": "#e85a45", "roof_blue": "#4a8fe0",
    "window": "#a9def5", "overalls": "#3f7fd8", "shirt_white": "#f4f4f0", "vest_red": "#e24b43",
    "suit": "#30425e", "shirt_green": "#4cb86a", "gold_suit": "#e2b43c", "flower_red": "#ff6b6b",
    "flower_yellow": "#ffd84a", "water": "#7fd0f5", "foam_white": "#ffffff",
    "locked": "#a3a9b0", "locked_border": "#7f868e",
}

# Colour of each station kind (pad border, header board).
STATION_COLORS = {
    "washing": "#3aa7f0", "tirefix": "#f58a2a", "enginefix": "#e8473f", "painting": "#9b59e0",
    "gas": "#f7c52b", "spoiler": "#ff7a45", "polishing": "#2ec4c0", "rimchange": "#f2c230",
    "charging": "#3cb55a", "exhaustfix": "#7a8591", "suspension": "#4a6fe0", "neon": "#ff5ddc",
    "bodykit": "#e2563f", "park": "#8d949c",
}


def post(x, z, height, slot="metal", width=0.16):
    return box((width, height, width), (x, height / 2, z), slot, 0.03)


def car_wash():
    c = STATION_COLORS["washing"]
    frame = [post(-1.25, -0.3, 2.4, "accent"), post(1.25, -0.3, 2.4, "accent"),
             box((2.7, 0.3, 0.45), (0, 2.45, -0.3), "accent", 0.08),
             box((1.6, 0.42, 0.08), (0, 2.45, -0.55), "sign_board", 0.04),
             box((0.5, 0.5, 0.5), (-1.45, 0.25, 1.4), "metal_dark", 0.06),
             cyl(0.05, 0.5, (-1.45, 0.75, 1.4), "hose")]
    brush = lambda x: [cyl(0.34, 1.1, (x, 0.75, 0.3), "brush_blue", segments=10),
                       cyl(0.36, 0.12, (x, 0.75, 0.3), "white", segments=10),
                       cyl(0.05, 1.5, (x, 0.9, 0.3), "metal", segments=6)]
    return model("car_wash", [
        part("frame", frame),
        part("brush_left", brush(-1.0), (-1.0, 0.75, 0.3)),
        part("brush_right", brush(1.0), (1.0, 0.75, 0.3)),
        part("brush_top", [cyl(0.22, 1.7, (0, 1.85, -0.3), "brush_red", turn=(0, 0, 90)),
                           cyl(0.04, 2.0, (0, 1.85, -0.3), "metal", turn=(0, 0, 90))],
             (0, 1.85, -0.3)),
    ], slots={"accent": c})


def tyre_stack(x, z, n=3):
    return [cyl(0.3, 0.2, (x, 0.1 + i * 0.2, z), "black", segments=14) for i in range(n)] + \
        [cyl(0.16, 0.21 * n, (x, 0.1 * n, z), "metal_dark", segments=10)]


def tire_bay():
    jack = [box((0.35, 0.14, 0.8), (-0.95, 0.1, 0.7), "red", 0.05),
            cyl(0.03, 0.9, (-0.95, 0.45, 1.2), "metal", turn=(-40, 0, 0)),
            box((0.3, 0.05, 0.3), (-0.8, 0.2, 0.4), "metal_dark")]
    return model("tire_bay", [part("base", tyre_stack(1.5, 1.8) + tyre_stack(1.5, 2.5, 2) + [
        box((0.6, 0.7, 0.5), (-1.5, 0.35, 2.2), "accent", 0.06),
        cyl(0.12, 0.5, (-1.5, 0.9, 2.2), "metal", turn=(0, 0, 90)),
        cyl(0.04, 1.4, (-1.2, 0.5, 1.6), "hose", turn=(60, 0, 0))]),
        part("jack", jack, (-0.95, 0.1, 0.7))], slots={"accent": STATION_COLORS["tirefix"]})


def engine_shop():
    crane = [box((1.2, 0.1, 0.12), (1.6, 0.08, 1.4), "yellow"),
             box((0.12, 0.1, 1.0), (1.1, 0.08, 1.2), "yellow"),
             box((0.16, 1.9, 0.16), (1.6, 1.0, 1.4), "yellow", 0.03),
             box((0.14, 0.14, 1.3), (1.6, 1.9, 0.9), "yellow", 0.03, turn=(12, 0, 0)),
             cyl(0.02, 0.5, (1.6, 1.5, 0.3), "black"),
             torus(0.08, 0.02, (1.6, 1.22, 0.3), "metal", turn=(90, 0, 0))]
    chest = [box((0.9, 1.0, 0.5), (-1.5, 0.5, 2.1), "accent", 0.05)] + \
        [box((0.8, 0.04, 0.02), (-1.5, 0.25 + i * 0.22, 1.85), "metal") for i in range(4)]
    return model("engine_shop", [part("base", crane + chest + [
        box((0.7, 0.5, 0.6), (1.6, 0.25, 2.6), "metal_dark", 0.05)])],
        slots={"accent": STATION_COLORS["enginefix"]})


def paint_booth():
    c = "accent"
    frame = [post(x, z, 2.6, c, 0.14) for x in (-1.35, 1.35) for z in (-1.7, 1.7)]
    frame += [box((0.14, 0.14, 3.5), (x, 2.6, 0), c) for x in (-1.35, 1.35)]
    frame += [box((2.84, 0.14, 0.14), (0, 2.6, z), c) for z in (-1.7, 1.7)]
    frame += [box((0.06, 1.0, 3.4), (1.38, 0.6, 0), "window"),
              box((2.7, 0.9, 0.06), (0, 0.55, 1.73), "window"),
              box((0.5, 0.12, 0.3), (-0.6, 2.5, 0), "light", 0.03),
              box((0.5, 0.12, 0.3), (0.6, 2.5, 0), "light", 0.03)]
    cans = [cyl(0.14, 0.3, (-1.7 + i * 0.32, 0.15, 2.4), s, segments=12)
            for i, s in enumerate(("red", "blue", "yellow", "green"))]
    return model("paint_booth", [part("base", frame + cans)],
                 slots={"accent": STATION_COLORS["painting"]})


def fuel_pump():
    return model("fuel_pump", [part("base", [
        box((2.2, 0.18, 0.8), (-1.55, 0.09, 0), "concrete", 0.04),
        box((0.55, 1.35, 0.5), (-1.45, 0.85, 0), "accent", 0.08),
        box((0.58, 0.3, 0.53), (-1.45, 1.45, 0), "white", 0.06),
        box((0.04, 0.22, 0.3), (-1.16, 1.05, 0), "screen"),
        box((0.05, 0.18, 0.12), (-1.15, 0.75, 0.15), "black", 0.02),
        cyl(0.03, 0.9, (-1.1, 0.7, 0.25), "hose", turn=(0, 0, 30)),
        post(-1.45, -1.0, 0.7, "red", 0.12), post(-1.45, 1.0, 0.7, "red", 0.12)])],
        slots={"accent": STATION_COLORS["gas"]})


def ev_charger():
    return model("ev_charger", [part("base", [
        box((0.4, 1.4, 0.3), (-1.3, 0.7, 0.4), "white", 0.1),
        box((0.42, 0.5, 0.32), (-1.3, 1.2, 0.4), "accent", 0.08),
        box((0.03, 0.2, 0.18), (-1.08, 1.15, 0.4), "screen"),
        torus(0.16, 0.03, (-1.05, 0.7, 0.4), "hose", turn=(0, 0, 90)),
        box((1.6, 0.02, 2.8), (0, 0.01, 0), "accent")])],
        slots={"accent": STATION_COLORS["charging"]})


def welder(x, z):
    return [box((0.5, 0.45, 0.4), (x, 0.25, z), "orange", 0.05),
            cyl(0.12, 0.8, (x + 0.4, 0.4, z), "green", segments=12),
            sphere(0.12, (x + 0.4, 0.8, z), "green")]


def workbench(x, z):
    return [box((1.4, 0.08, 0.6), (x, 0.8, z), "wood", 0.02)] + \
        [post(x + dx, z + dz, 0.8, "metal_dark", 0.08) for dx in (-0.6, 0.6) for dz in (-0.22, 0.22)]


def spoiler_shop():
    wing = [box((1.1, 0.06, 0.26), (1.3, 1.0, 2.2), "accent", 0.02)]
    return model("spoiler_shop", [part("base", workbench(1.3, 2.2) + wing + welder(-1.5, 2.2))],
                 slots={"accent": STATION_COLORS["spoiler"]})


def polish_station():
    cart = [box((0.6, 0.5, 0.4), (-1.5, 0.4, 1.6), "accent", 0.06),
            cyl(0.05, 0.1, (-1.7, 0.08, 1.45), "black"), cyl(0.05, 0.1, (-1.3, 0.08, 1.45), "black"),
            cyl(0.22, 0.1, (-1.5, 0.75, 1.6), "yellow", segments=14)]
    bucket = [cyl(0.2, 0.35, (1.5, 0.18, 1.8), "blue", top=0.23, segments=14),
              cyl(0.18, 0.05, (1.5, 0.36, 1.8), "foam_white", segments=14)]
    return model("polish_station", [part("base", cart + bucket)],
                 slots={"accent": STATION_COLORS["polishing"]})


def rim_rack():
    rims = []
    for i in range(3):
        y = 0.5 + i * 0.55
        rims += [cyl(0.25, 0.1, (1.6, y, 1.6), "gold", turn=(0, 0, 90), segments=14),
                 torus(0.22, 0.04, (1.6, y, 1.6), "metal", turn=(0, 0, 90))]
    frame = [post(1.6, 1.2, 1.9, "accent", 0.1), post(1.6, 2.0, 1.9, "accent", 0.1),
             box((0.1, 0.1, 0.9), (1.6, 1.9, 1.6), "accent")]
    return model("rim_rack", [part("base", frame + rims + tyre_stack(-1.5, 2.0))],
                 slots={"accent": STATION_COLORS["rimchange"]})


def exhaust_bay():
    pipes = [cyl(0.06, 1.4, (1.6, 0.4 + i * 0.25, 1.8), "chrome", turn=(90, 0, 0))
             for i in range(3)]
    return model("exhaust_bay", [part("base", pipes + [
        post(1.6, 1.1, 1.2, "accent", 0.1), post(1.6, 2.5, 1.2, "accent", 0.1),
        box((0.5, 0.1, 0.5), (-0.8, 0.05, 0.8), "accent"), box((0.5, 0.1, 0.5), (0.8, 0.05, 0.8), "accent"),
        box((0.5, 0.1, 0.5), (-0.8, 0.05, -0.8), "accent"),
        box((0.5, 0.1, 0.5), (0.8, 0.05, -0.8), "accent")])],
        slots={"accent": STATION_COLORS["exhaustfix"], "chrome": "#dfe4e8"})


def suspension_lift():
    base = [post(x, 0, 2.3, "accent", 0.22) for x in (-1.35, 1.35)]
    base += [box((0.4, 0.12, 0.4), (x, 0.06, 0), "metal_dark") for x in (-1.35, 1.35)]
    arms = [box((1.0, 0.08, 0.12), (x * 0.85, 0.3, z), "yellow") for x in (-1, 1) for z in (-0.7, 0.7)]
    return model("suspension_lift", [part("base", base), part("arms", arms, (0, 0.3, 0))],
                 slots={"accent": STATION_COLORS["suspension"]})


def neon_studio():
    arch = []
    for z, s in ((-1.4, "neon_pink"), (1.4, "neon_cyan")):
        arch += [post(-1.4, z, 2.2, s, 0.1), post(1.4, z, 2.2, s, 0.1),
                 box((2.9, 0.1, 0.1), (0, 2.2, z), s)]
    return model("neon_studio", [part("base", arch + [
        box((0.5, 0.6, 0.4), (1.6, 0.3, 2.2), "black", 0.06),
        box((0.4, 0.05, 0.3), (1.6, 0.62, 2.2), "neon_pink")])])


def bodykit_shop():
    panels = [box((0.08, 0.5, 1.2), (1.7, 0.6 + i * 0.1, 1.6 + i * 0.2), s, 0.04)
              for i, s in enumerate(("red", "blue", "yellow"))]
    rack = [post(1.8, 1.0, 1.3, "metal_dark", 0.08), post(1.8, 2.4, 1.3, "metal_dark", 0.08)]
    return model("bodykit_shop", [part("base", panels + rack + welder(-1.5, 2.1))])


def parking_bay():
    return model("parking_bay", [part("base", [
        box((0.1, 0.02, 2.9), (-0.95, 0.01, 0), "line_white"),
        box((0.1, 0.02, 2.9), (0.95, 0.01, 0), "line_white"),
        box((2.0, 0.02, 0.1), (0, 0.01, 1.45), "line_white")])])


def lock_sign():
    return model("lock_sign", [part("base", [
        post(-0.65, 0, 1.2, "wood", 0.12), post(0.65, 0, 1.2, "wood", 0.12),
        box((1.8, 1.0, 0.12), (0, 1.35, 0), "sign_board", 0.1),
        box((1.9, 0.12, 0.14), (0, 0.86, 0), "kerb_red", 0.05),
        box((0.62, 0.52, 0.22), (0, 1.3, -0.12), "lock_gold", 0.1),
        torus(0.2, 0.06, (0, 1.62, -0.12), "metal", turn=(90, 0, 0)),
        cyl(0.07, 0.1, (0, 1.3, -0.24), "black", turn=(90, 0, 0))])])


def gift_box():
    return model("gift_box", [part("base", [
        box((0.9, 0.8, 0.9), (0, 0.4, 0), "red", 0.08),
        box((1.0, 0.2, 1.0), (0, 0.85, 0), "red", 0.06),
        box((0.18, 0.82, 0.94), (0, 0.42, 0), "lock_gold"),
        box((0.94, 0.82, 0.18), (0, 0.42, 0), "lock_gold"),
        box((0.2, 0.22, 1.04), (0, 0.86, 0), "lock_gold"),
        torus(0.16, 0.06, (-0.15, 1.0, 0), "lock_gold", turn=(90, 0, 30)),
        torus(0.16, 0.06, (0.15, 1.0, 0), "lock_gold", turn=(90, 0, -30))])])


def markers():
    arrow = model("upgrade_arrow", [part("base", [
        box((0.3, 0.5, 0.12), (0, 0.25, 0), "green", 0.05),
        wedge((0.7, 0.45, 0.14), (0, 0.7, 0), "green", top=0.02, turn=(-90, 0, 0))])])
    alert = model("unlock_alert", [part("base", [
        sphere(0.42, (0, 0.5, 0), "lock_gold"),
        # The mark on the side the lot's marker rotation turns to the camera (local +z).
        box((0.1, 0.34, 0.12), (0, 0.58, 0.38), "white", 0.04),
        box((0.1, 0.1, 0.12), (0, 0.32, 0.38), "white", 0.04)])])
    coin = model("tip_coin", [part("base", [
        cyl(0.32, 0.08, (0, 0.5, 0), "lock_gold", turn=(90, 0, 0), segments=18),
        cyl(0.22, 0.1, (0, 0.5, 0), "yellow", turn=(90, 0, 0), segments=18)])])
    rim = model("rim_sport", [part("base", [
        cyl(0.19, 0.23, (0, 0, 0), "gold", turn=(0, 0, 90), segments=14),
        torus(0.14, 0.03, (0, 0, 0), "chrome", turn=(0, 0, 90))])],
        slots={"chrome": "#f4f6f8"})
    sponge = model("sponge", [part("base", [box((0.4, 0.18, 0.28), (0, 0, 0), "yellow", 0.07)])])
    wheel = model("wheel_flat", [part("base", [
        cyl(0.3, 0.22, (0, -0.06, 0), "black", turn=(0, 0, 90), segments=18,
            scale=(1, 1, 0.82)),
        cyl(0.16, 0.24, (0, -0.06, 0), "metal_dark", turn=(0, 0, 90), segments=12)])])
    return [arrow, alert, coin, rim, sponge, wheel]


def person(name, body, legs, head_slot="skin", hat=None, extras=()):
    shapes = [capsule(0.09, 0.2, (x, 0.22, 0), legs, segments=6) for x in (-0.12, 0.12)]
    shapes += [capsule(0.27, 0.35, (0, 0.72, 0), body, scale=(1, 1, 0.85), segments=10),
               capsule(0.08, 0.3, (-0.33, 0.78, 0), body, turn=(0, 0, -12), segments=6),
               capsule(0.08, 0.3, (0.33, 0.78, 0), body, turn=(0, 0, 12), segments=6),
               sphere(0.25, (0, 1.32, 0), head_slot, segments=10),
               sphere(0.035, (-0.08, 1.35, 0.22), "black", segments=4),
               sphere(0.035, (0.08, 1.35, 0.22), "black", segments=4)]
    shapes += list(extras)
    parts = [part("body", shapes)]
    if hat:
        parts.append(part("hat", hat))  # drawn on the hat object, which sits at the feet
    return model(name, parts)


def cap(slot):
    return [sphere(0.26, (0, 1.44, 0), slot, scale=(1, 0.55, 1)),
            box((0.3, 0.04, 0.2), (0, 1.47, 0.24), slot, 0.02)]


def people():
    return [
        person("worker", "overalls", "overalls", hat=cap("yellow"),
               extras=[box((0.3, 0.2, 0.05), (0, 0.8, 0.23), "yellow", 0.03)]),
        person("receiver", "shirt_white", "black", hat=cap("vest_red"),
               extras=[box((0.5, 0.4, 0.05), (0, 0.72, 0.22), "vest_red", 0.03)]),
        person("manager", "suit", "black",
               hat=[cyl(0.2, 0.3, (0, 1.6, 0), "black"), cyl(0.28, 0.03, (0, 1.46, 0), "black")],
               extras=[box((0.1, 0.3, 0.04), (0, 0.8, 0.23), "vest_red", 0.02)]),
        person("driver", "shirt_green", "blue"),
        person("investor", "gold_suit", "black",
               hat=[cyl(0.2, 0.3, (0, 1.6, 0), "gold_suit"), cyl(0.28, 0.03, (0, 1.46, 0), "black")],
               extras=[box((0.34, 0.28, 0.12), (0.42, 0.45, 0), "wood", 0.04)]),
    ]


def props():
    tree = model("tree_round", [part("base", [
        cyl(0.16, 1.2, (0, 0.6, 0), "trunk", top=0.12, segments=8),
        sphere(0.95, (0, 1.75, 0), "leaf", segments=10),
        sphere(0.6, (0.45, 1.45, 0.3), "leaf_light", segments=8),
        sphere(0.55, (-0.4, 1.5, -0.3), "leaf_dark", segments=8)])])
    pine = model("tree_pine", [part("base", [
        cyl(0.14, 0.8, (0, 0.4, 0), "trunk", segments=8),
        cyl(0.95, 1.3, (0, 1.3, 0), "leaf_dark", top=0.0, segments=10),
        cyl(0.75, 1.1, (0, 2.0, 0), "leaf", top=0.0, segments=10)])])
    bush = model("bush", [part("base", [
        sphere(0.55, (0, 0.35, 0), "hedge", segments=8),
        sphere(0.4, (0.45, 0.3, 0.1), "leaf", segments=6)])])
    lamp = model("lamp_post", [part("base", [
        cyl(0.07, 3.2, (0, 1.6, 0), "metal_dark", segments=8),
        box((0.7, 0.08, 0.12), (0.3, 3.2, 0), "metal_dark", 0.03),
        box((0.3, 0.1, 0.22), (0.6, 3.14, 0), "light", 0.04)])])
    cone = model("traffic_cone", [part("base", [
        box((0.4, 0.05, 0.4), (0, 0.03, 0), "orange", 0.02),
        cyl(0.16, 0.6, (0, 0.33, 0), "orange", top=0.03, segments=10),
        cyl(0.12, 0.1, (0, 0.33, 0), "white", top=0.1, segments=10)])])
    bench = model("bench", [part("base", [
        box((1.4, 0.08, 0.4), (0, 0.45, 0), "wood", 0.02),
        box((1.4, 0.3, 0.06), (0, 0.7, -0.18), "wood", 0.02),
        post(-0.6, 0, 0.45, "metal_dark", 0.06), post(0.6, 0, 0.45, "metal_dark", 0.06)])])
    kiosk = model("kiosk", [part("base", [
        box((2.6, 2.2, 2.2), (0, 1.1, 0), "white", 0.1),
        box((2.9, 0.3, 2.5), (0, 2.35, 0), "roof_red", 0.08),
        box((1.8, 0.8, 0.06), (0, 1.3, -1.11), "window", 0.03),
        box((2.0, 0.12, 0.4), (0, 0.9, -1.25), "wood", 0.03),
        box((1.6, 0.5, 0.1), (0, 2.8, -0.9), "sign_board", 0.06),
        cyl(0.16, 0.12, (0, 2.8, -0.97), "lock_gold", turn=(90, 0, 0), segments=14)])])
    garage = model("garage_building", [part("base", [
        box((8.0, 4.0, 5.0), (0, 2.0, 0), "white", 0.15),
        box((8.4, 0.4, 5.4), (0, 4.1, 0), "roof_blue", 0.1),
        box((2.4, 2.4, 0.06), (-2.2, 1.2, -2.51), "metal", 0.04),
        box((2.4, 2.4, 0.06), (1.0, 1.2, -2.51), "metal", 0.04),
        box((4.5, 0.9, 0.2), (0, 3.4, -2.6), "kerb_red", 0.1),
        box((1.4, 1.0, 0.06), (3.2, 1.6, -2.51), "window", 0.04)])])
    fence = model("fence", [part("base", [
        post(-1.0, 0, 0.9, "white", 0.1), post(1.0, 0, 0.9, "white", 0.1),
        box((2.1, 0.1, 0.06), (0, 0.7, 0), "white", 0.02),
        box((2.1, 0.1, 0.06), (0, 0.4, 0), "white", 0.02)])])
    flowers = model("flower_bed", [part("base", [
        box((1.6, 0.25, 0.8), (0, 0.12, 0), "wood", 0.05),
        box((1.5, 0.1, 0.7), (0, 0.27, 0), "grass_dark", 0.04)] +
        [sphere(0.11, (-0.6 + i * 0.24, 0.36, (-0.15 if i % 2 else 0.15)),
                "flower_red" if i % 2 else "flower_yellow", segments=8) for i in range(6)])])
    barrier = model("barrier", [part("base", [
        box((0.3, 1.0, 0.3), (-1.8, 0.5, 0), "red", 0.05),
        box((3.4, 0.14, 0.1), (0, 0.9, 0), "white", 0.05),
        box((0.4, 0.15, 0.11), (-0.8, 0.9, 0), "red", 0.02),
        box((0.4, 0.15, 0.11), (0.4, 0.9, 0), "red", 0.02)])])
    return [tree, pine, bush, lamp, cone, bench, kiosk, garage, fence, flowers, barrier]


def headers():
    out = []
    for kind, color in STATION_COLORS.items():
        out.append(model("header_" + kind, [part("base", [
            box((3.0, 0.9, 0.14), (0, 0.9, 0), "accent", 0.2),
            box((2.7, 0.62, 0.16), (0, 0.9, 0), "sign_board", 0.16),
            post(-1.1, 0, 0.5, "metal_dark", 0.1), post(1.1, 0, 0.5, "metal_dark", 0.1)])],
            slots={"accent": color}))
    return out


LOT_SLOTS.update({"station_" + kind: color for kind, color in STATION_COLORS.items()})

STATION_MODELS = {
    "Washing": "car_wash_frame", "TireFix": "tire_bay", "EngineFix": "engine_shop",
    "Painting": "paint_booth", "Gas": "fuel_pump", "Spoiler": "spoiler_shop",
    "Polishing": "polish_station", "RimChange": "rim_rack", "Charging": "ev_charger",
    "ExhaustFix": "exhaust_bay", "Suspension": "suspension_lift_base", "Neon": "neon_studio",
    "BodyKit": "bodykit_shop",
}

HEADERS = {"header_washing": "washing", "header_tire_fix": "tirefix",
           "header_engine_fix": "enginefix", "header_painting": "painting", "header_gas": "gas",
           "header_spoiler": "spoiler", "header_polishing": "polishing",
           "header_rim_change": "rimchange", "header_charging": "charging",
           "header_exhaust_fix": "exhaustfix", "header_suspension": "suspension",
           "header_neon": "neon", "header_body_kit": "bodykit"}

LOOKS = (
    [{"tag": "station_" + kind, "mesh": mesh} for kind, mesh in STATION_MODELS.items()] +
    [{"tag": tag, "mesh": "header_" + kind, "offset": [0, 0, 0.4]} for tag, kind in HEADERS.items()] +
    [{"tag": "lock_sign", "mesh": "lock_sign"},
     {"tag": "gift_box", "mesh": "gift_box"},
     {"tag": "upgrade_marker", "mesh": "upgrade_arrow", "castShadows": False},
     # Big enough to be the first thing a newcomer sees on the lot: tap here.
     {"tag": "unlock_marker", "mesh": "unlock_alert", "castShadows": False,
      "scale": [2.4, 2.4, 2.4]},
     {"tag": "worker_body", "mesh": "worker_body"},
     {"tag": "receiver_body", "mesh": "receiver_body"},
     {"tag": "receiver_hat", "mesh": "receiver_hat"},
     {"tag": "receiver_manager_body", "mesh": "manager_body"},
     {"tag": "receiver_manager_hat", "mesh": "manager_hat"},
     {"tag": "manager_body", "mesh": "manager_body"},
     {"tag": "manager_hat", "mesh": "manager_hat"},
     {"tag": "client_human", "mesh": "driver_body"},
     {"tag": "investor", "mesh": "investor"},
     {"tag": "tip_coin", "mesh": "tip_coin"},
     {"tag": "rim_sport", "mesh": "rim_sport"},
     {"tag": "sponge", "mesh": "sponge"}])


def lot_models():
    models = [car_wash(), tire_bay(), engine_shop(), paint_booth(), fuel_pump(), ev_charger(),
              spoiler_shop(), polish_station(), rim_rack(), exhaust_bay(), suspension_lift(),
              neon_studio(), bodykit_shop(), parking_bay(), lock_sign(), gift_box()]
    models += markers() + people() + props() + headers()
    return {"models": models}
