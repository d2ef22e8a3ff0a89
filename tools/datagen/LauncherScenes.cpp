// The launcher's demo scene set: four scenes (the start scene, a video
// scene, a small about scene and a full-screen scene), their pictures, the
// check file, a readme and the install script that registers the game.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/Picture.h"
#include "launcher/SceneCheck.h"
#include "platform/Text.h"
#include "platform/video/Video.h"
#include "tools/datagen/Generator.h"

namespace {

using launcher::Image;

// The buttons' circles and symbols are drawn with hard edges, so no pixel holds a blend of this
// colour. A softened edge would leave pinkish pixels that no longer equal the key.
constexpr uint32_t kKey = 0xFFFF00FFu;  // magenta: transparent on buttons

// Each channel is clamped to 0..255 before it is shifted, so an out-of-range value cannot spill
// into its neighbour: Rgb(300, -5, 16) gives 0xFFFF0010. Alpha is set to 255 here, which InfoIcon
// relies on.
uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// A linear step from a to b in each channel, rounded to the nearest integer. The alpha of both
// inputs is ignored and the result is opaque. With t = 0.45 towards black, a channel of 40 becomes
// 40 - 18 = 22. t itself is not limited; Rgb clamps whatever comes out.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int s) {
    const double va = (a >> s) & 0xFF, vb = (b >> s) & 0xFF;
    return static_cast<int>(std::lround(va + (vb - va) * t));
  };
  return Rgb(ch(16), ch(8), ch(0));
}

// x1 and y1 are exclusive, so rows 446 to 480 paint 446..479. The bounds are clipped to the
// picture, which lets ClipFrame pass a robot that is partly or wholly outside it; an empty or
// reversed range paints nothing.
void FillRect(Image& img, int x0, int y0, int x1, int y1, uint32_t c) {
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.At(x, y) = c;
}

// Tests the middle of each pixel, hence the 0.5, so cx and cy count from the picture's edges: (24,
// 24) is the exact middle of a 48 x 48 button. Since the scan covers the picture and not the
// circle, a circle may hang over the border.
void FillCircle(Image& img, double cx, double cy, double r, uint32_t c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) img.At(x, y) = c;
}

// A cog: a disc with teeth and a hole.
void Cog(Image& img, double cx, double cy, double r, uint32_t c, uint32_t hole) {
  // Works in polar form: each pixel's distance from the centre is compared with a rim whose radius
  // depends on the angle.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
      // Eight teeth, one every pi/4: the first half of each step reaches r, the second half 0.82
      // r, so r = 70 has gaps at 57.4. fmod keeps the sign of its first argument and atan2 can be
      // negative, so 10 pi is added; that is exactly 40 steps and does not turn the cog.
      const double edge = r * (std::fmod(a + 10 * M_PI, M_PI / 4) < M_PI / 8 ? 1.0 : 0.82);
      // The hole is painted in the given colour, not left open, so callers choose one that suits
      // the background behind it. Pixels beyond the rim keep what was there.
      if (d <= edge) img.At(x, y) = d < r * 0.3 ? hole : c;
    }
}

// The start scene's background: a dusk sky over a steel arena floor, with cogs.
Image RootBackground() {
  // Painted back to front: sky and floor, then the cogs, then the status strip. Each step
  // overwrites the one before it.
  Image img(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (y < 300) {
        // Row 0 is the pure first colour and row 299 stops just short of the second, because t
        // runs from 0 to 299/300.
        img.At(x, y) = Mix(Rgb(18, 22, 52), Rgb(170, 84, 40), y / 300.0);
      } else {
        // Floor plates with rivets, darker towards the viewer.
        const bool seam = (x % 80 == 0) || ((y - 300) % 36 == 0);
        // A floor plate is 80 x 36 pixels with its seam on the first column and row. The rivets
        // sit 6 pixels from the seams on every side: 6 and 80 - 6 = 74 across, 6 and 36 - 6 = 30
        // down.
        const bool rivet = (x % 80 == 6 || x % 80 == 74) && ((y - 300) % 36 == 6 || (y - 300) % 36 == 30);
        const uint32_t plate = Mix(Rgb(120, 124, 132), Rgb(58, 60, 66), (y - 300) / 180.0);
        img.At(x, y) = seam ? Rgb(40, 40, 44) : rivet ? Rgb(190, 190, 196) : plate;
      }
    }
  // The cogs reach below the horizon at row 300 (250 + 70 = 320), so they must follow the floor.
  // Their centres are about 95 apart and their radii add up to 108, so they can overlap; the
  // smaller one is drawn last and lies in front.
  Cog(img, 560, 250, 70, Rgb(44, 40, 46), Rgb(120, 70, 40));
  Cog(img, 470, 280, 38, Rgb(52, 46, 50), Rgb(130, 76, 44));
  // A strip behind the status line.
  FillRect(img, 0, 446, 640, 480, Rgb(30, 30, 34));
  return img;
}

