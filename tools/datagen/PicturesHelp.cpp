// The help pages of every screen and the credits. A help page (568 x 432 at
// (36, 24)) is a panel with a heading, the page's text and, beside it, a
// small picture of the screen put together from its generated pictures,
// with the part the page explains framed; its corner at the bottom right is
// left for the screen's Previous (475, 349), Next (505, 349) and Close
// (475, 380) buttons.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

// A screen as the player sees it: generated pictures at their places.
struct Layer {
  // Path relative to the program directory, resolved in Compose. A picture that can't be found or
  // decoded there makes Compose throw, so renaming a generated file means changing it here too.
  const char* picture;
  // Top left corner in the 640 x 480 screen, not relative to the panel it belongs to. A control on
  // a panel is therefore the panel's corner plus its field's offset, and moving a panel means
  // moving its controls as well.
  int x, y;
};
using Screen = std::vector<Layer>;

// Goes first in the lists that use it: Compose paints in list order, and a backdrop later in the
// list would cover what was drawn before it.
const char* const kArena = "Graphics/Main Menu/UI_MainBackground.bmp";
// They stand at y 430, below the panels of the screens that use them; the tallest, the arena
// panel, ends at 65 + 352 = 417.
const Layer kNavButtons[] = {{"Graphics/Common/UI_NavHelp_N.bmp", 303, 430},
                             {"Graphics/Common/UI_NavBack_N.bmp", 414, 430},
                             {"Graphics/Common/UI_NavNext_N.bmp", 502, 430}};

// Takes the list by value, so the caller's braces become a vector that can be extended and handed
// back. The buttons go to the end and are thus painted over the backdrop and the panel.
Screen WithNav(Screen s) {
  s.insert(s.end(), std::begin(kNavButtons), std::end(kNavButtons));
  return s;
}

