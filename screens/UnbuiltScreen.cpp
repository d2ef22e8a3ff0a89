/*
 * Builds its window on the first activation, filled with one colour and holding a common picture
 * and the centred screen name; later activations return at once, and the transition is ignored.
 */
#include "screens/UnbuiltScreen.h"

#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"

UnbuiltScreen::UnbuiltScreen(std::string name, uint32_t colour)
    : screenName(std::move(name)), fillColour(colour) {}

int UnbuiltScreen::Activate(int) {
  if (created) return 1;
  UiServices* services = GetUiServices();
  const int width = services ? services->DisplayWidth() : 640;
  const int height = services ? services->DisplayHeight() : 480;
  if (!Create((screenName + " Screen").c_str(), WS_UI_VISIBLE, 1, 0, 0, width, height, nullptr, NextControlId()))
    return 0;
  // The window already has this size; the call is here to pass the fill colour.
  Resize(width, height, fillColour);
  auto* title = new UiWindow();
  title->CreateWithImage(128, 32, GetCommonImage(1), this, nullptr, WS_UI_VISIBLE | WS_UI_CHILD, 1,
                         NextControlId());
  auto* label = new UiLabel(screenName.c_str(), 0, 220, width, 24, this);
  label->normalFont = UiFontLargeWhite;
  label->currentFont = UiFontLargeWhite;
  label->align = 1;
  label->SetCaption(screenName.c_str());
  return 1;
}