// The video scene's background: 320 x 240 in a few colours (stored with a palette).
Image MediaBackground() {
  Image img(320, 240);
  // These four colours and the colour of the film holes make five in the whole picture. Keep the
  // number small: a gradient here could exceed what the palette encoder accepts, and the generator
  // then throws.
  const uint32_t bands[] = {Rgb(20, 20, 28), Rgb(28, 28, 40), Rgb(36, 36, 52), Rgb(44, 44, 64)};
  // Diagonal bands 20 pixels wide that repeat every 80: x + y = 50 gives 50 / 20 = 2, the third
  // colour.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) img.At(x, y) = bands[((x + y) / 20) % 4];
  // Film-strip holes along the top and bottom.
  for (int x = 4; x < 320; x += 16) {
    // Twenty holes, 8 wide with gaps of 8, the last one ending at x = 316. Rows 4..9 and 230..235
    // leave the same 4-pixel margin above and below.
    FillRect(img, x, 4, x + 8, 10, Rgb(200, 200, 190));
    FillRect(img, x, 230, x + 8, 236, Rgb(200, 200, 190));
  }
  return img;
}

// The about scene's background: 200 x 150, centred in its window.
Image AboutBackground() {
  Image img(200, 150);
  // x + y reaches at most 199 + 149 = 348, so dividing by 350 keeps t below 1 in the far corner.
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) img.At(x, y) = Mix(Rgb(60, 90, 120), Rgb(20, 30, 50), (x + y) / 350.0);
  Cog(img, 100, 75, 50, Rgb(200, 160, 60), Rgb(40, 50, 70));
  return img;
}

// A 48 x 48 button picture on the transparent key; draw() paints the symbol.
template <typename Draw>
Image ButtonPicture(uint32_t base, Draw draw) {
  // The picture starts as pure key colour, and whatever the discs and the symbol don't cover stays
  // transparent.
  Image img(48, 48, kKey);
  // The darker disc goes first and is 2 pixels larger in radius, so what remains of it after the
  // next disc is a ring around the button.
  FillCircle(img, 24, 24, 22, Mix(base, Rgb(0, 0, 0), 0.45));
  FillCircle(img, 24, 24, 20, base);
  // The symbol comes last, since the discs would cover it. The callback paints straight into the
  // picture with no mask, so its shapes have to keep within the 20-pixel disc themselves.
  draw(img);
  return img;
}

// The sign of each cross product tells on which side of an edge the point lies; the point is
// inside unless both signs occur. Zero counts as neither, so edges belong to the triangle. For the
// play symbol (18,12) (18,36) (36,24), the point (24.5, 24.5) gives -156, -129 and -147: all
// negative, so inside.
bool InTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [&](double x1, double y1, double x2, double y2) { return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2); };
  const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The corners may come in either turning direction: the play symbol and the back arrow use
// opposite ones.
void Triangle(Image& img, double ax, double ay, double bx, double by, double cx, double cy, uint32_t c) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (InTriangle(x + 0.5, y + 0.5, ax, ay, bx, by, cx, cy)) img.At(x, y) = c;
}

// Both states share one geometry and differ in colours alone, so swapping the pictures under the
// mouse does not make the logo jump.
Image Logo(bool lit) {
  Image img(200, 80);
  const uint32_t bg = lit ? Rgb(60, 40, 20) : Rgb(24, 24, 30);
  // The divisor is twice the height, so the background darkens only to about half at the bottom
  // row (79 / 160).
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) img.At(x, y) = Mix(bg, Rgb(0, 0, 0), y / 160.0);
  // A robot head with an eye slit and an antenna; stripes beside it.
  const uint32_t steel = lit ? Rgb(220, 220, 230) : Rgb(160, 164, 176);
  FillRect(img, 20, 22, 72, 66, steel);
  FillRect(img, 44, 8, 48, 22, steel);
  FillCircle(img, 46, 8, 4, lit ? Rgb(255, 220, 80) : Rgb(200, 60, 40));
  FillRect(img, 28, 36, 64, 44, lit ? Rgb(255, 200, 40) : Rgb(230, 40, 20));
  // Each stripe is 16 wide, 22 further right and 8 shorter than the last: the first spans rows
  // 20..59, the fifth rows 36..43. The mix stops at 4/6, so even the last one stands out from the
  // background.
  for (int i = 0; i < 5; ++i) FillRect(img, 86 + i * 22, 20 + i * 4, 102 + i * 22, 60 - i * 4, Mix(steel, bg, i / 6.0));
  return img;
}