// The list is built on the first call and lives until the program ends, which lets a Page keep its
// address. The preview lands in the panel's bezel: panel (156, 70) plus field (56, 77) gives (212,
// 147). The arrows follow the same way, 156 + 205 = 361 and 70 + 225 = 295.
const Screen& SelectGameScreen() {
  static const Screen s = WithNav({{kArena, 0, 0},
                                   {"Graphics/Select Game/UI_SelectGame.bmp", 156, 70},
                                   {"Graphics/Select Game/UI_PracticePreview.bmp", 212, 147},
                                   {"Graphics/Common/UI_ArrowLBig_N.bmp", 361, 295},
                                   {"Graphics/Common/UI_ArrowRBig_N.bmp", 396, 295}});
  return s;
}
// The two panels lay out their name fields 2 pixels apart (51 and 53), so the arrows can't simply
// be shifted by the distance between the panels: the right arrow is 209 from the left panel's edge
// but 211 from the right one's.
const Screen& SelectBotsScreen() {
  static const Screen s = WithNav({{kArena, 0, 0},
                                   {"Graphics/Select Bots/UI_SelectRobot.bmp", 35, 71},
                                   {"Graphics/Select Bots/UI_SelectOpponent.bmp", 337, 71},
                                   {"Graphics/Common/UI_ArrowLSmall_N.bmp", 54, 261},
                                   {"Graphics/Common/UI_ArrowRSmall_N.bmp", 244, 261},
                                   {"Graphics/Common/UI_ArrowLSmall_N.bmp", 357, 261},
                                   {"Graphics/Common/UI_ArrowRSmall_N.bmp", 548, 261}});
  return s;
}
// Offsets are those of the arena panel, placed at (120, 65): the preview's (43, 40) gives (163,
// 105), the hazards box's (46, 308) gives (166, 373). The arena's own preview must come after the
// panel, whose dark fill covers that field. One radio is shown selected and the other not, as the
// two are alternatives.
const Screen& ArenaScreen() {
  static const Screen s = WithNav({{kArena, 0, 0},
                                   {"Graphics/Select Arena/UI_SelectArena.bmp", 120, 65},
                                   {"Models/Arenas/th1L1/th1L1.bmp", 163, 105},
                                   {"Graphics/Common/UI_ArrowLSmall_N.bmp", 160, 227},
                                   {"Graphics/Common/UI_ArrowRSmall_N.bmp", 352, 227},
                                   {"Graphics/Common/UI_ArrowLSmall_N.bmp", 385, 118},
                                   {"Graphics/Common/UI_ArrowRSmall_N.bmp", 483, 118},
                                   {"Graphics/Common/UI_RadioButton_Select.bmp", 386, 171},
                                   {"Graphics/Common/UI_RadioButton_Deselect.bmp", 386, 188},
                                   {"Graphics/Common/UI_Checkbox_Select.bmp", 166, 373}});
  return s;
}
// Panel (160, 68) plus minus (180, 136) gives (340, 204); plus at (290, 136) gives (450, 204).
const Screen& WagerScreen() {
  static const Screen s = WithNav({{kArena, 0, 0},
                                   {"Graphics/Challenge/UI_Wager.bmp", 160, 68},
                                   {"Graphics/Challenge/UI_Minus_N.bmp", 340, 204},
                                   {"Graphics/Challenge/UI_Plus_N.bmp", 450, 204}});
  return s;
}
// This screen has a background and bottom buttons of its own, so it neither starts with the arena
// nor goes through WithNav.
const Screen& BotManagerScreen() {
  static const Screen s = {{"Graphics/Bot Manager/UI_BotManager_background.bmp", 0, 0},
                           {"Graphics/Bot Manager/UI_BotManager_Left.bmp", 0, 70},
                           {"Graphics/Bot Manager/UI_BotManager_Right.bmp", 330, 72},
                           {"Graphics/Bot Manager/UI_BM_HelpBar.bmp", 400, 415},
                           {"Graphics/Bot Manager/UI_BM_Helpbutton_N.bmp", 445, 427},
                           {"Graphics/Bot Manager/UI_BM_Mainbutton_N.bmp", 530, 427},
                           {"Graphics/Bot Manager/UI_EditBot_N.bmp", 538, 360},
                           {"Graphics/Player/UI_NewButton_N.bmp", 80, 355},
                           {"Graphics/Player/UI_DeleteButton_N.bmp", 147, 355},
                           {"Graphics/Bot Manager/UI_ResetButton_N.bmp", 260, 355}};
  return s;
}
// Like the bot manager, without arena or navigation buttons. It shows the catalogue open at the
// chassis: that tab uses its _C picture while the other four use _N, and the heading and the three
// rows, 64 pixels apart, are chassis too. Changing the section shown means changing all of these
// together.
const Screen& BotLabScreen() {
  static const Screen s = {{"Graphics/BotLab/UI_BotLab.bmp", 0, 0},
                           {"Graphics/BotLab/UI_BL_Chassis_C.bmp", 376, 18},
                           {"Graphics/BotLab/UI_BL_Armor_N.bmp", 421, 18},
                           {"Graphics/BotLab/UI_BL_Mobility_N.bmp", 469, 18},
                           {"Graphics/BotLab/UI_BL_Weapons_N.bmp", 516, 18},
                           {"Graphics/BotLab/UI_BL_Accessories_N.bmp", 564, 18},
                           {"Graphics/BotLab/UI_BL_Heading_Chassis.bmp", 376, 77},
                           {"Graphics/BotLab/UI_BL_Att_Box1.bmp", 373, 99},
                           {"Graphics/BotLab/UI_BL_Att_Box2.bmp", 373, 163},
                           {"Graphics/BotLab/UI_BL_Att_Circular.bmp", 373, 227},
                           {"Graphics/BotLab/UI_BL_Controls_N.bmp", 557, 309},
                           {"Graphics/BotLab/UI_BL_Save_N.bmp", 557, 354},
                           {"Graphics/BotLab/UI_BL_Revert_N.bmp", 557, 381},
                           {"Graphics/BotLab/UI_BL_Help_N.bmp", 557, 418},
                           {"Graphics/BotLab/UI_BL_Finished_N.bmp", 557, 445},
                           {"Graphics/BotLab/UI_BL_InfoButton_N.bmp", 316, 361},
                           {"Graphics/BotLab/UI_BL_Repair_N.bmp", 316, 387},
                           {"Graphics/BotLab/UI_BL_Sell_N.bmp", 316, 413},
                           {"Graphics/Common/UI_ArrowLSmall_N.bmp", 374, 309},
                           {"Graphics/Common/UI_ArrowRSmall_N.bmp", 503, 309}};
  return s;
}
// No buttons beyond the navigation ones are laid on this panel, so its picture alone makes up the
// screen's middle.
const Screen& HostScreen() {
  static const Screen s = WithNav({{kArena, 0, 0}, {"Graphics/Multiplayer/UI_MultiplayerHost.bmp", 45, 69}});
  return s;
}
// Panel (35, 68) plus Connect (418, 117) gives (453, 185), and plus the LAN radio (18, 36) gives
// (53, 104). The selected radio is the LAN one.
const Screen& JoinScreen() {
  static const Screen s = WithNav({{kArena, 0, 0},
                                   {"Graphics/Multiplayer/UI_MultiplayerJoin.bmp", 35, 68},
                                   {"Graphics/Multiplayer/UI_Connect_N.bmp", 453, 185},
                                   {"Graphics/Multiplayer/UI_Refresh_N.bmp", 535, 185},
                                   {"Graphics/Common/UI_RadioButton_Select.bmp", 53, 104},
                                   {"Graphics/Common/UI_RadioButton_Deselect.bmp", 53, 120}});
  return s;
}

