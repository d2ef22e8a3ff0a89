// Scene elements: the window elements (Button, Static, Edit, AVI) with the
// keys each kind reads and what each does for the element actions, and the
// TopText elements whose pop-up windows actions open.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "launcher/Action.h"
#include "launcher/Canvas.h"
#include "launcher/ElementWindows.h"

namespace launcher {

class CMainFrame;
class Profile;
class ClipPlayer;

enum ItemKind : int { kKindButton = 1, kKindStatic = 2, kKindEdit = 3, kKindAvi = 4 };

// The font keys of a section (FontStyle defaults to defaultPitch).
FontSpec ReadFontSpec(std::string_view section, const Profile& file, int defaultPitch);

class CiItem {
 public:
  virtual int Kind() const = 0;
  virtual ~CiItem() = default;
  // Destroys the element's window; nothing when it has none.
  virtual void Destroy() = 0;
  // Creates the element's window in the main window; nothing when it exists.
  virtual void Create(unsigned style, CMainFrame& parent) = 0;
  virtual void Load(std::string_view section, const Profile& file, CMainFrame& frame);
  virtual void SetParent(CMainFrame* parent, int id);
  virtual void DoItemAction(int type, const ActionArgs& args) {}
  // The element's window; null while it has none.
  virtual Widget* WindowWidget() const = 0;

  std::string name;
  int id = 0;
  bool autoCreate = true;
  bool created = false;
  std::string text;
  Rect rect;
  std::string toolTip;
  CAction onMouseOver, onMouseOut, onClick;
  FontSpec fontSpec;
  std::shared_ptr<Font> font;
  int32_t color = -1;  // red | green << 8 | blue << 16; -1 none

 protected:
  ItemNotify Notifier() const;
  CMainFrame* parent_ = nullptr;
};

// Button and Static: elements with a picture file.
class CPictureItem : public CiItem {
 public:
  void Load(std::string_view section, const Profile& file, CMainFrame& frame) override;
  std::string picture;   // as the scene names it
  int pictureKind = 0;   // 0 none, 1 bitmap, 2 icon

 protected:
  // Loads a picture named by the scene; false when it cannot be had.
  [[nodiscard]] bool LoadPicture(const std::string& name, int kind, Image& out) const;
};

class CButtonItem : public CPictureItem {
 public:
  ~CButtonItem() override { Destroy(); }
  int Kind() const override { return kKindButton; }
  void Destroy() override;
  void Create(unsigned style, CMainFrame& parent) override;
  void Load(std::string_view section, const Profile& file, CMainFrame& frame) override;
  void DoItemAction(int type, const ActionArgs& args) override;
  ItemButton* Window() const { return window_.get(); }
  Widget* WindowWidget() const override { return window_.get(); }

  bool trackLook = false, hyperLook = false, autoSize = false, wordBreak = true, drawFocus = false,
       horizontalText = false;
  int horizontalAlignment = 1, verticalAlignment = 1;

 private:
  void ShowPicture(const std::string& name);
  std::unique_ptr<ItemButton> window_;
};

class CStaticItem : public CPictureItem {
 public:
  ~CStaticItem() override { Destroy(); }
  int Kind() const override { return kKindStatic; }
  void Destroy() override;
  void Create(unsigned style, CMainFrame& parent) override;
  void Load(std::string_view section, const Profile& file, CMainFrame& frame) override;
  void DoItemAction(int type, const ActionArgs& args) override;
  ItemStatic* Window() const { return window_.get(); }
  Widget* WindowWidget() const override { return window_.get(); }

  int alignment = 0;
  bool centerImage = false;

 private:
  std::unique_ptr<ItemStatic> window_;
};

class CEditItem : public CiItem {
 public:
  ~CEditItem() override { Destroy(); }
  int Kind() const override { return kKindEdit; }
  void Destroy() override;
  void Create(unsigned style, CMainFrame& parent) override;
  void Load(std::string_view section, const Profile& file, CMainFrame& frame) override;
  void DoItemAction(int type, const ActionArgs& args) override;
  ItemEdit* Window() const { return window_.get(); }
  Widget* WindowWidget() const override { return window_.get(); }

  int alignment = 0;
  bool vScroll = false;
  int32_t storedColour = -1;  // the window's colour (kept, not painted)

 private:
  std::unique_ptr<ItemEdit> window_;
};

class CAviItem : public CiItem {
 public:
  CAviItem();
  ~CAviItem() override;
  int Kind() const override { return kKindAvi; }
  void Destroy() override;
  void Create(unsigned style, CMainFrame& parent) override;
  void Load(std::string_view section, const Profile& file, CMainFrame& frame) override;
  void DoItemAction(int type, const ActionArgs& args) override;
  ItemAviHost* Window() const { return window_.get(); }
  Widget* WindowWidget() const override { return window_.get(); }
  ClipPlayer* Player() const { return player_.get(); }
  // Shows the clip's picture when a new one is due; the tick at which Update
  // has work again (0: none).
  uint32_t Update(uint32_t now);

  std::string filename;
  int autosize = 2;

 private:
  bool OpenClip(const std::string& name);
  std::unique_ptr<ItemAviHost> window_;
  std::unique_ptr<ClipPlayer> player_;
};

class TopTextPopup;

class CTopTextItem {
 public:
  CTopTextItem();
  ~CTopTextItem();
  void Load(std::string_view section, const Profile& file);
  // Opens one more pop-up window; earlier ones stay open.
  void ShowTopText();
  // The pop-up of a window id, if it is one of this element's.
  TopTextPopup* PopupOf(uint32_t windowId) const;
  // Closes (and deletes) one of its pop-ups.
  void ClosePopup(TopTextPopup* popup);
  size_t OpenPopups() const { return popups_.size(); }
  const std::list<std::unique_ptr<TopTextPopup>>& Popups() const { return popups_; }

  std::string name;
  Rect rect;
  FontSpec fontSpec;
  std::shared_ptr<Font> font;
  std::string caption;
  std::string text;  // as written: no escapes unfolded
  int alignment = 0;
  bool vScroll = false;

 private:
  std::list<std::unique_ptr<TopTextPopup>> popups_;
};

// A pop-up text window: a top-level window filled by a read-only edit.
class TopTextPopup {
 public:
  TopTextPopup(const CTopTextItem& item);
  ~TopTextPopup();
  bool Ok() const { return host_ != nullptr; }
  Host* GetHost() const { return host_.get(); }
  TextView& View() { return view_; }
  // A window event; false when the user closed the pop-up.
  bool HandleEvent(const platform::gui::Event& e);

 private:
  std::unique_ptr<Host> host_;
  TextView view_;
};

}  // namespace launcher