Image InfoIcon() {
  // The icon starts with zero alpha instead of the magenta key. The shapes get alpha 255 from Rgb,
  // so alpha alone separates the disc from its surroundings.
  Image img(32, 32, 0x00000000u);
  FillCircle(img, 16, 16, 15, Rgb(20, 70, 160));
  FillCircle(img, 16, 16, 13, Rgb(50, 120, 220));
  FillRect(img, 14, 13, 18, 26, Rgb(255, 255, 255));
  // The dot spans y 6 to 11, which leaves a 2-pixel gap above the bar that starts at 13.
  FillCircle(img, 16, 8.5, 2.5, Rgb(255, 255, 255));
  return img;
}

// The scene files. Texts are code page 1251 (this file is compiled so).
const char* const kRootScene =
    "; The launcher's start scene.\r\n"
    "[General]\r\n"
    "Caption=Brawlworks — программа запуска\r\n"
    "X=-1\r\nY=-1\r\nWidth=640\r\nHeight=480\r\n"
    "Picture=bg_root.bmp\r\nPictureUsage=2\r\n"
    "Macro=OnBuild\r\nStartMacro=Greet\r\n"
    "\r\n"
    "[Logo]\r\nType=Static\r\nX=30\r\nY=24\r\nWidth=220\r\nHeight=96\r\n"
    "Picture=logo.bmp\r\nCenterImage=1\r\nToolTip=Brawlworks: битвы роботов на арене\r\n"
    "OnMouseOver=Picture\r\nOnMouseOverArg1=Logo\r\nOnMouseOverArg2=logo_hover.bmp\r\n"
    "OnMouseOut=DefPicture\r\nOnMouseOutArg1=Logo\r\n"
    "\r\n"
    "[Info]\r\nType=Static\r\nX=592\r\nY=16\r\nWidth=32\r\nHeight=32\r\nPicture=info.ico\r\n"
    "OnClick=TopText\r\nOnClickArg1=Help\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Справка о программе запуска\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Play]\r\nType=Button\r\nAutoCreate=0\r\nX=40\r\nY=150\r\nWidth=200\r\nHeight=60\r\n"
    "Text=Играть\r\nPicture=btn_play.bmp\r\nHorizontalText=1\r\nTrackLook=1\r\n"
    "FontHeight=22\r\nFontWeight=700\r\nColor=0,90,0\r\nToolTip=Запустить Brawlworks\r\n"
    "OnClick=RunRegDir\r\n"
    "OnClickArg1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks\\FULLINSTALLPATH\r\n"
    "OnClickArg2=\\brawlworks\r\nOnClickArg4=NoGame\r\nOnClickArg5=Bye\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Начать игру\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Install]\r\nType=Button\r\nAutoCreate=0\r\nX=40\r\nY=150\r\nWidth=200\r\nHeight=60\r\n"
    "Text=Установить\r\nPicture=btn_install.bmp\r\nHorizontalText=1\r\nFontHeight=20\r\nFontWeight=700\r\n"
    "OnClick=MsgOKCancel\r\n"
    "OnClickArg1=Зарегистрировать игру из этой папки?\\nПрограмма install.sh запишет её путь в registry.ini.\r\n"
    "OnClickArg2=DoInstall\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Зарегистрировать игру\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Media]\r\nType=Button\r\nX=40\r\nY=222\r\nWidth=200\r\nHeight=60\r\n"
    "Text=Видео\r\nPicture=btn_media.bmp\r\nHorizontalText=1\r\nFontHeight=20\r\n"
    "OnClick=New\r\nOnClickArg1=media.ini\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Посмотреть ролик\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[About]\r\nType=Button\r\nX=40\r\nY=294\r\nWidth=200\r\nHeight=60\r\n"
    "Text=Об игре\r\nPicture=btn_about.bmp\r\nHorizontalText=1\r\nFontHeight=20\r\n"
    "OnClick=New\r\nOnClickArg1=about.ini\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Несколько слов об игре\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Quit]\r\nType=Button\r\nX=40\r\nY=366\r\nWidth=200\r\nHeight=60\r\n"
    "Text=Выход\r\nPicture=btn_exit.bmp\r\nHorizontalText=1\r\nFontHeight=20\r\n"
    "OnClick=MsgYesNo\r\nOnClickArg1=Закрыть программу запуска?\r\nOnClickArg2=Bye\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Закрыть программу запуска\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[News]\r\nType=Edit\r\nX=290\r\nY=150\r\nWidth=320\r\nHeight=210\r\nVScroll=1\r\nColor=0,0,128\r\n"
    "FontName=Liberation Sans\r\nFontHeight=16\r\n"
    "Text=Новости мастерской\\n\\n"
    "— В Мастерской можно собрать робота из шасси, брони, колёс и оружия; общий вес не больше 750.\\n"
    "— На аренах ждут огнемёты, гарпуны, шипы, пилы и молоты.\\n"
    "— Турнир: семь боёв подряд, у каждого соперника своя арена.\\n"
    "— Вдвоём и втроём можно сражаться по локальной сети.\\n\\n"
    "Удачи на арене!\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Новости: колесо мыши листает текст\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Readme]\r\nType=Button\r\nX=290\r\nY=374\r\nWidth=200\r\nHeight=24\r\nHyperLook=1\r\nAutoSize=1\r\n"
    "Text=Открыть readme.txt\r\nColor=255,230,160\r\nFontUnderline=1\r\n"
    "OnClick=Run\r\nOnClickArg1=readme.txt\r\nOnClickArg5=ShowHelp\r\n"
    "OnMouseOver=Text\r\nOnMouseOverArg1=Status\r\nOnMouseOverArg2=Открыть файл readme.txt\r\n"
    "OnMouseOut=DefText\r\nOnMouseOutArg1=Status\r\n"
    "\r\n"
    "[Status]\r\nType=Static\r\nX=0\r\nY=448\r\nWidth=640\r\nHeight=32\r\nAlignment=1\r\n"
    "Text=Наведите указатель на кнопку\r\nColor=32,32,96\r\nFontHeight=20\r\nFontWeight=700\r\n"
    "\r\n"
    "[Help]\r\nType=TopText\r\nX=140\r\nY=120\r\nWidth=420\r\nHeight=240\r\nVScroll=1\r\n"
    "Caption=Справка\r\n"
    "Text=Программа запуска показывает сцены из файлов *.ini рядом с собой. "
    "Кнопки запускают игру, открывают ролик и другие сцены. "
    "Файл check.ini хранит контрольные числа сцен: изменённая сцена остаётся пустой. "
    "(Это окно показывает текст как есть, даже \\n.)\r\n"
    "\r\n"
    "[OnBuild]\r\nType=Macro\r\n"
    "Check=CheckReg\r\nCheckArg1=HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks\\FULLINSTALLPATH\r\n"
    "CheckArg2=NotInstalled\r\nCheckArg3=Installed\r\n"
    "\r\n"
    "[Installed]\r\nType=Macro\r\nShowPlay=Create\r\nShowPlayArg1=Play\r\n"
    "HideInstall=Destroy\r\nHideInstallArg1=Install\r\n"
    "\r\n"
    "[NotInstalled]\r\nType=Macro\r\nShowInstall=Create\r\nShowInstallArg1=Install\r\n"
    "HidePlay=Destroy\r\nHidePlayArg1=Play\r\n"
    "Warn=Color\r\nWarnArg1=Status\r\nWarnArg2=150,0,0\r\n"
    "Say=Text\r\nSayArg1=Status\r\nSayArg2=Игра ещё не зарегистрирована: нажмите «Установить»\r\n"
    "\r\n"
    "[DoInstall]\r\nType=Macro\r\n"
    "Setup=Run\r\nSetupArg1=install.sh\r\nSetupArg2=--quiet\r\nSetupArg4=AfterInstall\r\nSetupArg5=InstallFailed\r\n"
    "\r\n"
    "[AfterInstall]\r\nType=Macro\r\n"
    "Done=MsgOK\r\nDoneArg1=Готово: игра зарегистрирована.\r\n"
    "Reload=New\r\nReloadArg1=root.ini\r\n"
    "\r\n"
    "[InstallFailed]\r\nType=Macro\r\nSay=MsgOK\r\nSayArg1=Не удалось запустить install.sh.\r\n"
    "\r\n"
    "[NoGame]\r\nType=Macro\r\n"
    "Say=MsgOK\r\nSayArg1=Игра не найдена в папке, записанной в registry.ini.\\nЗарегистрируйте её заново.\r\n"
    "\r\n"
    "[ShowHelp]\r\nType=Macro\r\nShow=TopText\r\nShowArg1=Help\r\n"
    "\r\n"
    "[Bye]\r\nType=Macro\r\nLeave=Exit\r\n"
    "\r\n"
    "[Greet]\r\nType=Macro\r\nSay=Text\r\nSayArg1=Status\r\nSayArg2=Добро пожаловать!\r\n";