// One help picture: HelpPage draws it from these fields alone, and the generator writes it under
// the name in file. The order of the fields matters, since Pages fills them by position.
struct Page {
  const char* file;
  const char* heading;
  const char* text;       // paragraphs split at '\n'
  // Not owned. It points at the static list inside one of the screen functions, so it stays valid;
  // the address of a temporary Screen would not.
  const Screen* screen;   // shown beside the text, or null
  // In the 640 x 480 coordinates of the screen, not of the page: the frame is drawn before the
  // screen is shrunk. At the miniature's scale of 0.30625, a frame starting at x 364 shows about
  // 111 pixels in from the miniature's left edge.
  Rect framed;            // the part of the screen the page explains (empty: none)
  // Kept by hand: adding a page to a series means raising count in all its entries. A count of 1
  // prints no page number.
  int number, count;      // the page's place among its screen's pages
};

// Built on the first call, which also builds the screen lists whose addresses it takes, so no
// initialisation order between globals is involved. Entries with the same screen share one list.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"UI_Help_main.bmp", "ГЛАВНОЕ МЕНЮ",
       "«В бой» — выбор режима игры и начало боя. Сначала нужно построить робота в Лаборатории.\n"
       "«Лаборатория» — гараж твоих роботов: здесь их создают, собирают и чинят.\n"
       "«Сменить игрока» или щелчок по имени — выбрать, создать или удалить игрока. Деньги и роботы у каждого "
       "игрока свои.\n"
       "«Настройки» — графика и звук. «Авторы» — кто сделал игру. «Выход» сохраняет игрока и закрывает игру.",
       nullptr, {}, 1, 1},
      {"UI_Help_SelectGame.bmp", "ВЫБОР РЕЖИМА",
       "Тренировка — бой с одним из шести учебных роботов, без денег и без риска.\n"
       "Турнир — семь соперников по очереди, у каждого своя арена. Победа поднимает на ступень выше и приносит "
       "приз; победив седьмого, станешь чемпионом.\n"
       "Вызов — сам выбираешь соперника и арену и ставишь деньги на свою победу.\n"
       "Сетевая игра — бой с другими игроками в локальной сети или через интернет.\n"
       "Стрелки меняют режим, «Далее» ведёт к выбору робота.",
       &SelectGameScreen(), {}, 1, 1},
      {"UI_Help_Selectrobots.bmp", "ВЫБОР РОБОТА",
       "Слева — твой робот. Стрелки у имени переключают твоих роботов; уничтоженные в бою пропускаются. Ниже — "
       "его состояние.\n"
       "Справа в тренировке и вызове — соперник, его тоже выбирают стрелками. В турнире справа — ступень "
       "турнира: соперник, арена и приз; «В бой!» сразу начинает бой.\n"
       "В сетевой игре выбери, присоединиться к игре или создать свою, и сеть: ЛВС или TCP/IP.\n"
       "Робот без корпуса в бой не выйдет: сначала собери его в Лаборатории.",
       &SelectBotsScreen(), {}, 1, 1},
      {"UI_Help_SelectArena.bmp", "ВЫБОР АРЕНЫ",
       "Стрелки у названия листают арены; под картинкой — описание арены.\n"
       "Время боя — от 1 до 20 минут или «Нет», бой без ограничения. Когда время выходит, побеждает тот, кто "
       "нанёс больше урона.\n"
       "Тип боя: «До победы» — пока один из роботов не будет разбит; «Захват флага» — для роботов с флагом.\n"
       "Флажок «Ловушки на арене» включает огонь, пилы, шипы, гарпуны и молоты арены.",
       &ArenaScreen(), {}, 1, 1},
      {"UI_Help_Wager.bmp", "СТАВКА",
       "Кнопки «+» и «-» меняют ставку: по $100 до $1,000, дальше по $500. Больше, чем у тебя есть, и больше "
       "$10,000 поставить нельзя.\n"
       "Победишь — ставка прибавится к твоим деньгам. Проиграешь — ставка пропадёт.\n"
       "«В бой!» начинает бой. Уничтоженный робот на бой не выйдет: почини его в Лаборатории.",
       &WagerScreen(), {}, 1, 1},
      {"UI_Help_BotManager.bmp", "МОИ РОБОТЫ",
       "В списке слева — все твои роботы. Щёлкни по имени, чтобы выбрать робота: справа появятся он сам и его "
       "характеристики.\n"
       "«Новый» создаёт робота, «Удалить» разбирает выбранного.\n"
       "«В лабораторию» — собрать или починить выбранного робота. Робота, уничтоженного в бою, туда не взять.\n"
       "«Сбросить» стирает всех роботов: игра начнётся сначала с начальной суммой денег.",
       &BotManagerScreen(), {}, 1, 1},
      {"UI_Help_BotLab1.bmp", "ЛАБОРАТОРИЯ: ОБЗОР",
       "Слева — твой робот. Тяни мышью по роботу, чтобы повернуть его.\n"
       "Справа — каталог деталей по разделам: корпуса, броня, ходовая часть, оружие и разное.\n"
       "Внизу — имя робота, установленные детали, окраска и характеристики: энергия, воздух, скорость и вес.\n"
       "Вверху — твои деньги и сколько потрачено с последнего сохранения.",
       &BotLabScreen(), {}, 1, 5},
      {"UI_Help_BotLab2.bmp", "ЛАБОРАТОРИЯ: ПОКУПКА",
       "Чтобы купить деталь, схвати её в каталоге и перетащи на робота. Точки крепления подсветятся: зелёные "
       "свободны, красные заняты. Отпусти деталь над зелёной точкой.\n"
       "Начни с корпуса: всё остальное крепится к нему. Колёса и гусеницы встают сразу на все подходящие точки.\n"
       "Значок «i» в строке каталога показывает описание детали.",
       &BotLabScreen(), Rect{364, 4, 274, 300}, 2, 5},
      {"UI_Help_BotLab3.bmp", "ЛАБОРАТОРИЯ: ПРАВИЛА",
       "Вес робота не может быть больше 750: следи за шкалой веса внизу справа.\n"
       "Батарей можно поставить не больше двух.\n"
       "Новая броня заменяет прежнюю и утяжеляет корпус.\n"
       "Денег должно хватить на покупку; продажа старой детали засчитывается сразу.",
       &BotLabScreen(), Rect{364, 304, 188, 172}, 3, 5},
      {"UI_Help_BotLab4.bmp", "ЛАБОРАТОРИЯ: РЕМОНТ И ПРОДАЖА",
       "Выбери деталь в списке установленных.\n"
       "«Инфо» — описание, «Ремонт» — починить (дешевле новой), «Продать» — вернуть деньги: полную цену, пока "
       "робот не сохранён, и три четверти потом. Продажа корпуса продаёт всего робота.\n"
       "У деталей, которые можно повернуть, появляется диск: щёлкни по нему, чтобы задать угол крепления.",
       &BotLabScreen(), Rect{6, 312, 370, 164}, 4, 5},
      {"UI_Help_BotLab5.bmp", "ЛАБОРАТОРИЯ: УПРАВЛЕНИЕ",
       "«Клавиши» — назначить клавиши оружию и ходу робота: выбери действие и нажми клавишу.\n"
       "Стрелки у образца цвета меняют окраску; имя робота вводится в поле внизу.\n"
       "«Сохранить» записывает робота, «Вернуть» отменяет изменения с последнего сохранения, «Готово» — выход в "
       "гараж.",
       &BotLabScreen(), Rect{552, 304, 88, 174}, 5, 5},
      {"UI_Help_MPHost.bmp", "СОЗДАНИЕ СЕТЕВОЙ ИГРЫ",
       "Твоя игра ждёт соперников. Слева — твой адрес, арена, время и тип боя; для игры через интернет сообщи "
       "адрес друзьям.\n"
       "Подключившиеся игроки появляются в списке. Сообщение пишется в строке чата и отправляется клавишей "
       "Enter.\n"
       "«В бой!» доступна, когда подключится хотя бы один соперник. «Назад» закрывает игру.",
       &HostScreen(), {}, 1, 1},
      {"UI_Help_MPJoin1.bmp", "ПОДКЛЮЧЕНИЕ: ПОИСК ИГРЫ",
       "Выбери сеть. ЛВС — игры в локальной сети находятся сами. TCP/IP — введи адрес сервера в поле «Адрес "
       "сервера».\n"
       "Список игр обновляется каждую секунду; «Обновить» начинает поиск заново.",
       &JoinScreen(), Rect{35, 68, 160, 120}, 1, 2},
      {"UI_Help_MPJoin2.bmp", "ПОДКЛЮЧЕНИЕ: ВХОД В ИГРУ",
       "Выбери игру в списке и нажми «Подключить».\n"
       "Нужна та же арена, что у создателя игры, а для захвата флага — флаг на роботе.\n"
       "После подключения можно писать в чат; бой начнёт создатель игры.",
       &JoinScreen(), Rect{180, 116, 420, 86}, 2, 2},
  };
  return pages;
}

