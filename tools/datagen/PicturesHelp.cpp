// The help pages of every screen and the credits. A help page (568 x 432 at
// (36, 24)) is a panel with a heading, the page's text and, beside it, a
// small copy of the screen's own picture; its corner at the bottom right is
// left for the screen's Previous (475, 349), Next (505, 349) and Close
// (475, 380) buttons.
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/BitmapReader.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/PictureKit.h"

namespace {

using namespace pic;

struct Page {
  const char* file;
  const char* heading;
  const char* text;     // paragraphs split at '\n'
  const char* picture;  // a generated picture shown beside the text, or null
  int number, count;    // the page's place among its screen's pages
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"UI_Help_main.bmp", "ГЛАВНОЕ МЕНЮ",
       "«В бой» — выбор режима игры и начало боя. Сначала нужно построить робота в Лаборатории.\n"
       "«Лаборатория» — гараж твоих роботов: здесь их создают, собирают и чинят.\n"
       "«Сменить игрока» или щелчок по имени — выбрать, создать или удалить игрока. Деньги и роботы у каждого "
       "игрока свои.\n"
       "«Настройки» — графика и звук. «Авторы» — кто сделал игру. «Выход» сохраняет игрока и закрывает игру.",
       nullptr, 1, 1},
      {"UI_Help_SelectGame.bmp", "ВЫБОР РЕЖИМА",
       "Тренировка — бой с одним из шести учебных роботов, без денег и без риска.\n"
       "Турнир — семь соперников по очереди, у каждого своя арена. Победа поднимает на ступень выше и приносит "
       "приз; победив седьмого, станешь чемпионом.\n"
       "Вызов — сам выбираешь соперника и арену и ставишь деньги на свою победу.\n"
       "Сетевая игра — бой с другими игроками в локальной сети или через интернет.\n"
       "Стрелки меняют режим, «Далее» ведёт к выбору робота.",
       "Graphics/Select Game/UI_SelectGame.bmp", 1, 1},
      {"UI_Help_Selectrobots.bmp", "ВЫБОР РОБОТА",
       "Слева — твой робот. Стрелки у имени переключают твоих роботов; уничтоженные в бою пропускаются. Ниже — "
       "его состояние.\n"
       "Справа в тренировке и вызове — соперник, его тоже выбирают стрелками. В турнире справа — ступень "
       "турнира: соперник, арена и приз; «В бой!» сразу начинает бой.\n"
       "В сетевой игре выбери, присоединиться к игре или создать свою, и сеть: ЛВС или TCP/IP.\n"
       "Робот без корпуса в бой не выйдет: сначала собери его в Лаборатории.",
       "Graphics/Select Bots/UI_SelectRobot.bmp", 1, 1},
      {"UI_Help_SelectArena.bmp", "ВЫБОР АРЕНЫ",
       "Стрелки у названия листают арены; под картинкой — описание арены.\n"
       "Время боя — от 1 до 20 минут или «Нет», бой без ограничения. Когда время выходит, побеждает тот, кто "
       "нанёс больше урона.\n"
       "Тип боя: «До победы» — пока один из роботов не будет разбит; «Захват флага» — для роботов с флагом.\n"
       "Флажок «Ловушки на арене» включает огонь, пилы, шипы, гарпуны и молоты арены.",
       "Graphics/Select Arena/UI_SelectArena.bmp", 1, 1},
      {"UI_Help_Wager.bmp", "СТАВКА",
       "Кнопки «+» и «-» меняют ставку: по $100 до $1,000, дальше по $500. Больше, чем у тебя есть, и больше "
       "$10,000 поставить нельзя.\n"
       "Победишь — ставка прибавится к твоим деньгам. Проиграешь — ставка пропадёт.\n"
       "«В бой!» начинает бой. Уничтоженный робот на бой не выйдет: почини его в Лаборатории.",
       "Graphics/Challenge/UI_Wager.bmp", 1, 1},
      {"UI_Help_BotManager.bmp", "МОИ РОБОТЫ",
       "В списке слева — все твои роботы. Щёлкни по имени, чтобы выбрать робота: справа появятся он сам и его "
       "характеристики.\n"
       "«Новый» создаёт робота, «Удалить» разбирает выбранного.\n"
       "«В лабораторию» — собрать или починить выбранного робота. Робота, уничтоженного в бою, туда не взять.\n"
       "«Сбросить» стирает всех роботов: игра начнётся сначала с начальной суммой денег.",
       "Graphics/Bot Manager/UI_BotManager_Left.bmp", 1, 1},
      {"UI_Help_BotLab1.bmp", "ЛАБОРАТОРИЯ: ОБЗОР",
       "Слева — твой робот. Тяни мышью по роботу, чтобы повернуть его.\n"
       "Справа — каталог деталей по разделам: корпуса, броня, ходовая часть, оружие и разное.\n"
       "Внизу — имя робота, установленные детали, окраска и характеристики: энергия, воздух, скорость и вес.\n"
       "Вверху — твои деньги и сколько потрачено с последнего сохранения.",
       "Graphics/BotLab/UI_BotLab.bmp", 1, 5},
      {"UI_Help_BotLab2.bmp", "ЛАБОРАТОРИЯ: ПОКУПКА",
       "Чтобы купить деталь, схвати её в каталоге и перетащи на робота. Точки крепления подсветятся: зелёные "
       "свободны, красные заняты. Отпусти деталь над зелёной точкой.\n"
       "Начни с корпуса: всё остальное крепится к нему. Колёса и гусеницы встают сразу на все подходящие точки.\n"
       "Значок «i» в строке каталога показывает описание детали.",
       "Graphics/BotLab/UI_BL_Att_Box1.bmp", 2, 5},
      {"UI_Help_BotLab3.bmp", "ЛАБОРАТОРИЯ: ПРАВИЛА",
       "Вес робота не может быть больше 750: следи за шкалой веса внизу справа.\n"
       "Батарей можно поставить не больше двух.\n"
       "Новая броня заменяет прежнюю и утяжеляет корпус.\n"
       "Денег должно хватить на покупку; продажа старой детали засчитывается сразу.",
       "Graphics/BotLab/UI_BL_Info_Steel.bmp", 3, 5},
      {"UI_Help_BotLab4.bmp", "ЛАБОРАТОРИЯ: РЕМОНТ И ПРОДАЖА",
       "Выбери деталь в списке установленных.\n"
       "«Инфо» — описание, «Ремонт» — починить (дешевле новой), «Продать» — вернуть деньги: полную цену, пока "
       "робот не сохранён, и три четверти потом. Продажа корпуса продаёт всего робота.\n"
       "У деталей, которые можно повернуть, появляется диск: щёлкни по нему, чтобы задать угол крепления.",
       "Graphics/BotLab/UI_BL_InfoDialog.bmp", 4, 5},
      {"UI_Help_BotLab5.bmp", "ЛАБОРАТОРИЯ: УПРАВЛЕНИЕ",
       "«Клавиши» — назначить клавиши оружию и ходу робота: выбери действие и нажми клавишу.\n"
       "Стрелки у образца цвета меняют окраску; имя робота вводится в поле внизу.\n"
       "«Сохранить» записывает робота, «Вернуть» отменяет изменения с последнего сохранения, «Готово» — выход в "
       "гараж.",
       "Graphics/BotLab/UI_ControlsDialog.bmp", 5, 5},
      {"UI_Help_MPHost.bmp", "СОЗДАНИЕ СЕТЕВОЙ ИГРЫ",
       "Твоя игра ждёт соперников. Слева — твой адрес, арена, время и тип боя; для игры через интернет сообщи "
       "адрес друзьям.\n"
       "Подключившиеся игроки появляются в списке. Сообщение пишется в строке чата и отправляется клавишей "
       "Enter.\n"
       "«В бой!» доступна, когда подключится хотя бы один соперник. «Назад» закрывает игру.",
       "Graphics/Multiplayer/UI_MultiplayerHost.bmp", 1, 1},
      {"UI_Help_MPJoin1.bmp", "ПОДКЛЮЧЕНИЕ: ПОИСК ИГРЫ",
       "Выбери сеть. ЛВС — игры в локальной сети находятся сами. TCP/IP — введи адрес сервера в поле «Адрес "
       "сервера».\n"
       "Список игр обновляется каждую секунду; «Обновить» начинает поиск заново.",
       "Graphics/Multiplayer/UI_MultiplayerJoin.bmp", 1, 2},
      {"UI_Help_MPJoin2.bmp", "ПОДКЛЮЧЕНИЕ: ВХОД В ИГРУ",
       "Выбери игру в списке и нажми «Подключить».\n"
       "Нужна та же арена, что у создателя игры, а для захвата флага — флаг на роботе.\n"
       "После подключения можно писать в чат; бой начнёт создатель игры.",
       "Graphics/Multiplayer/UI_MultiplayerJoin.bmp", 2, 2},
  };
  return pages;
}

