/*
 * Paints a top-down picture of the lot being played and saves it as a PNG. The world bounds are
 * gathered first, because both the canvas size and the View that turns metres into pixels depend
 * on them. Painting then runs from the ground up: later shapes cover earlier ones, so areas come
 * first, then roads and slots, then vehicles and people. The legend goes into its own strip below
 * the lot and repeats its colours as literals, so a colour changed in the drawing code has to be
 * changed there too.
 */
#include "snapshot.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/lot_layout.h"
#include "parking/manufacturer.h"
#include "parking/request_receiver.h"
#include "parking/vehicle.h"
#include "platform/navigation.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "traffic/traffic_manager.h"
#include "traffic/way.h"

namespace carlot::sim {
namespace {

constexpr float kPixelsPerMetre = 14.0f;
// In metres, added before scaling: 2 becomes a border of 28 pixels on each side.
constexpr float kMargin = 2.0f;
// In pixels. Twelve legend items in three columns make four rows, and the last swatch ends at 10 +
// 3 * 26 + 16 = 104, so another row would need a taller strip.
constexpr int kLegendHeight = 120;

// World x/z to picture pixels: x to the right, z upwards (the road runs up the picture).
struct View {
    // No maxX is kept, since x is measured from the left edge only, while z is measured down from
    // maxZ.
    float minX, minZ, maxZ;
    // The z axis is flipped: with maxZ = 38, z = 38 lands on pixel row 0 and z = 36 on row 28. The
    // top left corner of a rectangle is therefore its smallest x with its largest z, which is the
    // order the FillRect calls below use.
    glm::vec2 operator()(const glm::vec3& p) const {
        return {(p.x - minX) * kPixelsPerMetre, (maxZ - p.z) * kPixelsPerMetre};
    }
};

// The road type is tested bit by bit, so the order of the tests decides when several bits are set:
// a road with both Animation and Enter is drawn grey, not blue.
Rgba RoadColour(RoadType type) {
    const int t = static_cast<int>(type);
    if ((t & static_cast<int>(RoadType::Animation)) != 0) {
        return {120, 120, 130, 255};
    }
    if ((t & static_cast<int>(RoadType::Enter)) != 0) {
        return {70, 150, 230, 255};
    }
    if ((t & static_cast<int>(RoadType::Exit)) != 0) {
        return {230, 120, 60, 255};
    }
    return {160, 90, 200, 255};  // intersectional links
}

Rgba VehicleColour(CarState state) {
    switch (state) {
        case CarState::Idle:
            return {240, 240, 240, 255};
        case CarState::Forward:
            return {40, 200, 90, 255};
        case CarState::Back:
            return {250, 220, 40, 255};
        case CarState::WaitingForTraffic:
            return {230, 60, 50, 255};
        case CarState::InQueue:
            return {250, 150, 30, 255};
        case CarState::InPark:
            return {60, 120, 240, 255};
    }
    // Magenta marks a state value that none of the cases covers, so it stands out in the picture.
    return {255, 0, 255, 255};
}

// `top` is the first pixel row below the lot. The background fills everything from there to the
// bottom of the canvas before the items are drawn.
void Legend(Canvas& canvas, int top) {
    canvas.FillRect({0, static_cast<float>(top)},
                    {static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())},
                    {30, 32, 36, 255});
    struct Item {
        Rgba colour;
        const char* text;
    };
    // Slots are painted half transparent on the lot, so there they look duller than these opaque
    // swatches.
    const Item items[] = {
        {{120, 120, 130, 255}, "passing lane"}, {{70, 150, 230, 255}, "enter road"},
        {{230, 120, 60, 255}, "exit road"},     {{160, 90, 200, 255}, "link / crossing"},
        {{40, 200, 90, 255}, "car driving"},    {{230, 60, 50, 255}, "car giving way"},
        {{60, 120, 240, 255}, "car parked"},    {{240, 240, 240, 255}, "car idle/served"},
        {{255, 210, 60, 255}, "worker"},        {{255, 255, 255, 255}, "receiver"},
        {{90, 200, 120, 255}, "free slot"},     {{220, 80, 80, 255}, "busy slot"},
    };
    const int columns = 3;
    const float columnWidth = static_cast<float>(canvas.Width()) / columns;
    // Items fill row by row. Item 7 goes to column 1, row 2; on a canvas 560 wide that is x = 8 +
    // 186.7 and y = top + 10 + 52.
    for (size_t i = 0; i < std::size(items); ++i) {
        const float x = 8.0f + static_cast<float>(i % columns) * columnWidth;
        const float y = static_cast<float>(top) + 10.0f + static_cast<float>(i / columns) * 26.0f;
        canvas.FillRect({x, y}, {x + 16, y + 16}, items[i].colour);
        canvas.Text({x + 22, y + 2}, items[i].text, 1.6f, {230, 230, 230, 255});
    }
}

}  // namespace