// Sections refer to each other by name: Macro=Start names the [Start] section, and the buttons
// pass Clip or SecondClip. Renaming a section means changing each argument that names it. The clip
// and picture names must match the files the generator writes.
const char* const kMediaScene =
    "[General]\r\nCaption=Brawlworks — ролик\r\nWidth=480\r\nHeight=360\r\n"
    "Picture=bg_media.bmp\r\nPictureUsage=1\r\nMacro=Start\r\n"
    "\r\n"
    "[Clip]\r\nType=AVI\r\nX=80\r\nY=24\r\nWidth=320\r\nHeight=240\r\nFilename=clip.avi\r\nAutosize=1\r\n"
    "\r\n"
    "[Play]\r\nType=Button\r\nX=16\r\nY=282\r\nWidth=72\r\nHeight=36\r\nText=Пуск\r\nFontHeight=14\r\n"
    "OnClick=PlayAVI\r\nOnClickArg1=Clip\r\n"
    "\r\n"
    "[Stop]\r\nType=Button\r\nX=92\r\nY=282\r\nWidth=72\r\nHeight=36\r\nText=Стоп\r\nFontHeight=14\r\n"
    "OnClick=StopAVI\r\nOnClickArg1=Clip\r\n"
    "\r\n"
    "[Rewind]\r\nType=Button\r\nX=168\r\nY=282\r\nWidth=72\r\nHeight=36\r\nText=В начало\r\nFontHeight=14\r\n"
    "OnClick=StopAVI\r\nOnClickArg1=Clip\r\nOnClickArg3=1\r\n"
    "\r\n"
    "[End]\r\nType=Button\r\nX=244\r\nY=282\r\nWidth=72\r\nHeight=36\r\nText=В конец\r\nFontHeight=14\r\n"
    "OnClick=StopAVI\r\nOnClickArg1=Clip\r\nOnClickArg3=2\r\n"
    "\r\n"
    "[Other]\r\nType=Button\r\nX=320\r\nY=282\r\nWidth=72\r\nHeight=36\r\nText=Другой\r\nFontHeight=14\r\n"
    "OnClick=Macro\r\nOnClickArg1=SecondClip\r\n"
    "\r\n"
    "[Back]\r\nType=Button\r\nX=404\r\nY=272\r\nWidth=56\r\nHeight=56\r\nPicture=btn_back.bmp\r\n"
    "AutoSize=1\r\nTrackLook=1\r\nToolTip=Назад\r\nOnClick=New\r\nOnClickArg1=root.ini\r\n"
    "\r\n"
    "[Start]\r\nType=Macro\r\nGo=PlayAVI\r\nGoArg1=Clip\r\n"
    "\r\n"
    "[SecondClip]\r\nType=Macro\r\nOpen=OpenAVI\r\nOpenArg1=Clip\r\nOpenArg2=clip2.avi\r\n"
    "Go=PlayAVI\r\nGoArg1=Clip\r\n";

