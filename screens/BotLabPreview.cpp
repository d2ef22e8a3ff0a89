// The Bot Lab's preview: the robot drawn and turned in its viewport, parts
// dragged onto it with the claw, the rings round the mounting points, the
// mounting-angle dial and the part-information box.
#include <cmath>
#include <numbers>

#include "assets/vxf/Model.h"
#include "render/Image2D.h"
#include "robots/Bot.h"
#include "robots/RobotServices.h"
#include "robots/components/Chassis.h"
#include "screens/BotLabInfoDialog.h"
#include "screens/BotLabScreen.h"
#include "screens/LabServices.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiDialog.h"
#include "ui/controls/UiList.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kViewWidth = 320;
constexpr int kViewHeight = 240;

// The right and bottom edges lie outside: a range from 10 to 330 accepts 10 through 329.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

Quaternion AxisTurn(const Vector3& axis, float angle) {
  Quaternion q;
  q.FromAxisAngle(axis, angle);
  return q;
}

// Does nothing for index -1, the value of a sound that is not available, or when there are no UI
// services.
void PlayIndex(int index) {
  if (UiServices* services = GetUiServices(); services && index != -1) services->PlaySound(index, 0);
}

UiDialog* OpenModalDialog() {
  ScreenManager* manager = ScreenManager::Active();
  return manager ? manager->GetOpenDialog() : nullptr;
}

}  // namespace

// ---- The cursor.

void BotLabScreen::SetCursorState(int state) {
  cursorState = state;
  Sprite* claw = nullptr;
  // States without a claw of their own leave it null, and so does a claw whose picture is missing;
  // the manager then gets no custom cursor.
  switch (state) {
    case kCursorOverInfo: claw = cursorClawOpen.get(); break;
    case kCursorPickedUp:
    case kCursorHolding: claw = cursorClawBlue.get(); break;
    case kCursorOverTarget: claw = cursorClawGreen.get(); break;
    default: break;
  }
  if (ScreenManager* manager = ScreenManager::Active()) manager->SetCursor(claw && claw->Image() ? claw : nullptr);
  // A fresh pick-up forgets the previous target and hides the dial, so the first point reached
  // counts as new and makes the robot turn towards it.
  if (state == kCursorPickedUp) {
    PlayIndex(clickSound);
    for (Highlight& h : highlights) h.rings.Start(75.0f, 10.0f, 0.25f, 5);
    highlightCount = 0;
    SelectDialComponent(nullptr);
    hoverPoint = lastDrivePoint = kNoPoint;
    overViewport = false;
  }
  // overViewport is set by OnMouseMove once the part has been carried over the robot, so a part
  // given up before that is dropped silently.
  if (state == kCursorCancelled && overViewport) PlayIndex(whoopSound);
  if (state == kCursorReleased || state == kCursorCancelled) {
    // Only the pointer is cleared: the held part is a catalogue prototype, which stays in the
    // prototypes vector.
    heldPart = nullptr;
    highlightCount = 0;
  }
}

// ---- Picking up and dropping.

void BotLabScreen::PickUp(BotComponent* prototype, UiWindow* row) {
  if (partList) partList->CheckOnly(row);
  heldPart = prototype;
  heldIsChassis = KindOf(prototype) == kKindChassis;
  // HighlightMountPoints reads this count to decide whether further linked points must be free as
  // well.
  heldPoints = BotWorkshop::PointsNeeded(*prototype);
  SetCursorState(kCursorPickedUp);
  const std::string file = prototype->ModelFile();
  RobotServices& services = RobotServices::Current();
  // With no model the part is still held, but heldModelLoaded stays false and OnMouseMove then
  // looks for no mounting point.
  Model* model = file.empty() ? nullptr : services.LoadModel("Models\\Bots\\" + file);
  heldModel->SetModel(model);
  // Clears the pose left by the part held before; PlaceHeldPartAt supplies a new one when a point
  // is reached.
  heldModel->explicitMatrix = Matrix4::Identity();
  heldModel->explicitMatrixOn = 1;
  heldModelLoaded = model != nullptr;
  if (model) {
    services.ApplyTextureFolder(model, "models\\bots\\maps\\");
    heldModel->BuildMaterialTextureTable();
  }
}