// A generated picture fitted into the box (its keyed pixels left out).
void Miniature(Canvas& c, const Rect& box, const std::string& programDir, const std::string& picture) {
  const std::string path = platform::ResolveDataPath(programDir, picture);
  bmp::DecodedBitmap decoded;
  if (path.empty() || !bmp::Decode(ReadFileBytes(path), decoded)) return;
  const bmp::RgbImage& img = decoded.image;
  const float scale = std::min(static_cast<float>(box.w) / img.width, static_cast<float>(box.h) / img.height);
  const int w = std::max(1, static_cast<int>(img.width * scale)), h = std::max(1, static_cast<int>(img.height * scale));
  // Averaged down, so the small copy keeps its text's shapes.
  const int x0 = box.x + (box.w - w) / 2, y0 = box.y;
  Well(c, Rect{x0 - 2, y0 - 2, w + 4, h + 4});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0;
      int n = 0;
      const int sx0 = static_cast<int>(x / scale), sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / scale));
      const int sy0 = static_cast<int>(y / scale), sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / scale));
      for (int sy = sy0; sy < std::min(sy1, img.height); ++sy) {
        for (int sx = sx0; sx < std::min(sx1, img.width); ++sx) {
          const uint32_t p = img.At(sx, sy);
          if (p == kKey) continue;
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
          ++n;
        }
      }
      if (n == 0) continue;
      c.Set(x0 + x, y0 + y,
            static_cast<uint32_t>(r / n) << 16 | static_cast<uint32_t>(g / n) << 8 | static_cast<uint32_t>(b / n));
    }
  }
}