// The screen put together from its pictures (keyed pixels left out).
Canvas Compose(const std::string& programDir, const Screen& screen) {
  // Starts black, so a spot that no layer covers, or where the layers have only key pixels, stays
  // black.
  Canvas c(640, 480, 0);
  // Painted back to front: a later layer replaces what earlier ones left at the same place.
  for (const Layer& layer : screen) {
    const std::string path = platform::ResolveDataPath(programDir, layer.picture);
    bmp::DecodedBitmap decoded;
    // The path is tested first so that an empty one is never read. Either failure throws with the
    // picture's name, instead of producing a help page with a hole in it.
    if (path.empty() || !bmp::Decode(ReadFileBytes(path), decoded)) {
      throw std::runtime_error(std::string("a help page needs ") + layer.picture);
    }
    const bmp::RgbImage& img = decoded.image;
    // Key pixels are skipped rather than copied, so the layers below show around a button's or
    // panel's outline.
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y) != kKey) c.Set(layer.x + x, layer.y + y, img.At(x, y));
  }
  return c;
}

// A picture fitted into the box at its top, averaged down so its shapes
// stay.
void Miniature(Canvas& c, const Rect& box, const Canvas& picture) {
  // The smaller of the two ratios keeps the proportions and fits both ways. For a 640 x 480 screen
  // in the 196 x 268 box, 196 / 640 = 0.30625 beats 268 / 480 = 0.558, which gives a picture of
  // 196 x 147.
  const float scale = std::min(static_cast<float>(box.w) / picture.Width(), static_cast<float>(box.h) / picture.Height());
  // The product is cut to whole pixels, so a very flat or narrow picture could come to 0; the
  // floor of 1 keeps a row and a column to draw.
  const int w = std::max(1, static_cast<int>(picture.Width() * scale));
  const int h = std::max(1, static_cast<int>(picture.Height() * scale));
  // Centred across the box but set against its top; spare height is left empty below.
  const int x0 = box.x + (box.w - w) / 2, y0 = box.y;
  // Two pixels larger on every side, and drawn first so that the picture's pixels go on top of it.
  Well(c, Rect{x0 - 2, y0 - 2, w + 4, h + 4});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0;
      int n = 0;
      // The source columns averaged into column x, sx1 excluded. At scale 0.30625, x = 0 takes
      // columns 0 to 2 and x = 3 takes 9 to 12. One block's end is the next one's start, so no
      // column is skipped. When enlarging, both ends can fall on the same column; the sx0 + 1 then
      // still takes one.
      const int sx0 = static_cast<int>(x / scale), sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / scale));
      const int sy0 = static_cast<int>(y / scale), sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / scale));
      // The upper limits keep rounding at the last row or column from reading past the picture.
      // The start stays inside it, as x < w and y < h, so at least one pixel is counted and the
      // division by n below holds.
      for (int sy = sy0; sy < std::min(sy1, picture.Height()); ++sy) {
        for (int sx = sx0; sx < std::min(sx1, picture.Width()); ++sx) {
          const uint32_t p = picture.At(sx, sy);
          // The channels are summed apart, because averaging the packed 0xRRGGBB value would let
          // one channel carry into the next.
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
          ++n;
        }
      }
      // Each mean is cut to a whole number of at most 255, so the shifted channels don't overlap
      // when joined.
      c.Set(x0 + x, y0 + y,
            static_cast<uint32_t>(r / n) << 16 | static_cast<uint32_t>(g / n) << 8 | static_cast<uint32_t>(b / n));
    }
  }
}