// The doubled backslash in the C++ text puts a backslash and an n into the scene file, so a value
// with a line break still occupies one line there. Only \r\n ends an entry.
const char* const kAboutScene =
    "[General]\r\nCaption=Об игре Brawlworks\r\nX=100\r\nY=100\r\nWidth=400\r\nHeight=300\r\n"
    "Picture=bg_about.bmp\r\nPictureUsage=0\r\n"
    "\r\n"
    "[Blurb]\r\nType=Static\r\nX=20\r\nY=16\r\nWidth=360\r\nHeight=44\r\nAlignment=1\r\n"
    "Text=Brawlworks — игра о битвах роботов.\\nСоберите робота и выведите его на арену.\r\n"
    "ToolTip=Роботы, арены и турнир ждут вас\r\n"
    "\r\n"
    "[Back]\r\nType=Button\r\nX=40\r\nY=240\r\nWidth=140\r\nHeight=40\r\nText=Назад\r\n"
    "DrawFocus=1\r\nOnClick=New\r\nOnClickArg1=root.ini\r\n"
    "\r\n"
    "[Full]\r\nType=Button\r\nX=220\r\nY=240\r\nWidth=140\r\nHeight=40\r\nText=Во весь экран\r\n"
    "DrawFocus=1\r\nOnClick=New\r\nOnClickArg1=fullscreen.ini\r\n";

