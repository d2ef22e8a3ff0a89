/*
 * Loads scene elements from their profile sections, opens their windows and carries out scene
 * actions on them. For a window element, Load fills plain fields, Create builds a widget from them
 * and adds it to the main window's host, and DoItemAction changes that widget, the Def actions
 * going back to the stored fields. Destroy drops the widget but keeps the fields, so Create can
 * build it again. The widget pointer is the state all of these test: Create does nothing when it
 * is set, DoItemAction nothing when it is null. Pop-up texts go another way: each call to show one
 * opens a separate top-level window that handles its own events.
 */
#include "launcher/Elements.h"

#include <algorithm>

#include "launcher/ClipPlayer.h"
#include "launcher/MainFrame.h"
#include "launcher/Messages.h"
#include "launcher/Profile.h"
#include "launcher/SceneValues.h"
#include "platform/Files.h"
#include "platform/Time.h"

namespace launcher {

namespace gui = platform::gui;

namespace {
// The colour made transparent in bitmaps. Red and blue are both full, so the value reads the same
// in either byte order.
constexpr uint32_t kMagenta = 0xFF00FF;
}  // namespace

// Window elements pass 2 as the default pitch and pop-up texts pass 1, so the same empty section
// gives them different fonts.
FontSpec ReadFontSpec(std::string_view section, const Profile& file, int defaultPitch) {
  FontSpec f;
  f.pitch = file.GetInt(section, "FontStyle", defaultPitch);
  f.family = file.GetInt(section, "FontFamily", 1);
  f.face = file.GetString(section, "FontName", "").substr(0, 31);
  f.height = file.GetInt(section, "FontHeight", 16);
  f.italic = file.GetInt(section, "FontItalic", 0) != 0;
  f.strikeOut = file.GetInt(section, "FontStrikeOut", 0) != 0;
  f.underline = file.GetInt(section, "FontUnderline", 0) != 0;
  f.weight = file.GetInt(section, "FontWeight", 400);
  // Too large a weight goes back to 400 and is not cut to the limit: 1200 becomes 400, while 1000
  // stays. Only the upper end is checked.
  if (f.weight > 1000) f.weight = 400;
  f.heightType = file.GetInt(section, "FontHeightType", 1);
  return f;
}

// ----------------------------------------------------------------- CiItem

void CiItem::Load(std::string_view section, const Profile& file, CMainFrame&) {
  name = std::string(section);
  autoCreate = file.GetInt(section, "AutoCreate", 1) != 0;
  const int x = file.GetInt(section, "X", 0), y = file.GetInt(section, "Y", 0);
  const int w = file.GetInt(section, "Width", 20), h = file.GetInt(section, "Height", 20);
  // The section gives a size, the rectangle holds edges: X=10 with Width=30 gives left 10 and
  // right 40.
  rect = Rect{x, y, x + w, y + h};
  text = file.GetString(section, "Text", "");
  // Only the text has its escapes unfolded; the tooltip below stays as the section writes it.
  UnfoldEscapes(text);
  toolTip = file.GetString(section, "ToolTip", "");
  onMouseOver.ParseAction("OnMouseOver", section, file);
  onMouseOut.ParseAction("OnMouseOut", section, file);
  onClick.ParseAction("OnClick", section, file);
  color = ParseColor(file.GetString(section, "Color", ""));
  fontSpec = ReadFontSpec(section, file, 2);
  // The element shares the font with whoever else holds it. Each Create that sets a font tests for
  // null first and otherwise leaves the widget with the font it has.
  font = Font::Get(fontSpec);
}

// The id must be set before Create, which hands it to the widget's mouse tracking; a later change
// does not reach a window that is already open.
void CiItem::SetParent(CMainFrame* parent, int newId) {
  parent_ = parent;
  id = newId;
}

// The callback holds the frame pointer and not the element, so it stays usable whatever happens to
// the element, but the frame must outlive the widget. Create therefore sets parent_ before calling
// this; with a null frame the notifications are dropped.
ItemNotify CiItem::Notifier() const {
  CMainFrame* frame = parent_;
  return [frame](int notification, int itemId) {
    if (frame) frame->PostItemMessage(notification, itemId);
  };
}

void CPictureItem::Load(std::string_view section, const Profile& file, CMainFrame& frame) {
  CiItem::Load(section, file, frame);
  picture = file.GetString(section, "Picture", "");
  // The kind is settled here from the resolved path, and Create later uses it to decide whether to
  // load a picture at all.
  pictureKind = GetPictureKind(frame.ResolveFile(picture));
}

// The picture is built in a local image and moved out only on success, so a failed load leaves the
// caller's image untouched. Kind 0 fails silently; a file that cannot be loaded leaves a
// diagnostic.
bool CPictureItem::LoadPicture(const std::string& nameCp1251, int kind, Image& out) const {
  if (!parent_ || kind == 0) return false;
  const std::string path = parent_->ResolveFile(nameCp1251);
  std::string error;
  Image img;
  if (!LoadPictureFile(path, img, &error)) {
    Diagnostic("picture \"" + nameCp1251 + "\": " + (path.empty() ? std::string("missing or refused") : error));
    return false;
  }
  // Only bitmaps get the colour key; an icon is passed on as it was loaded.
  if (kind == 1) ApplyColourKey(img, kMagenta);
  out = std::move(img);
  return true;
}

// ----------------------------------------------------------------- Button

void CButtonItem::Load(std::string_view section, const Profile& file, CMainFrame& frame) {
  CPictureItem::Load(section, file, frame);
  trackLook = file.GetInt(section, "TrackLook", 0) != 0;
  hyperLook = file.GetInt(section, "HyperLook", 0) != 0;
  autoSize = file.GetInt(section, "AutoSize", 0) != 0;
  // With AutoSize on, the WordBreak key is not even read: the button takes its width from its
  // contents, so there is no given width to wrap the text to.
  wordBreak = autoSize ? false : file.GetInt(section, "WordBreak", 1) != 0;
  drawFocus = file.GetInt(section, "DrawFocus", 0) != 0;
  horizontalText = file.GetInt(section, "HorizontalText", 0) != 0;
  horizontalAlignment = file.GetInt(section, "HorizontalAlignment", 1);
  // Only values above 2 are put back to centre here. Negative ones stay in the field, and Create
  // turns each of them into -1, the widget's sign for no alignment.
  if (horizontalAlignment > 2) horizontalAlignment = 1;
  verticalAlignment = file.GetInt(section, "VerticalAlignment", 1);
  if (verticalAlignment > 2) verticalAlignment = 1;
}

void CButtonItem::Create(unsigned, CMainFrame& parent) {
  if (window_) return;
  parent_ = &parent;
  auto w = std::make_unique<ItemButton>(Notifier(), id);
  w->SetBounds(rect);
  w->SetText(text);
  ButtonLook look;
  look.trackLook = trackLook;
  look.hyperLook = hyperLook;
  look.wordBreak = wordBreak;
  look.horizontalText = horizontalText;
  look.drawFocus = drawFocus;
  look.hAlign = horizontalAlignment < 0 ? -1 : horizontalAlignment;
  look.vAlign = verticalAlignment < 0 ? -1 : verticalAlignment;
  w->SetLook(look);
  if (font) w->SetFont(font);
  if (!toolTip.empty()) w->SetTooltip(true, toolTip);
  if (color != -1) w->SetTextColour(ColourToArgb(color, kTextColour));
  // Without a host the new widget is freed on return and window_ stays null, so a later Create can
  // try again.
  if (!parent.MainHost()) return;
  // The host gets a plain pointer while the element keeps ownership. Moving the unique_ptr
  // afterwards does not move the widget, so the host's pointer stays good.
  parent.MainHost()->Add(w.get());
  window_ = std::move(w);
  created = true;
  Image img;
  // The load is part of the condition, so a button whose picture cannot be loaded still falls
  // through to the AutoSize branch and is sized to its contents.
  if (pictureKind != 0 && LoadPicture(picture, pictureKind, img))
    window_->SetPicture(std::move(img), autoSize);
  else if (autoSize)
    window_->SizeToContents();
}

void CButtonItem::Destroy() {
  window_.reset();
  created = false;
}

// Uses window_ unchecked, so it may be called only after DoItemAction's test. If the picture
// cannot be loaded, the one on show stays.
void CButtonItem::ShowPicture(const std::string& name) {
  const int kind = GetPictureKind(parent_ ? parent_->ResolveFile(name) : std::string());
  Image img;
  if (kind != 0 && LoadPicture(name, kind, img)) window_->SetPicture(std::move(img), autoSize);
  pictureKind = kind;
}

// args[0] is the element's name, by which the interpreter found it; the new value is in args[1].
// Action types a button does not know are ignored.
void CButtonItem::DoItemAction(int type, const ActionArgs& args) {
  if (!window_) return;
  switch (type) {
    case kActText: window_->SetText(args[1]); break;
    case kActDefText: window_->SetText(text); break;
    case kActPicture: ShowPicture(args[1]); break;
    case kActDefPicture: ShowPicture(picture); break;
    case kActColor:
      // The first change remembers the button's own colour for DefColor.
      if (color == -1) {
        // The widget holds red in the high byte, the element in the low one, so the two are
        // swapped: 0xFF112233 becomes 0x332211. Dropping the alpha byte also keeps the result from
        // ever being -1, the mark for no colour.
        const uint32_t c = window_->TextColour();
        color = static_cast<int32_t>(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
      }
      window_->SetTextColour(ColourToArgb(ParseColor(args[1]), kTextColour));
      break;
    case kActDefColor:
      // A colour of -1 means that none was loaded and no Color action has run since, so there is
      // nothing to restore.
      if (color != -1) window_->SetTextColour(ColourToArgb(color, kTextColour));
      break;
    default: break;
  }
}

// ----------------------------------------------------------------- Static

void CStaticItem::Load(std::string_view section, const Profile& file, CMainFrame& frame) {
  CPictureItem::Load(section, file, frame);
  alignment = file.GetInt(section, "Alignment", 0);
  centerImage = file.GetInt(section, "CenterImage", 0) != 0;
}

void CStaticItem::Create(unsigned, CMainFrame& parent) {
  if (window_) return;
  parent_ = &parent;
  if (!parent.MainHost()) return;
  auto w = std::make_unique<ItemStatic>(Notifier(), id);
  w->SetBounds(rect);
  // The mode follows the kind found at load time and is not changed by later actions. A static
  // created as text therefore stays one, and a Picture action on it shows nothing.
  const ItemStatic::Mode mode =
      pictureKind == 1 ? ItemStatic::Mode::Bitmap : pictureKind == 2 ? ItemStatic::Mode::Icon : ItemStatic::Mode::Text;
  w->SetMode(mode, alignment, centerImage);
  // Unlike the button, the static takes -1 itself as its default colour, so the value goes in
  // without a test or conversion.
  w->SetTextColour(color);
  if (font) w->SetFont(font);
  // The text and the tooltip are kept apart, so that a text of several lines
  // stays whole beside its tooltip.
  w->SetTextAndTooltip(text, toolTip);
  parent.MainHost()->Add(w.get());
  window_ = std::move(w);
  created = true;
  Image img;
  if (pictureKind != 0 && LoadPicture(picture, pictureKind, img)) window_->SetPicture(std::move(img), pictureKind == 2);
}

void CStaticItem::Destroy() {
  window_.reset();
  created = false;
}

void CStaticItem::DoItemAction(int type, const ActionArgs& args) {
  if (!window_) return;
  switch (type) {
    // A new text goes through the line-feed rule, so "Hello\nTip" shows Hello with the tooltip
    // Tip. DefText below puts back the stored pair without splitting.
    case kActText: window_->SetWindowText(args[1]); break;
    case kActDefText: window_->SetTextAndTooltip(text, toolTip); break;
    case kActPicture:
    case kActDefPicture: {
      // An empty name in a Picture action means the element's own picture, as DefPicture does.
      const std::string name = type == kActPicture && !args[1].empty() ? args[1] : picture;
      const int kind = GetPictureKind(parent_ ? parent_->ResolveFile(name) : std::string());
      Image img;
      if (kind != 0 && LoadPicture(name, kind, img)) window_->SetPicture(std::move(img), kind == 2);
      break;
    }
    case kActColor: window_->SetTextColour(ParseColor(args[1])); break;
    case kActDefColor: window_->SetTextColour(color); break;
    default: break;
  }
}

// ------------------------------------------------------------------- Edit

void CEditItem::Load(std::string_view section, const Profile& file, CMainFrame& frame) {
  CiItem::Load(section, file, frame);
  alignment = file.GetInt(section, "Alignment", 0);
  vScroll = file.GetInt(section, "VScroll", 0) != 0;
}

void CEditItem::Create(unsigned, CMainFrame& parent) {
  if (window_) return;
  parent_ = &parent;
  if (!parent.MainHost()) return;
  auto w = std::make_unique<ItemEdit>(Notifier(), id);
  w->SetBounds(rect);
  w->SetScrollBar(vScroll);
  w->SetAlignment(alignment);
  // Each new window starts from the loaded colour; one set by a Color action does not outlive the
  // window.
  storedColour = color;
  w->SetText(text);
  if (font) w->SetFont(font);
  parent.MainHost()->Add(w.get());
  window_ = std::move(w);
  created = true;
}

void CEditItem::Destroy() {
  window_.reset();
  created = false;
}

void CEditItem::DoItemAction(int type, const ActionArgs& args) {
  if (!window_) return;
  switch (type) {
    case kActText: window_->SetText(args[1]); break;
    case kActDefText: window_->SetText(text); break;
    // An edit box keeps its colour but paints in the system's colours.
    case kActColor: storedColour = ParseColor(args[1]); window_->Invalidate(); break;
    case kActDefColor: storedColour = color; window_->Invalidate(); break;
    default: break;
  }
}

// -------------------------------------------------------------------- AVI

CAviItem::CAviItem() = default;
// Defined here because the header only declares ClipPlayer, and the unique_ptr needs the full type
// to delete it.
CAviItem::~CAviItem() { Destroy(); }

void CAviItem::Load(std::string_view section, const Profile& file, CMainFrame& frame) {
  CiItem::Load(section, file, frame);
  filename = file.GetString(section, "Filename", "");
  // 2 fits the window to the clip and 1 fits the picture to the window; with other values neither
  // is resized.
  autosize = file.GetInt(section, "Autosize", 2);
}

// Needs both the window and the player, which Create makes together. The preset error text serves
// the case of an empty path, where the player is never asked to open anything.
bool CAviItem::OpenClip(const std::string& name) {
  const std::string path = parent_ ? parent_->ResolveFile(name) : std::string();
  std::string error = "missing or refused";
  if (path.empty() || !player_->Open(path, name, &error)) {
    // As the system's video window with its error boxes turned off: nothing shows.
    Diagnostic("clip \"" + name + "\": " + error);
    return false;
  }
  // Autosize 2: the window takes the clip's size.
  if (autosize == 2) {
    // The top-left corner stays where the window is now: at (10, 20) a clip of 320 by 240 gives
    // the edges 10, 20, 330, 260.
    const Rect r = window_->Bounds();
    window_->SetBounds(Rect{r.left, r.top, r.left + player_->Width(), r.top + player_->Height()});
  }
  // The window keeps a pointer to the player's picture and no copy, so the player must live as
  // long as the window may paint.
  window_->SetFrame(&player_->Frame(), autosize == 1);
  return true;
}

void CAviItem::Create(unsigned, CMainFrame& parent) {
  if (window_) return;
  parent_ = &parent;
  if (!parent.MainHost()) return;
  window_ = std::make_unique<ItemAviHost>(Notifier(), id);
  // Nothing returns between making the window and making the player, so a non-null window_ implies
  // a player; DoItemAction relies on this.
  player_ = std::make_unique<ClipPlayer>();
  window_->SetBounds(rect);
  parent.MainHost()->Add(window_.get());
  created = true;
  if (!filename.empty()) OpenClip(filename);
}

void CAviItem::Destroy() {
  // The two go together: a window left without its player would hold a dangling picture pointer.
  player_.reset();
  window_.reset();
  created = false;
}

void CAviItem::DoItemAction(int type, const ActionArgs& args) {
  if (!window_) return;
  const std::string& file = args[1];
  switch (type) {
    case kActOpenAVI:
    case kActPlayAVI:
      // A clip is opened only when the name differs, ignoring case, from the one already open.
      // Playing the same name again therefore does not reload it, and an empty name means the
      // present clip.
      if (!file.empty() && (!player_->IsOpen() || !platform::EqualsNoCase(player_->FileName(), file))) OpenClip(file);
      if (type == kActPlayAVI) player_->Play(platform::TickCount());
      break;
    case kActStopAVI:
      // Stop changes to the named clip only if another one is open; with none open, the name is
      // ignored.
      if (!file.empty() && player_->IsOpen() && !platform::EqualsNoCase(player_->FileName(), file)) OpenClip(file);
      player_->Stop();
      // "1" rewinds and "2" goes to the end; with other values the clip stays where it stopped.
      if (args[2] == "1") player_->SeekToStart();
      if (args[2] == "2") player_->SeekToEnd();
      break;
    default: break;
  }
  window_->Invalidate();
}

uint32_t CAviItem::Update(uint32_t now) {
  if (!player_ || !player_->IsOpen()) return 0;
  if (player_->Update(now)) window_->Invalidate();
  const int delay = player_->NextDelay(now);
  // Turns a delay into an absolute tick: at tick 1000 a delay of 40 gives 1040. A delay of 0
  // counts as 1, so the caller is not told to come back at the very same tick. A negative delay
  // gives 0.
  return delay < 0 ? 0 : now + static_cast<uint32_t>(std::max(1, delay));
}

// ---------------------------------------------------------------- TopText

CTopTextItem::CTopTextItem() = default;
CTopTextItem::~CTopTextItem() = default;

// This class does not derive from CiItem, so it reads its own position, text and font; it has no
// mouse actions and no id.
void CTopTextItem::Load(std::string_view section, const Profile& file) {
  name = std::string(section);
  const int x = file.GetInt(section, "X", 0), y = file.GetInt(section, "Y", 0);
  const int w = file.GetInt(section, "Width", 20), h = file.GetInt(section, "Height", 20);
  rect = Rect{x, y, x + w, y + h};
  text = file.GetString(section, "Text", "");
  caption = file.GetString(section, "Caption", "");
  alignment = file.GetInt(section, "Alignment", 0);
  vScroll = file.GetInt(section, "VScroll", 0) != 0;
  fontSpec = ReadFontSpec(section, file, 1);
  font = Font::Get(fontSpec);
}

void CTopTextItem::ShowTopText() {
  auto popup = std::make_unique<TopTextPopup>(*this);
  // A constructor cannot return failure, so the outcome is asked for here. Only pop-ups with a
  // host enter the list, which lets PopupOf use GetHost without a test.
  if (!popup->Ok()) {
    Diagnostic("the pop-up window of \"" + name + "\" cannot be opened");
    return;
  }
  popups_.push_back(std::move(popup));
}

TopTextPopup* CTopTextItem::PopupOf(uint32_t windowId) const {
  for (const auto& p : popups_)
    if (p->GetHost()->WindowId() == windowId) return p.get();
  return nullptr;
}

void CTopTextItem::ClosePopup(TopTextPopup* popup) {
  // Removing the entry deletes the pop-up, so the caller's pointer is dead afterwards. A pointer
  // that is not in the list changes nothing.
  popups_.remove_if([popup](const std::unique_ptr<TopTextPopup>& p) { return p.get() == popup; });
}

TopTextPopup::TopTextPopup(const CTopTextItem& item) {
  gui::WindowStyle style;
  style.resizable = true;
  style.topmost = true;
  const int w = std::max(1, item.rect.Width()), h = std::max(1, item.rect.Height());
  auto window = gui::TopWindow::Create(item.caption, item.rect.left, item.rect.top, w, h, style);
  // Leaves host_ null, which is how Ok reports the failure.
  if (!window) return;
  window->Show();
  int cw = w, ch = h;
  // The client area can differ from the size asked for, so the view is laid out by what the window
  // reports.
  window->ClientSize(cw, ch);
  host_ = std::make_unique<Host>(std::move(window), cw, ch, kFaceColour);
  view_.SetBounds(Rect{0, 0, cw, ch});
  view_.SetScrollBar(item.vScroll);
  view_.SetAlignment(item.alignment);
  view_.SetText(item.text);
  if (item.font) view_.SetFont(item.font);
  host_->Add(&view_);
  host_->SetFocus(&view_);
  host_->Present(true);
}

TopTextPopup::~TopTextPopup() {
  // view_ is declared after host_ and so destroyed before it; without this the host would be left
  // holding a pointer to a dead view.
  if (host_) host_->Remove(&view_);
}

bool TopTextPopup::HandleEvent(const gui::Event& e) {
  // The pop-up does not delete itself while its own method runs; the caller must do that through
  // ClosePopup.
  if (e.type == gui::EventType::Close) return false;
  if (e.type == gui::EventType::Resized) {
    host_->Resize(e.x, e.y);
    view_.SetBounds(Rect{0, 0, e.x, e.y});
    // Scrolling to the present line again lets the view fit its position to the new height.
    view_.ScrollTo(view_.FirstLine());
    host_->Present(true);
    return true;
  }
  host_->HandleEvent(e);
  host_->Present();
  return true;
}

}  // namespace launcher
