"""Small helpers that write the primitive shapes of data/models (see ModelLibrary)."""


def r3(v):
    return [round(float(x), 4) for x in v]


def box(size, at, slot, radius=0.0, turn=None, scale=None):
    s = {"shape": "roundedBox", "size": r3(size), "at": r3(at), "slot": slot}
    if radius:
        s["radius"] = round(radius, 4)
    if turn:
        s["turn"] = r3(turn)
    if scale:
        s["scale"] = r3(scale)
    return s


def wedge(size, at, slot, top=0.4, turn=None):
    s = {"shape": "wedge", "size": r3(size), "at": r3(at), "slot": slot, "topFraction": top}
    if turn:
        s["turn"] = r3(turn)
    return s


def cyl(radius, height, at, slot, turn=None, top=None, segments=None, scale=None):
    s = {"shape": "cylinder", "radius": round(radius, 4), "height": round(height, 4),
         "at": r3(at), "slot": slot}
    if top is not None:
        s["radiusTop"] = round(top, 4)
    if turn:
        s["turn"] = r3(turn)
    if segments:
        s["segments"] = segments
    if scale:
        s["scale"] = r3(scale)
    return s


def capsule(radius, length, at, slot, turn=None, scale=None, segments=None):
    s = {"shape": "capsule", "radius": round(radius, 4), "length": round(length, 4),
         "at": r3(at), "slot": slot}
    if segments:
        s["segments"] = segments
    if turn:
        s["turn"] = r3(turn)
    if scale:
        s["scale"] = r3(scale)
    return s


def sphere(radius, at, slot, scale=None, segments=None):
    s = {"shape": "sphere", "radius": round(radius, 4), "at": r3(at), "slot": slot}
    if scale:
        s["scale"] = r3(scale)
    if segments:
        s["segments"] = segments
    return s


def torus(radius, tube, at, slot, turn=None):
    s = {"shape": "torus", "radius": round(radius, 4), "tube": round(tube, 4), "at": r3(at),
         "slot": slot, "segments": 12}
    if turn:
        s["turn"] = r3(turn)
    return s


def plane(width, depth, at, slot, turn=None):
    s = {"shape": "plane", "size": [round(width, 4), round(depth, 4)], "at": r3(at), "slot": slot}
    if turn:
        s["turn"] = r3(turn)
    return s


def part(name, shapes, pivot=(0, 0, 0)):
    return {"name": name, "pivot": r3(pivot), "shapes": shapes}


def model(name, parts, slots=None, paint=None):
    m = {"name": name}
    if slots:
        m["slots"] = slots
    if paint:
        m["paint"] = paint
    m["parts"] = parts
    return m