// Ends a carry. Outside the viewport, or with no robot, it is cancelled. Otherwise the workshop
// tries the purchase at hoverPoint, the target OnMouseMove found last. Lack of money just releases
// the part, while every other outcome goes through AfterPurchase, which refreshes the lists and
// figures.
void BotLabScreen::DropHeldPart(int x, int y) {
  if (!heldPart) return;
  if (!Inside(viewport, x, y) || !CurrentBot()) {
    SetCursorState(kCursorCancelled);
    return;
  }
  workshop.bot = CurrentBot();
  BotComponent* held = heldPart;
  const BotWorkshop::Outcome outcome = workshop.Drop(*held, hoverPoint);
  if (outcome == BotWorkshop::Outcome::kNoMoney) {
    SetCursorState(kCursorReleased);
    return;
  }
  AfterPurchase(held, outcome == BotWorkshop::Outcome::kBought);
}

// ---- Mouse.

int BotLabScreen::OnLButtonDown(int x, int y, uintptr_t) {
  if (OpenModalDialog() || !Inside(viewport, x, y)) return 0;
  // The dial is tested before the drag starts, so a press on it sets the part's angle and does not
  // turn the robot.
  if (dial.visible && dialComponent && dial.HitTest(x, y)) {
    int tipX = 0, tipY = 0;
    dial.GetTipPoint(tipX, tipY);
    Lab().SetMousePosition(tipX, tipY);
    PlayIndex(microclickSound);
    // The dial's angle is a quarter turn ahead of the mounting rotation: a dial angle of pi/2
    // passes 0.
    if (Bot* bot = CurrentBot()) bot->SetComponentRotation(dialComponent, dial.angle - kPi / 2);
    workshop.modified = true;
    return 1;
  }
  rotateDrag = true;
  return 1;
}

int BotLabScreen::OnLButtonUp(int x, int y, uintptr_t) {
  // Read before the flag is cleared, so that the release which ends a drag is still reported as
  // handled.
  const int result = rotateDrag ? 1 : 0;
  rotateDrag = false;
  dragX = dragY = 0;
  if (heldPart) DropHeldPart(x, y);
  return result;
}

