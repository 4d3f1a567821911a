#include "ui/locked_price_labels.h"

#include "clientsystem/handler_factory.h"
#include "gameplay/run.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_layout.h"
#include "ui/entry_points.h"
#include "ui/lot_view.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {

namespace {

/* The room one label is laid out in, reference units around its anchor. */
constexpr platform::ui::Rect kLabelRect{-160.0f, -30.0f, 320.0f, 60.0f};
const platform::ui::Color kLabelColor{1.0f, 0.96f, 0.78f, 1.0f};
const platform::ui::Color kOutlineColor{0.12f, 0.1f, 0.08f, 1.0f};
constexpr float kOutlineWidth = 0.18f;
/* The coin icon sits on a dark disc of the outline's colour, as the top bar's coin sits on its
   dark pill: gold alone hardly shows on the light lot. Its diameter, a fraction of the letter
   size. */
constexpr float kCoinDiscSize = 1.12f;

}  // namespace

void LockedPriceLabels::Awake() {
    Graphic::Awake();
    SetRaycastTarget(false);
}

void LockedPriceLabels::LateUpdate() {
    std::vector<Label> labels;
    const platform::Scene& scene = GetScene();
    // A locked station's lock sign carries its unlock entry point and is active exactly while
    // the station is locked.
    for (UnlockUIEntryPoint* entry : scene.FindObjectsOfType<UnlockUIEntryPoint>(false)) {
        if (!entry->IsActiveAndEnabled()) {
            continue;
        }
        const gameplay::Run* run = entry->GetRun();
        const clientsystem::HandlerFactory* station =
            run != nullptr ? run->GetHandlerFactory(entry->RequestType) : nullptr;
        if (station == nullptr || !station->IsLocked()) {
            continue;
        }
        const glm::vec3 anchor =
            entry->GetGameObject().GetPosition() + glm::vec3(0.0f, kHeightOverSign, 0.0f);
        if (std::optional<glm::vec3> screen = WorldToScreenPoint(scene, anchor)) {
            labels.push_back(Label{UpgradePopup::CostText(station->GetUnlockCost().ToString()),
                                   glm::vec2(screen->x, screen->y)});
        }
    }
    if (labels != _labels) {
        _labels = std::move(labels);
        SetVerticesDirty();
    }
}

void LockedPriceLabels::AppendQuads(const platform::ui::QuadContext& context,
                                    std::vector<platform::ui::UiQuad>& out) {
    if (context.fonts == nullptr) {
        return;
    }
    platform::ui::TextSettings settings;
    settings.fontSize = kFontSize;
    settings.color = kLabelColor * _tint;
    settings.wrap = false;
    platform::ui::TextLayout layout;
    for (const Label& label : _labels) {
        // The label's own frame: the canvas's scale, moved to the sign on screen.
        platform::ui::CanvasNode node = context.node;
        node.world = platform::ui::Affine2{context.pixelScale, 0.0f,           0.0f,
                                           context.pixelScale, label.screen.x, label.screen.y};
        platform::ui::LayoutText(label.text, settings, kLabelRect, *context.fonts, layout);
        for (const platform::ui::PlacedGlyph& g : layout.glyphs) {
            if (g.glyph->empty || g.color.w <= 0.0f) {
                continue;
            }
            platform::ui::UiQuad quad = platform::ui::QuadFor(
                node, platform::ui::Rect{g.min.x, g.min.y, g.max.x - g.min.x, g.max.y - g.min.y});
            quad.kind = platform::ui::QuadKind::Glyph;
            quad.uvMin = g.glyph->uvMin;
            quad.uvMax = g.glyph->uvMax;
            quad.sdfScale = g.sdfScale * context.pixelScale;
            quad.weight = g.weight * context.pixelScale;
            quad.color = g.color;
            quad.color.w *= node.alpha;
            if (g.sprite) {
                const glm::vec2 centre = 0.5f * (g.min + g.max);
                const float half = 0.5f * kCoinDiscSize * layout.fontSize;
                platform::ui::UiQuad disc = platform::ui::QuadFor(
                    node,
                    platform::ui::Rect{centre.x - half, centre.y - half, 2.0f * half, 2.0f * half});
                disc.kind = platform::ui::QuadKind::Shape;
                disc.shape = platform::ui::ShapeKind::Circle;
                disc.color = kOutlineColor;
                disc.color.w *= node.alpha;
                out.push_back(disc);
            } else {
                quad.outlineWidth = kOutlineWidth * layout.fontSize * context.pixelScale;
                quad.outlineColor = kOutlineColor;
                quad.outlineColor.w *= node.alpha;
            }
            out.push_back(quad);
        }
    }
}

}  // namespace carlot::ui
