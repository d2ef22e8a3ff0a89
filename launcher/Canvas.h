// The launcher draws its windows with the platform's picture drawing.
#pragma once
#include "launcher/Picture.h"
#include "platform/gui/Canvas.h"

namespace launcher {

using platform::gui::Canvas;
using platform::gui::Font;
using platform::gui::FontSpec;
using platform::gui::LayoutText;
using platform::gui::Rect;
using platform::gui::TextFormat;
using platform::gui::kDarkShadowColour;
using platform::gui::kFaceColour;
using platform::gui::kHighlightColour;
using platform::gui::kLightColour;
using platform::gui::kShadowColour;
using platform::gui::kTextColour;
using platform::gui::kTooltipColour;

}  // namespace launcher