// Works in three stages. The dial gets the move first, then a running drag turns the robot, and
// last comes either the hover cursor or, with a part held, the search for a mounting target. That
// search sets hoverPoint, which DropHeldPart and Update use afterwards. While the information box
// shows, nothing here reacts.
int BotLabScreen::OnMouseMove(int x, int y, uintptr_t buttons) {
  if (infoDialog && infoDialog->IsVisible()) return 0;
  const int result = rotateDrag ? 1 : 0;
  Bot* bot = CurrentBot();
  bool onDial = false;
  if (Inside(viewport, x, y)) {
    if (!(buttons & 1)) {
      dial.UpdateHover(x, y);
    } else if (dial.visible && dialComponent && dial.HitTest(x, y)) {
      // Keeps the drag below from turning the robot while the dial is being moved.
      onDial = true;
      int tipX = 0, tipY = 0;
      dial.GetTipPoint(tipX, tipY);
      Lab().SetMousePosition(tipX, tipY);
      if (dial.sectorChanged) PlayIndex(microclickSound);
      if (bot) bot->SetComponentRotation(dialComponent, dial.angle - kPi / 2);
      workshop.modified = true;
    }
  }
  if (rotateDrag && !onDial && bot) {
    // Zero in both means that no anchor is set yet: the first move of a drag only records one, and
    // turning starts with the next.
    if (dragX != 0 || dragY != 0) {
      Quaternion& orientation = bot->Body()->Orientation();
      if (x != dragX) {
        // One pixel is 0.01 radian, so 50 pixels turn the robot by 0.5. A turn by hand also drops
        // the dial and the selected point, whose place on the screen has changed.
        orientation.Multiply(orientation, AxisTurn(Vector3(0, 1, 0), static_cast<float>(x - dragX) * 0.01f));
        SelectDialComponent(nullptr);
        hoverPoint = kNoPoint;
      }
      if (y != dragY) {
        // Tilting is half as fast as turning: 50 pixels give 0.25 radian.
        const float angle = static_cast<float>(y - dragY) * 0.005f;
        orientation.Multiply(orientation, AxisTurn(Vector3(1, 0, 0), angle));
        Matrix4 m;
        orientation.ToMatrix(m);
        // Never upside down: the turn is taken back.
        if (m.m[5] < 0.0f) orientation.Multiply(orientation, AxisTurn(Vector3(1, 0, 0), -angle));
        SelectDialComponent(nullptr);
        hoverPoint = kNoPoint;
      }
      // Puts the pointer back on the anchor. The anchor itself does not move, so each later move
      // is measured from the same spot and the pointer cannot run out of the viewport.
      Lab().SetMousePosition(dragX, dragY);
    } else {
      dragX = x;
      dragY = y;
    }
  }

  if (!heldPart) {
    // An open dialog keeps the cursor it has; otherwise the open claw appears only over an
    // information icon of the catalogue.
    if (!OpenModalDialog()) {
      bool overInfo = false;
      if (partList && (!infoDialog || !infoDialog->IsVisible()) && Inside(partList->rect, x, y)) {
        UiWindow* under = partList->FindChildAt(x, y);
        overInfo = under && under->name == "Info Icon Button";
      }
      SetCursorState(overInfo ? kCursorOverInfo : kCursorNormal);
    }
    return result;
  }

  // The rings are collected anew on every move, so an early return below leaves none from the last
  // position.
  highlightCount = 0;
  if (!heldModelLoaded || !Inside(viewport, x, y)) {
    SetCursorState(kCursorHolding);
    return result;
  }
  overViewport = true;
  if (!bot) return result;
  GameObject* body = bot->Body();
  // A move during an automatic turn stops the turn and picks no target. A later move, with the
  // robot no longer turning, does the search.
  if (body->Turning()) {
    body->StopRotation();
    SetCursorState(heldIsChassis ? kCursorOverTarget : kCursorHolding);
    return result;
  }
  const int type = heldPart->TypeCode();
  // The count is capped, so the loops below stay within the robot's largest number of points.
  const int points = std::min(bot->AttachmentPointCount(), static_cast<int>(Bot::kMaxAttachmentPoints));
  int target = kNoPoint;
  if (BotWorkshop::IsDriveType(type)) {
    // Drive parts show rings at every point that accepts them, not just the one under the cursor.
    // The loop therefore runs on after a hit, and if two points are hit the later one is the
    // target.
    for (int i = 0; i < points; ++i) {
      if (!bot->TestAttachmentPoint(i, static_cast<uint32_t>(type))) continue;
      HighlightMountPoints(i);
      if (IsCursorOnPoint(x, y, i)) {
        PlaceHeldPartAt(i);
        target = i;
        lastDrivePoint = i;
      } else if (target == kNoPoint && lastDrivePoint != kNoPoint) {
        hoverPoint = lastDrivePoint;
      }
    }
  } else if (type == BotWorkshop::kArmour || type == BotWorkshop::kBattery) {
    // Armour and batteries go to the robot as a whole, so no point is searched for, but there must
    // be a chassis to carry them. A chassis itself has no such condition.
    if (bot->FindChassis()) {
      AddHighlight(kWholeRobot, true);
      target = kWholeRobot;
    }
  } else if (type == BotWorkshop::kChassis) {
    AddHighlight(kWholeRobot, true);
    target = kWholeRobot;
  } else {
    // Other parts show rings only for the free, fitting point under the cursor, and the first such
    // point ends the search.
    for (int i = 0; i < points; ++i) {
      if (bot->PointOccupied(i) || !bot->TestAttachmentPoint(i, static_cast<uint32_t>(type)) ||
          !IsCursorOnPoint(x, y, i))
        continue;
      PlaceHeldPartAt(i);
      // The part takes the point's pose even when a linked point is blocked, but only a fully free
      // set becomes the target. The red rings then show what is in the way.
      if (HighlightMountPoints(i)) target = i;
      break;
    }
  }
  if (target == kNoPoint) {
    body->StopRotation();
    hoverPoint = kNoPoint;
    SetCursorState(kCursorHolding);
    return result;
  }
  // Only a change of target restarts the rings, the turn and the sound; further moves over the
  // same point leave them running.
  if (target != hoverPoint) {
    for (int i = 0; i < highlightCount; ++i) highlights[i].rings.Start(75.0f, 10.0f, 0.25f, 5);
    TurnBotToPoint(bot, target, true, 0.5f);
    PlayIndex(fastSound);
  }
  hoverPoint = target;
  SetCursorState(kCursorOverTarget);
  return result;
}