Canvas HelpPage(const std::string& programDir, const Page& p) {
  Canvas c(568, 432);
  Panel(c, Rect{0, 0, 568, 432}, 12);
  Heading(c, Rect{28, 14, 512, 34}, p.heading, 18);
  const int textRight = p.picture ? 330 : 540;
  Rect box{28, 62, textRight - 28, 330};
  const Font body{12, true};
  int y = box.y;
  const std::string text = p.text;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // Each paragraph gets an accent mark in the margin.
    c.Fill(Rect{box.x - 10, y + 3, 4, 4}, kAccent);
    y = Paragraph(c, Rect{box.x, y, box.w, box.Bottom() - y}, text.substr(start, end - start), body, kInk, kShadow) + 8;
    start = end + 1;
  }
  if (p.picture) Miniature(c, Rect{344, 64, 196, 268}, programDir, p.picture);
  if (p.count > 1) {
    const std::string page = "Страница " + std::to_string(p.number) + " из " + std::to_string(p.count);
    Caption(c, Rect{300, 356, 160, 16}, page, Align::Right, 11);
  }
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
  const Line lines[] = {
      {"Разработка", "The Brawlworks team"},
      {"Модели, картинки, звук и музыка", "созданы генератором данных проекта"},
      {"Шрифт", "Liberation Sans"},
      {"Свободные библиотеки", "SDL2, OpenAL Soft, ENet, FFmpeg, FreeType, fontconfig"},
  };
  int y = 108;
  for (const Line& l : lines) {
    Caption(c, Rect{40, y, 408, 16}, l.caption, Align::Left, 12);
    Label(c, Rect{56, y + 18, 392, 18}, l.text, Fit(l.text, Font{14, true}, 392), kInk, Align::Left, kShadow);
    y += 44;
  }
  Paragraph(c, Rect{40, 292, 290, 60}, "Спасибо, что играешь! Собери робота и победи в турнире.", Font{12, true},
            kCaption, kShadow);
  return c;
}

}  // namespace

DATAGEN_GENERATOR(HelpPictures) {
  // The pages show small copies of the screens' own pictures.
  Require(ctx, "Graphics/Select Game/UI_SelectGame.bmp", "FrontEndPictures");
  Require(ctx, "Graphics/BotLab/UI_BotLab.bmp", "BotLabPictures");
  Require(ctx, "Graphics/Bot Manager/UI_BotManager_Left.bmp", "BotManagerPictures");
  for (const Page& p : Pages()) WriteBmp(ctx, std::string("Graphics/Help/") + p.file, HelpPage(ctx.OutDir(), p));
  WriteBmp(ctx, "Graphics/Credits/UI_Credits.bmp", Credits());
  WriteButtonSet(ctx, "Graphics/Credits/UI_Close_N.bmp", 80, 28, "Закрыть");
}
