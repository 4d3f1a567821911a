/*
 * Places evenly turned separators around a radial image, and lets a bar show its fill through its
 * rectangle's size as well as the image's own fill amount.
 */
#include "ui/mero_image.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace carlot::ui {

std::vector<platform::GameObject*> MeroImage::InitSeparators(const std::string& templateName,
                                                             int count) {
    std::vector<platform::GameObject*> separators;
    if (GetFillMethod() != platform::ui::FillMethod::Radial360 || count <= 0) {
        return separators;
    }
    platform::ui::RectTransform& own = GetRectTransform();
    for (int i = 0; i < count; ++i) {
        platform::GameObject* separator = GetScene().Instantiate(templateName, &GetGameObject());
        if (separator == nullptr) {
            // A failed instance ends the loop, so the list may be shorter than count.
            break;
        }
        // Local position (0, 0): anchored at the image's pivot.
        platform::ui::RectTransform& rect = platform::ui::EnsureRectTransform(*separator);
        rect.SetAnchors(own.Pivot(), own.Pivot());
        rect.SetAnchoredPosition({0.0f, 0.0f});
        rect.SetLocalRotationDegrees(-360.0f / static_cast<float>(count) * static_cast<float>(i));
        separators.push_back(separator);
    }
    return separators;
}

void MeroImageSizeDeltaFillBar::SetFillAmount(float amount) {
    // Only the size is clamped; the base receives the amount as given. From Min (0, 20) to Max
    // (200, 20), 0.25 gives (50, 20).
    GetRectTransform().SetSizeDelta(Min + (Max - Min) * std::clamp(amount, 0.0f, 1.0f));
    MeroImage::SetFillAmount(amount);
}

}  // namespace carlot::ui