// ---- Mounting points.

bool BotLabScreen::HighlightMountPoints(int point) {
  // Adds rings for the point and for the linked points a larger part also needs, and tells whether
  // the part can go there. One-point parts always can, as the caller has tested the point itself.
  // When no linked set exists the result is false and no rings are added.
  Bot* bot = CurrentBot();
  if (!bot) return false;
  if (heldPoints < 2) {
    AddHighlight(point, true);
    return true;
  }
  // Room for two linked points besides the main one; LinkedMountPoints must not write more.
  int extra[2];
  const int n = BotWorkshop::LinkedMountPoints(*bot, heldPoints, point, extra);
  if (n < 0) return false;
  AddHighlight(point, true);
  bool free = true;
  // The loop does not stop at a blocked point, so every linked point gets its ring, red where it
  // is taken.
  for (int k = 0; k < n; ++k) {
    const bool ok = !bot->PointOccupied(extra[k]) && !bot->ComponentAtPoint(extra[k]);
    AddHighlight(extra[k], ok);
    free = free && ok;
  }
  return free;
}

void BotLabScreen::AddHighlight(int point, bool ok) {
  // Rings beyond the last slot are not drawn.
  if (highlightCount >= kHighlightCount) return;
  Highlight& h = highlights[highlightCount++];
  h.point = point;
  h.red = !ok;
  h.rings.colourMode = ok ? 0 : 1;
  int x = 0, y = 0;
  // If the point cannot be projected, the slot keeps the centre of its last use until Update can
  // place it.
  if (PointScreenPosition(point, x, y)) {
    h.rings.centreX = x;
    h.rings.centreY = y;
  }
}

// Projects a mounting point, or the world origin for a negative point, into the 320 by 240 view
// and shifts it by the viewport's corner. With the left edge at 10, a projected x of 160.7 becomes
// 170. On failure x and y are left untouched, so callers must test the result.
bool BotLabScreen::PointScreenPosition(int point, int& x, int& y) {
  Bot* bot = CurrentBot();
  Vector3 world(0, 0, 0);
  if (point >= 0) {
    Matrix4 m;
    if (!bot || !bot->AttachmentPointMatrix(m, point, true)) return false;
    world = Vector3(m.m[12], m.m[13], m.m[14]);
  }
  Vector3 out;
  if (!Lab().WorldToScreen(world, out, static_cast<float>(kViewWidth), static_cast<float>(kViewHeight))) return false;
  x = static_cast<int>(out.x) + viewport.left;
  y = static_cast<int>(out.y) + viewport.top;
  return true;
}

bool BotLabScreen::IsCursorOnPoint(int x, int y, int point) {
  Bot* bot = CurrentBot();
  Matrix4 m;
  if (!bot || !bot->AttachmentPointMatrix(m, point, true)) return false;
  // The point's outward axis (its y) must face the viewer, who looks along +z.
  if (-m.m[6] < -0.00001f) return false;
  int px = 0, py = 0;
  if (!PointScreenPosition(point, px, py)) return false;
  // Fewer than 10 pixels on each axis: a point at x = 100 accepts 91 through 109.
  return std::abs(px - x) < 10 && std::abs(py - y) < 10;
}