// Lays the text out first, paragraph by paragraph, then puts the shrunken screen to its right if
// the page has one. Nothing is drawn in the bottom right corner beyond the panel itself, as the
// screen places its buttons there.
Canvas HelpPage(const std::string& programDir, const Page& p) {
  Canvas c(568, 432);
  Panel(c, Rect{0, 0, 568, 432}, 12);
  Heading(c, Rect{28, 14, 512, 34}, p.heading, 18);
  // With a screen the text stops at x 330, 14 pixels short of the miniature at 344; without one it
  // runs to 540, where the miniature would end.
  const int textRight = p.screen ? 330 : 540;
  // Ends at y 62 + 330 = 392, just above the stripes at 400.
  Rect box{28, 62, textRight - 28, 330};
  const Font body{12, true};
  int y = box.y;
  const std::string text = p.text;
  size_t start = 0;
  // Without a further '\n', find returns npos and min turns it into the text's length; start then
  // becomes length + 1 and ends the loop. For "ab\ncd" the pieces are [0, 2) and [3, 5), then
  // start is 6. Because of the <=, a trailing '\n' would add an empty paragraph with its own mark.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // Each paragraph gets an accent mark in the margin.
    c.Fill(Rect{box.x - 10, y + 3, 4, 4}, kAccent);
    // The value returned by Paragraph, plus a gap of 8, is where the next paragraph starts. The
    // height passed shrinks accordingly, as the bottom of the box stays fixed.
    y = Paragraph(c, Rect{box.x, y, box.w, box.Bottom() - y}, text.substr(start, end - start), body, kInk, kShadow) + 8;
    start = end + 1;
  }
  if (p.screen) {
    // Composed afresh for each page, not shared, because the frame is drawn right into it and
    // would otherwise show up on the other pages of the same screen.
    Canvas screen = Compose(programDir, *p.screen);
    // Pages with an empty {} have a width of 0 and get no frame. The others get four outlines,
    // each one pixel further in, which at 0.30625 come to a line a little over one pixel wide.
    if (p.framed.w > 0) {
      // Framed thick enough to show once the screen is small.
      for (int k = 0; k < 4; ++k) screen.Outline(p.framed.Inset(k), kAccent);
    }
    // The box ends at y 64 + 268 = 332, above the Previous and Next buttons at 349.
    Miniature(c, Rect{344, 64, 196, 268}, screen);
  }
  // Right-aligned to x 460, which leaves 15 pixels before the Previous button at 475.
  if (p.count > 1) {
    const std::string page = "Страница " + std::to_string(p.number) + " из " + std::to_string(p.count);
    Caption(c, Rect{300, 356, 160, 16}, page, Align::Right, 11);
  }
  // Stops at x 448 to stay clear of the Close button's column.
  HazardStripes(c, Rect{28, 400, 420, 8}, 12);
  return c;
}

