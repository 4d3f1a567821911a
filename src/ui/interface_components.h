#pragma once

#include "platform/ui/layout_loader.h"

namespace carlot::ui {

/* Lets screen layouts name the game's interface components: MeroTMP (label fields), MeroButton
   ("targetImage"), ButtonAnimator ("customScale", "isActive", "downScale", "upScale"),
   MeroImage (image fields), MeroImageSizeDeltaFillBar (image fields, "min", "max"),
   OutlineComponent ("color", "label") and ShadowTextComponent ("text", "normal", "shadow"). */
void RegisterInterfaceComponents(platform::ui::LayoutComponents& components);

}  // namespace carlot::ui