void BotLabScreen::PlaceHeldPartAt(int point) {
  Bot* bot = CurrentBot();
  Matrix4 m;
  if (!bot || !bot->AttachmentPointMatrix(m, point, true)) return;
  // Only the orientation is wanted: the place comes from the mouse when Update draws the held
  // model at a screen point.
  m.m[12] = m.m[13] = m.m[14] = 0.0f;
  heldMatrix = m;
  heldModel->explicitMatrix = m;
  heldModel->explicitMatrixOn = 1;
}

// Finds the orientation that brings a point of the robot round to the viewer on the -z side. A
// point at (0, 0, -1) has atan2(-1, 0) = -pi/2, so its yaw is 0 and no sideways turn is needed;
// one at (1, 0, 0) gives a yaw of pi/2, undone by a turn of -pi/2.
Quaternion BotLabScreen::TurnTowards(const Vector3& p) {
  // atan2 keeps the angles defined for a point on the axis.
  const float yaw = std::atan2(p.z, p.x) + kPi / 2;
  // The pitch is the point's elevation above the horizontal plane: (0, 0.5, -0.5) gives 45
  // degrees. A point almost level with the centre gets a further 30 degrees, so it is not seen
  // exactly edge on.
  float pitch = std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z));
  if (p.y > -0.06f && p.y < 0.06f) pitch -= kPi / 6;
  Quaternion target;
  target.Multiply(AxisTurn(Vector3(0, 1, 0), -yaw), AxisTurn(Vector3(1, 0, 0), pitch));
  return target;
}

// Starts a timed turn that Update advances frame by frame. followCursor decides whether Update
// also drags the pointer along with the point: carrying a part does so, clicking an installed row
// does not. A negative point uses the default orientation as the goal.
void BotLabScreen::TurnBotToPoint(Bot* bot, int point, bool followCursor, float delay) {
  cursorFollowsPoint = followCursor;
  if (!bot) return;
  Quaternion target;
  if (point >= 0) {
    Matrix4 m;
    if (!bot->AttachmentPointMatrix(m, point, false)) return;
    target = TurnTowards(Vector3(m.m[12], m.m[13], m.m[14]));
  }
  // When the robot already faces the right way no turn starts, and so no turning sound follows.
  const Quaternion& now = bot->Body()->Orientation();
  if (now.x != target.x || now.y != target.y || now.z != target.z || now.w != target.w)
    bot->Body()->StartRotation(target, delay, 0.3f);
}

void BotLabScreen::SelectDialComponent(BotComponent* component) {
  // The component is remembered even when it cannot rotate; only the dial is hidden then. The
  // mouse handlers test both before they change an angle.
  dialComponent = component;
  if (component && component->CanRotate()) {
    dial.SetAngle(component->angle);
    dial.visible = true;
  } else {
    dial.visible = false;
  }
}

// Call this after parts may have left the robot. The dial's component may already be deleted, so
// it is only looked up by its pointer and never read. Point numbers past the new count are
// dropped; negative ones pass these tests.
void BotLabScreen::ForgetStaleParts() {
  Bot* bot = CurrentBot();
  if (dialComponent && (!bot || bot->ComponentIndex(dialComponent) < 0)) SelectDialComponent(nullptr);
  const int points = bot ? bot->AttachmentPointCount() : 0;
  if (hoverPoint >= points) hoverPoint = kNoPoint;
  if (lastDrivePoint >= points) lastDrivePoint = kNoPoint;
  int kept = 0;
  // Closes the gaps in place: with the first of three rings stale, the other two move to slots 0
  // and 1.
  for (int i = 0; i < highlightCount; ++i)
    if (highlights[i].point < points) highlights[kept++] = highlights[i];
  highlightCount = kept;
}

// ---- Information.