// The credits (488 x 400 at (76, 80)); Close at (345, 298).
Canvas Credits() {
  Canvas c(488, 400);
  Panel(c, Rect{0, 0, 488, 400}, 14);
  Label(c, Rect{0, 18, 488, 40}, "BRAWLWORKS", Font{34, true}, kAccent, Align::Centre, 0x000000);
  Label(c, Rect{0, 58, 488, 20}, "бои роботов", Font{14, true}, kCaption, Align::Centre, kShadow);
  HazardStripes(c, Rect{40, 86, 408, 6}, 12);
  struct Line {
    const char* caption;
    const char* text;
  };
  // Four entries are what the space allows: they start at y 108, 152, 196 and 240, and the last
  // text box ends at 276. A fifth would start at 284 and run into the closing paragraph at 292.
  const Line lines[] = {
      {"Разработка", "The Brawlworks team"},
      {"Модели, картинки, звук и музыка", "созданы генератором данных проекта"},
      {"Шрифт", "Liberation Sans"},
      {"Свободные библиотеки", "SDL2, OpenAL Soft, ENet, FFmpeg, FreeType, fontconfig"},
  };
  int y = 108;
  for (const Line& l : lines) {
    Caption(c, Rect{40, y, 408, 16}, l.caption, Align::Left, 12);
    // The width given to Fit is the label's own, so the two have to be changed together.
    Label(c, Rect{56, y + 18, 392, 18}, l.text, Fit(l.text, Font{14, true}, 392), kInk, Align::Left, kShadow);
    y += 44;
  }
  // Ends at x 330, leaving the Close button at 345 free.
  Paragraph(c, Rect{40, 292, 290, 60}, "Спасибо, что играешь! Собери робота и победи в турнире.", Font{12, true},
            kCaption, kShadow);
  return c;
}

}  // namespace