bool WriteLotSnapshot(platform::Scene& scene, const std::string& path, std::string& error) {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    const platform::Resources* resources = scene.GetService<platform::Resources>();
    if (run == nullptr || resources == nullptr) {
        error = "there is no lot to draw (no run is being played)";
        return false;
    }
    std::string layoutError;
    // A layout that does not load does not stop the picture: the bounds fall back to fixed values,
    // and the ground, stations and gathering points are skipped.
    auto layout = parking::LoadLotLayout(*resources, gameplay->GetRunId(), layoutError);
    auto* traffic = traffic::TrafficManager::TryInstance();

    // Picture bounds: the lot and every road.
    float minX = layout ? layout->lotBounds.x : -10.0f;
    // lotBounds packs smallest x, smallest z, largest x and largest z into x, y, z and w, so its y
    // and w are world z values.
    float minZ = layout ? layout->lotBounds.y : 0.0f;
    float maxX = layout ? layout->lotBounds.z : 10.0f;
    float maxZ = layout ? layout->lotBounds.w : 36.0f;
    // Roads can only widen the bounds. Both ends are enough, because each way is drawn as a
    // straight line.
    if (traffic != nullptr) {
        for (const auto& way : traffic->Ways()) {
            for (const glm::vec3& p : {way->StartPoint(), way->EndPoint()}) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z);
                maxZ = std::max(maxZ, p.z);
            }
        }
    }
    minX -= kMargin;
    minZ -= kMargin;
    maxX += kMargin;
    maxZ += kMargin;
    const View view{minX, minZ, maxZ};
    // Rounded up so that a partial pixel at the edge still gets a column. With the fallback bounds
    // and no roads, 24 by 40 metres give 336 by 560 pixels, and the minimum width of 560 then
    // keeps room for the three legend columns.
    const int width = static_cast<int>(std::ceil((maxX - minX) * kPixelsPerMetre));
    const int lotHeight = static_cast<int>(std::ceil((maxZ - minZ) * kPixelsPerMetre));
    Canvas canvas(std::max(width, 560), lotHeight + kLegendHeight, {74, 110, 62, 255});

    // Lot ground and walkable area.
    if (layout) {
        canvas.FillRect(view({layout->lotBounds.x, 0, layout->lotBounds.w}),
                        view({layout->lotBounds.z, 0, layout->lotBounds.y}), {96, 96, 100, 255});
    }
    if (auto* nav = scene.GetService<platform::NavigationArea>()) {
        int w = 0;
        int h = 0;
        glm::vec2 origin(0.0f);
        const std::vector<uint8_t> mask = nav->WalkableMask(w, h, origin);
        const float cell = nav->CellSize();
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                // The mask is stored row by row, with z growing with r and x with c.
                const uint8_t m = mask[static_cast<size_t>(r * w + c)];
                if (m == 0) {
                    continue;
                }
                // Row r + 1 gives the upper edge of the cell because of the flipped z axis. With
                // cell size 0.5 and origin 0, row 0 and column 2 run from (1, 0.5) to (1.5, 0).
                const glm::vec3 a(origin.x + static_cast<float>(c) * cell, 0,
                                  origin.y + static_cast<float>(r + 1) * cell);
                const glm::vec3 b(origin.x + static_cast<float>(c + 1) * cell, 0,
                                  origin.y + static_cast<float>(r) * cell);
                // Value 1 gets a light tint and other non-zero values a red one. Both are
                // translucent, so the ground stays visible.
                canvas.FillRect(view(a), view(b),
                                m == 1 ? Rgba{180, 180, 170, 90} : Rgba{200, 60, 60, 110});
            }
        }
    }

    // Station areas (dark where locked).
    if (layout) {
        for (const auto& station : layout->stations) {
            const glm::vec3 c = station.area.position;
            // station.size holds full extents, and its y is the depth along world z.
            const glm::vec3 half(station.size.x * 0.5f, 0, station.size.y * 0.5f);
            // A station without a factory counts as locked.
            clientsystem::HandlerFactory* factory = run->GetHandlerFactory(station.requestType);
            const bool locked = factory == nullptr || factory->IsLocked();
            canvas.FillRect(view({c.x - half.x, 0, c.z + half.z}),
                            view({c.x + half.x, 0, c.z - half.z}),
                            locked ? Rgba{40, 40, 44, 150} : Rgba{230, 220, 180, 70});
            const std::string label(EnumName(station.requestType));
            // The level appears only for an unlocked station with upgrade data; an unlocked one
            // without such data shows just its name.
            const std::string level =
                factory != nullptr && factory->GetRuntimeUpgradableData() != nullptr && !locked
                    ? " L" +
                          std::to_string(factory->GetRuntimeUpgradableData()->InGameCurrentLevel())
                    : (locked ? " locked" : "");
            canvas.Text(view({c.x - half.x + 0.3f, 0, c.z + half.z - 0.3f}), label + level, 1.5f,
                        {255, 255, 255, 255});
        }
    }

    // Roads and crossings.
    if (traffic != nullptr) {
        for (const auto& way : traffic->Ways()) {
            canvas.Line(view(way->StartPoint()), view(way->EndPoint()), 3.0f,
                        RoadColour(way->roadType));
            // The dot sits on the end point only, which shows the direction of the way.
            canvas.FillCircle(view(way->EndPoint()), 2.5f, RoadColour(way->roadType));
        }
        for (const auto& point : traffic->IntersectionPoints()) {
            canvas.FillCircle(view(point.point), 3.5f, {255, 255, 255, 200});
        }
    }

    // Slots and parking places with their state.
    for (clientsystem::HandlerFactory* factory : run->GetAllHandlerFactories()) {
        for (clientsystem::Handler* handler : factory->GetAllHandler()) {
            const glm::vec3 p = handler->GetGameObject().GetPosition();
            const bool park = factory->GetCorrespondedRequest() == RequestType::Park;
            const Rgba colour =
                handler->IsBusy() ? Rgba{220, 80, 80, 255} : Rgba{90, 200, 120, 255};
            // Half the side of the square in metres: parking places come out 1.2 across and other
            // slots 1.8.
            const float r = park ? 0.6f : 0.9f;
            canvas.FillRect(view({p.x - r, 0, p.z + r}), view({p.x + r, 0, p.z - r}),
                            {colour.r, colour.g, colour.b, 120});
        }
    }

    // Gathering point, vehicles, workers.
    if (layout) {
        canvas.FillCircle(view(layout->gatheringPoint.position), 6.0f, {255, 255, 255, 120});
        canvas.FillCircle(view(layout->clientQueuePoint.position), 4.0f, {250, 150, 30, 160});
    }
    for (parking::Vehicle* vehicle : scene.FindObjectsOfType<parking::Vehicle>(false)) {
        const platform::GameObject& go = vehicle->GetGameObject();
        const glm::vec3 p = go.GetPosition();
        // Half the length and, below, half the width, so a vehicle is drawn 3.4 by 1.7 metres,
        // about 48 by 24 pixels.
        const glm::vec3 f = go.Forward() * 1.7f;
        const glm::vec3 s = go.Right() * 0.85f;
        // The corners go round the outline: front right, front left, back left, back right.
        // Swapping two neighbours would make the shape cross itself.
        canvas.FillPolygon({view(p + f + s), view(p + f - s), view(p - f - s), view(p - f + s)},
                           VehicleColour(vehicle->State()));
        // A line from the centre to the nose shows the heading.
        canvas.Line(view(p), view(p + f), 2.0f, {20, 20, 20, 255});
    }
    for (parking::Manufacturer* worker : scene.FindObjectsOfType<parking::Manufacturer>(false)) {
        canvas.FillCircle(view(worker->GetGameObject().GetPosition()), 4.0f, {255, 210, 60, 255});
    }
    for (parking::RequestReceiver* receiver :
         scene.FindObjectsOfType<parking::RequestReceiver>(false)) {
        canvas.FillCircle(view(receiver->GetGameObject().GetPosition()), 4.0f,
                          {255, 255, 255, 255});
    }

    canvas.Text({6, 6}, "Car Lot - run " + gameplay->GetRunId(), 2.0f, {255, 255, 255, 255});
    // Drawn after the lot, so the strip's background covers any shape that reaches below the lot
    // area.
    Legend(canvas, lotHeight);
    if (!canvas.WritePng(path)) {
        error = "cannot write the picture to '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace carlot::sim