void BotLabScreen::ShowPartInfo(BotComponent* component) {
  if (!component || !infoDialog) return;
  infoDialog->SetContent(BotComponent::GetDescription(component->DisplayName()),
                         "Graphics\\BotLab\\" + component->InfoBitmap());
  // Left over from the last showing, these are cleared before the box appears. Focus and capture
  // stay with it until its Close returns them.
  infoDialog->running = 0;
  infoDialog->result = 0;
  infoDialog->SetVisible(1);
  SetFocusWindow(infoDialog);
  SetCaptureWindow(infoDialog);
  infoDialog->Activate(0);
}

// ---- Drawing.

int BotLabScreen::Update(Image2D* surface, const Rect* destination, int extra) {
  UiDialog* modal = OpenModalDialog();
  const bool infoShown = infoDialog && infoDialog->IsVisible();
  // Both boxes are hidden while the ordinary controls are drawn and then drawn last, so the robot,
  // the held part and the rings cannot cover them.
  if (infoShown) infoDialog->visible = 0;
  if (modal) modal->visible = 0;
  UiWindow::Update(surface, destination, extra);

  LabServices& lab = Lab();
  const uint32_t ms = UiFrameTime();
  const float seconds = static_cast<float>(ms) * 0.001f;
  Bot* bot = CurrentBot();
  // The pointer stays on the point up to the end of the turn: the frame
  // that ends it moves the point too.
  bool turnedThisFrame = false;
  if (bot) {
    GameObject* body = bot->Body();
    turnedThisFrame = body->BlendDuration() != 0.0f;
    body->UpdateRotation(static_cast<int32_t>(ms));
    lab.DrawModelInViewport(body, viewport.left, viewport.top, kViewWidth, kViewHeight, 0);
    lab.RenderScene();
    // turnSoundPlayed makes the sound play once for each turn, not on every frame, and is reset
    // when the robot is at rest.
    if (body->BlendDuration() != 0.0f) {
      if (!turnSoundPlayed) PlayIndex(hydraulicSound);
      turnSoundPlayed = true;
    } else {
      turnSoundPlayed = false;
    }
  }
  // The robot may have turned in this frame, so the rings follow their points' new places. A point
  // that does not project keeps its old centre.
  for (int i = 0; i < highlightCount; ++i) {
    int x = 0, y = 0;
    if (PointScreenPosition(highlights[i].point, x, y)) {
      highlights[i].rings.centreX = x;
      highlights[i].rings.centreY = y;
    }
  }
  if (bot && hoverPoint >= 0) {
    int px = 0, py = 0;
    if (PointScreenPosition(hoverPoint, px, py)) {
      const bool turning = turnedThisFrame || bot->Body()->BlendDuration() != 0.0f;
      // Keeps the pointer over the point as it swings round, so the part can be dropped when the
      // turn ends.
      if (turning && cursorFollowsPoint) lab.SetMousePosition(px, py);
      PlaceHeldPartAt(hoverPoint);
      dial.Update(seconds);
      // The dial's x lies three quarters of its width left of the point: for a point at 200 and a
      // width of 64, 200 - 80 + 32 = 152.
      dial.x = static_cast<float>(px) - 1.25f * dial.width + dial.width / 2;
      dial.y = static_cast<float>(py);
      lab.DrawQuadList(&dial, 0.0f, 0.0f);
    }
  }
  // Right after a pick-up the state is still kCursorPickedUp, so the model first appears once a
  // mouse move has changed it.
  if (heldPart && heldModelLoaded && (cursorState == kCursorHolding || cursorState == kCursorOverTarget)) {
    int mx = 0, my = 0;
    lab.MousePosition(mx, my);
    lab.DrawModelAtScreenPoint(heldModel.get(), viewport.left, viewport.top, kViewWidth, kViewHeight, mx, my,
                               heldIsChassis ? 1 : 0);
    lab.RenderScene();
  }
  for (int i = 0; i < highlightCount; ++i) {
    highlights[i].rings.Update(ms);
    lab.DrawRectOutlines(&highlights[i].rings);
  }
  if (infoShown) {
    infoDialog->visible = 1;
    infoDialog->Update(surface, destination, extra);
  }
  if (modal) {
    modal->visible = 1;
    modal->Update(surface, destination, extra);
  }
  return 1;
}