// The scene says what it got: the whole screen, or a window when the display
// has no 640 x 480 mode or refuses it.
const char* const kFullScreenScene =
    "[General]\r\nCaption=Brawlworks — весь экран\r\nFullScreen=1\r\nWidth=640\r\nHeight=480\r\n"
    "Picture=bg_root.bmp\r\nPictureUsage=1\r\nMacro=Tell\r\n"
    "\r\n"
    "[Note]\r\nType=Static\r\nX=70\r\nY=190\r\nWidth=500\r\nHeight=52\r\nAlignment=1\r\n"
    "Text=\r\nFontHeight=20\r\n"
    "\r\n"
    "[Tell]\r\nType=Macro\r\nCheck=CheckFullScreen\r\nCheckArg1=InWindow\r\nCheckArg2=WholeScreen\r\n"
    "\r\n"
    "[WholeScreen]\r\nType=Macro\r\nSay=Text\r\nSayArg1=Note\r\nSayArg2=Сцена во весь экран: 640 x 480\r\n"
    "\r\n"
    "[InWindow]\r\nType=Macro\r\nSay=Text\r\nSayArg1=Note\r\n"
    "SayArg2=Экран не переключён: режим 640 x 480 недоступен.\\nСцена открыта в окне.\r\n"
    "\r\n"
    "[Back]\r\nType=Button\r\nX=250\r\nY=260\r\nWidth=140\r\nHeight=40\r\nText=Назад\r\n"
    "OnClick=New\r\nOnClickArg1=root.ini\r\n";

// Kept in code page 1251 like the scenes, but with plain \n line ends, and converted to UTF-8 when
// it is written.
const char* const kReadme =
    "Brawlworks — программа запуска\n"
    "\n"
    "Окно программы запуска описано файлами сцен (root.ini, media.ini, about.ini,\n"
    "fullscreen.ini). Контрольные числа сцен хранит check.ini: сцена, изменённая\n"
    "хотя бы в одном байте, открывается без элементов. После правки сцены\n"
    "запишите check.ini заново программой scene-check.\n"
    "\n"
    "Кнопка «Установить» запускает install.sh, который записывает папку игры\n"
    "в registry.ini; после этого кнопка «Играть» запускает игру.\n";

// Registers the game in this folder with the registry stand-in.
const char* const kInstallScript =
    "#!/bin/sh\n"
    "# Registers the game in this folder: writes its install key to the registry\n"
    "# stand-in (registry.ini beside the programs, or $VT_REGISTRY_FILE).\n"
    "set -eu\n"
    "dir=$(cd \"$(dirname \"$0\")\" && pwd)\n"
    "file=${VT_REGISTRY_FILE:-$dir/registry.ini}\n"
    "if [ -f \"$file\" ] && grep -qi '^\\[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Vantorel\\\\Brawlworks\\]' \"$file\"; then\n"
    "  exit 0\n"
    "fi\n"
    "quoted=$(printf '%s/' \"$dir\" | sed 's/[\\\\\"]/\\\\&/g')\n"
    "{\n"
    "  printf '\\n[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Vantorel\\\\Brawlworks]\\n'\n"
    "  printf '\"INSTALLTYPE\"=dword:00000001\\n'\n"
    "  printf '\"FULLINSTALLPATH\"=\"%s\"\\n' \"$quoted\"\n"
    "  printf '\"MINIMALINSTALLPATH\"=\"%s\"\\n' \"$quoted\"\n"
    "} >>\"$file\"\n"
    "[ \"${1:-}\" = \"--quiet\" ] || echo \"registered $dir in $file\"\n";