// The requirements come first because HelpPage reads the other generators' pictures back from the
// output directory; a missing one would make Compose throw. The credits read no pictures and don't
// depend on them.
DATAGEN_GENERATOR(HelpPictures) {
  // The pages show the screens put together from their pictures.
  Require(ctx, "Graphics/Common/UI_NavHelp_N.bmp", "InterfaceButtons");
  // One file stands for the whole set, as SelectBotsScreen, ArenaScreen and others use more
  // pictures of the same generator. That generator in turn requires "Arenas", where the arena
  // preview in ArenaScreen comes from.
  Require(ctx, "Graphics/Select Game/UI_SelectGame.bmp", "FrontEndPictures");
  Require(ctx, "Graphics/BotLab/UI_BotLab.bmp", "BotLabPictures");
  Require(ctx, "Graphics/Bot Manager/UI_BotManager_Left.bmp", "BotManagerPictures");
  for (const Page& p : Pages()) WriteBmp(ctx, std::string("Graphics/Help/") + p.file, HelpPage(ctx.OutDir(), p));
  WriteBmp(ctx, "Graphics/Credits/UI_Credits.bmp", Credits());
  WriteButtonSet(ctx, "Graphics/Credits/UI_Close_N.bmp", 80, 28, "Закрыть");
}