// A clip's pictures: frame i of n, 160 x 120.
Image ClipFrame(int i, int n, bool second) {
  Image img(160, 120);
  // t runs from 0 to (n - 1) / n and never reaches 1: with 45 pictures the last has t = 44/45.
  const double t = static_cast<double>(i) / n;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      if (second) {
        // Diagonal stripes scrolling past.
        const bool stripe = ((x + y + i * 4) / 12) % 2 == 0;
        // The stripes are 12 pixels wide and shift 4 per picture towards the upper left, so the
        // pattern repeats every 6 pictures.
        img.At(x, y) = stripe ? Rgb(30, 60, 110) : Rgb(20, 30, 60);
      } else {
        // The height contributes up to 0.7 and the time up to 0.3, so the whole sky warms as the
        // clip runs while t stays below 1.
        img.At(x, y) = Mix(Rgb(20, 20, 40), Rgb(140, 60, 30), (y / 120.0) * 0.7 + 0.3 * t);
      }
    }
  if (second) {
    // A robot crossing from left to right.
    const int rx = static_cast<int>(-30 + t * 190);
    FillRect(img, rx, 50, rx + 30, 80, Rgb(200, 200, 210));
    FillRect(img, rx + 6, 58, rx + 24, 64, Rgb(230, 40, 20));
    // The wheels are centred 4 pixels below the body with radius 6, so they tuck 2 pixels into it
    // and leave no gap.
    FillCircle(img, rx + 6, 84, 6, Rgb(40, 40, 40));
    FillCircle(img, rx + 24, 84, 6, Rgb(40, 40, 40));
  } else {
    // A turning cog and a bouncing ball.
    Image cog(160, 120, 0);
    // One full turn over the clip, so a repeat of the clip continues the rotation without a jump.
    const double turn = t * 2 * M_PI;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        const double dx = x + 0.5 - 60, dy = y + 0.5 - 60;
        // Adding the turn to the pixel's angle moves the teeth the other way, anticlockwise on the
        // screen because y grows downwards.
        const double d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) + turn;
        const double edge = 34 * (std::fmod(a + 10 * M_PI, M_PI / 4) < M_PI / 8 ? 1.0 : 0.8);
        // Pixels nearer than 10 are skipped, so the sky shows through the hole. Cog would fill it
        // with one flat colour, which could not follow the changing gradient.
        if (d <= edge && d >= 10) img.At(x, y) = Rgb(200, 160, 60);
      }
    // Three arcs over the clip between y = 100 and y = 30; at picture 15 the sine is back at zero
    // and the ball is at the bottom. The absolute value makes it bounce there instead of sinking
    // lower.
    const double by = 100 - 70 * std::fabs(std::sin(t * 3 * M_PI));
    FillCircle(img, 125, by, 9, Rgb(60, 200, 90));
  }
  return img;
}

// A clip of 3 seconds at 15 pictures a second; the first has a rising tone.
std::string MakeClip(const std::string& outDir, bool second) {
  namespace video = platform::video;
  // The video writer needs a path while the generator's WriteFile takes bytes, so the clip passes
  // through a temporary file in the output folder. Each clip has its own name for it.
  const std::string tmp = outDir + (second ? "/.clip2.avi.tmp" : "/.clip.avi.tmp");
  // rate should stay a multiple of fps: 22050 / 15 = 1470 samples a picture, and 45 x 1470 = 66150
  // samples are exactly 3 seconds. With a remainder the division would drop samples and the sound
  // would end before the pictures.
  const int fps = 15, frames = 45, rate = 22050;
  // The second clip passes a default audio format and never calls AddAudio.
  const video::AudioFormat audio = second ? video::AudioFormat{} : video::AudioFormat{1, rate};
  std::string error;
  auto writer = video::VideoWriter::Create(tmp, 160, 120, fps, audio, &error);
  if (!writer) throw std::runtime_error("clip: " + error);
  for (int i = 0; i < frames; ++i) {
    // Each picture is followed by its own fifteenth of a second of sound, so the two streams
    // advance together.
    if (!writer->AddFrame(ClipFrame(i, frames, second))) throw std::runtime_error("clip: a picture was refused");
    if (!second) {
      std::vector<int16_t> tone(rate / fps);
      for (size_t k = 0; k < tone.size(); ++k) {
        // Time is counted from the start of the clip, not of the block. The wave therefore runs on
        // smoothly from one block to the next; restarting at zero would click 15 times a second.
        const double time = (i * tone.size() + k) / static_cast<double>(rate);
        const double freq = 220 + 220 * time / 3.0;
        // The last factor is 1 until 2.75 seconds and then falls to zero: at 2.875 it is 0.125 x 4
        // = 0.5. This fades the tone out instead of cutting it off. The peak of 6000 fits well
        // within 16 bits.
        tone[k] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * freq * time) * std::min(1.0, (3.0 - time) * 4));
      }
      if (!writer->AddAudio(tone.data(), tone.size())) throw std::runtime_error("clip: the sound was refused");
    }
  }
  // Finish has to succeed before the file is read back. The writer is then released, ahead of the
  // reading and the removal.
  if (!writer->Finish(&error)) throw std::runtime_error("clip: " + error);
  writer.reset();
  std::ifstream in(tmp, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(tmp);
  return bytes.str();
}

}  // namespace

// The file names used here are the ones the scene texts mention, so a rename has to be made in
// both places. A failed clip or palette throws and ends the run at that point.
DATAGEN_GENERATOR(LauncherScenes) {
  ctx.WriteFile("clip.avi", MakeClip(ctx.OutDir(), false));
  ctx.WriteFile("clip2.avi", MakeClip(ctx.OutDir(), true));
  ctx.WriteFile("bg_root.bmp", launcher::EncodeBmp24(RootBackground()));
  std::string media;
  // The encoder reports failure by its result and delivers the bytes through media, so the result
  // is checked before anything is written.
  if (!launcher::EncodeBmp8(MediaBackground(), media)) throw std::runtime_error("bg_media.bmp has too many colours");
  ctx.WriteFile("bg_media.bmp", media);
  ctx.WriteFile("bg_about.bmp", launcher::EncodeBmp24(AboutBackground()));
  ctx.WriteFile("logo.bmp", launcher::EncodeBmp24(Logo(false)));
  ctx.WriteFile("logo_hover.bmp", launcher::EncodeBmp24(Logo(true)));
  ctx.WriteFile("info.ico", launcher::EncodeIco(InfoIcon()));

  // The lambdas below capture this by reference. That holds because ButtonPicture calls them at
  // once and does not keep them.
  const uint32_t white = Rgb(250, 250, 250);
  // The corners average to (24, 24), so the triangle's centre of gravity lies on the disc's
  // centre, although its box sits to the right.
  ctx.WriteFile("btn_play.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(40, 150, 60), [&](Image& i) {
                  Triangle(i, 18, 12, 18, 36, 36, 24, white);
                })));
  ctx.WriteFile("btn_install.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(40, 90, 170), [&](Image& i) {
                  FillRect(i, 21, 10, 27, 26, white);
                  // The arrow's head begins at row 24 while the shaft runs to row 25, so they
                  // overlap and no gap shows. The tip ends at 34, just above the tray at 35.
                  Triangle(i, 14, 24, 34, 24, 24, 34, white);
                  FillRect(i, 13, 35, 35, 38, white);
                })));
  ctx.WriteFile("btn_media.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(150, 60, 150), [&](Image& i) {
                  FillRect(i, 12, 15, 36, 33, white);
                  // Inset by 3 pixels on each side, which leaves the white rectangle as a frame
                  // for the small play symbol.
                  FillRect(i, 15, 18, 33, 30, Rgb(60, 30, 60));
                  Triangle(i, 21, 20, 21, 28, 28, 24, white);
                })));
  ctx.WriteFile("btn_about.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(200, 140, 30), [&](Image& i) {
                  FillRect(i, 21, 20, 27, 36, white);
                  FillCircle(i, 24, 14, 3.5, white);
                })));
  ctx.WriteFile("btn_exit.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(180, 40, 40), [&](Image& i) {
                  for (int t = 14; t <= 34; ++t)
                    for (int k = -2; k <= 2; ++k) {
                      // These writes go through At without the clipping of FillRect, so the ranges
                      // must stay in the picture: x covers 12..36 and y 14..34. The second stroke
                      // mirrors the first about row 24, and they cross at (24, 24).
                      i.At(t + k, t) = white;
                      i.At(t + k, 48 - t) = white;
                    }
                })));
  ctx.WriteFile("btn_back.bmp", launcher::EncodeBmp24(ButtonPicture(Rgb(90, 100, 110), [&](Image& i) {
                  Triangle(i, 12, 24, 26, 12, 26, 36, white);
                  // The shaft starts 2 columns inside the head, so the two join. Together they
                  // span x 12 to 36, centred on the disc.
                  FillRect(i, 24, 20, 36, 28, white);
                })));

  // This list feeds both the scene files and the check file. A new scene belongs here, so that it
  // gets its check number too.
  const std::vector<std::pair<std::string, std::string>> scenes = {
      {"root.ini", kRootScene}, {"media.ini", kMediaScene}, {"about.ini", kAboutScene}, {"fullscreen.ini", kFullScreenScene}};
  for (const auto& [name, bytes] : scenes) ctx.WriteFile(name, bytes);
  // Computed from the same strings that were just written. Converting or editing a scene between
  // the two steps would make its number disagree, and the readme says such a scene opens without
  // its controls.
  ctx.WriteFile(launcher::kCheckFileName, launcher::MakeCheckFile(scenes));

  // The readme alone is converted; the scenes keep their 1251 bytes, on which the check file is
  // based.
  ctx.WriteFile("readme.txt", platform::Cp1251ToUtf8(kReadme));
  ctx.WriteFile("install.sh", kInstallScript);
  namespace fs = std::filesystem;
  // Must follow the writing of install.sh, because the file has to exist. The add option keeps the
  // read and write bits and only adds execution for all three classes, which the start scene's
  // DoInstall macro needs to run the script as a program.
  fs::permissions(fs::path(ctx.OutDir()) / "install.sh",
                  fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
}
