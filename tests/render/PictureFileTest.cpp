// BMP and TGA pictures: files written by ImageMagick, damaged files, the choice
// of reader and the conversion of TGA pixels into surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "render/BitmapReader.h"
#include "render/BitmapWriter.h"
#include "render/Texture.h"
#include "render/TextureSurface.h"
#include "render/TgaFile.h"
#include "tests/render/SurfaceTestUtil.h"
#include "tests/support/TestSupport.h"

using namespace rendertest;

namespace {

// The 4 x 3 test picture, 0x00RRGGBB, top row first.
const uint32_t kPicture[12] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x804020,
                               0xFF00FF, 0x0A141E, 0x28C85A, 0xC86432, 0x00FFFF, 0xFFFF00};

// Writes the picture as binary PPM: a text header, then three bytes a pixel in the order red,
// green, blue, with no padding between rows.
std::string PictureAsPpm() {
  std::string s = "P6\n4 3\n255\n";
  for (uint32_t p : kPicture) {
    // The cast keeps the low eight bits, so the higher channels need no mask: 0x804020 gives 0x80,
    // then 0x40, then 0x20.
    s.push_back(static_cast<char>(p >> 16));
    s.push_back(static_cast<char>(p >> 8));
    s.push_back(static_cast<char>(p));
  }
  return s;
}

// The same picture with alpha (row index x 100 + column), as a PAM file.
uint32_t AlphaAt(int x, int y) { return static_cast<uint32_t>(y * 100 + x); }
// Alpha runs from 0 to 203 (row 2, column 3), so each value fits its byte and no two pixels share
// one; a swapped row or column shows up in the alpha alone.
std::string PictureAsPam() {
  std::string s = "P7\nWIDTH 4\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int i = 0; i < 12; ++i) {
    s.push_back(static_cast<char>(kPicture[i] >> 16));
    s.push_back(static_cast<char>(kPicture[i] >> 8));
    s.push_back(static_cast<char>(kPicture[i]));
    s.push_back(static_cast<char>(AlphaAt(i % 4, i / 4)));
  }
  return s;
}

// Overwrites four bytes in place, lowest byte first, as BMP headers store their numbers. The
// string must already reach at + 3, since nothing is appended. A negative value goes in as its
// two's complement: -2 becomes FE FF FF FF.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A BMP of a 40-byte header, the palette and the pixel bytes as given.
std::string BmpBytes(int w, int h, int bits, uint32_t compression, const std::vector<uint32_t>& palette,
                     const std::string& pixels) {
  // 14 bytes of file header and 40 of picture header. They start as zeros, so the fields not
  // written below stay 0.
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  // A palette entry takes four bytes, so three colours put the pixels at 54 + 12 = 66.
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
  Put32(s, 2, offset + static_cast<uint32_t>(pixels.size()));
  Put32(s, 10, offset);
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<uint32_t>(w));
  Put32(s, 22, static_cast<uint32_t>(h));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<uint32_t>(bits));
  Put32(s, 30, compression);
  Put32(s, 46, static_cast<uint32_t>(palette.size()));
  // Entries are stored blue, green, red and a zero byte, the reverse of the 0x00RRGGBB reading
  // order.
  for (uint32_t c : palette) {
    s.push_back(static_cast<char>(c));
    s.push_back(static_cast<char>(c >> 8));
    s.push_back(static_cast<char>(c >> 16));
    s.push_back('\0');
  }
  // The pixel bytes are not padded here; for uncompressed data the caller supplies rows already
  // filled up to a multiple of four bytes.
  return s + pixels;
}

// Takes ints so that values above 0x7F can be listed without a narrowing error; each is cut to one
// byte.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

class PictureFileTest : public SharedDeviceTest {
 protected:
  // ImageMagick's conversion of args (ending in a blank or a format prefix such
  // as "BMP3:") into a new file of the extension; "" when it fails.
  std::string Converted(const std::string& args, const char* ext) {
    // The counter gives each conversion its own name (im0.bmp, im1.bmp), so a failed conversion
    // cannot be mistaken for the output of an earlier case.
    const std::string out = dir.File("im" + std::to_string(made++) + ext);
    // The quoted path is attached straight to args, which gives for instance
    // BMP3:'<folder>/im0.bmp'; this is why args has to end in a blank or a prefix.
    return Convert(args + "'" + out + "'") ? out : "";
  }
  // Must stay above ppm and pam: members are initialised in the order of their declaration, and
  // both write into this folder.
  bwtest::TempDir dir;
  const std::string ppm = dir.Write("in.ppm", PictureAsPpm());
  const std::string pam = dir.Write("in.pam", PictureAsPam());
  int made = 0;
};

}  // namespace

// Each case goes through convert and BitmapTexture::Load, then the depth, the size and every pixel
// are compared with kPicture. The depth check shows that convert really wrote the format the case
// is named after.
TEST_F(PictureFileTest, ImageMagickBitmapsLoadToTheirPixels) {
  ASSERT_TRUE(HaveConvert()) << "ImageMagick's convert is not installed (scripts/install-deps.sh)";
  struct Case {
    const char* name;
    std::string args;
    int bits;
    // Five bits give 32 levels about 8 apart, hence the 8 of the 5-6-5 case; the other formats
    // must match exactly.
    int tolerance;  // per channel, for formats with fewer bits
  };
  const Case cases[] = {
      {"24-bit, short header", "'" + ppm + "' -type TrueColor BMP3:", 24, 0},
      {"24-bit, long header", "'" + ppm + "' -type TrueColor BMP:", 24, 0},
      {"4-bit palette", "'" + ppm + "' -type Palette BMP3:", 4, 0},
      {"8-bit run-length", "'" + ppm + "' -type Palette -compress RLE BMP3:", 8, 0},
      {"16-bit 5-6-5 fields", "'" + ppm + "' -define bmp:subtype=RGB565 BMP:", 16, 8},
      {"32-bit with alpha", "'" + pam + "' BMP:", 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Converted(c.args, ".bmp");
    ASSERT_NE(out, "");
    BitmapTexture t;
    ASSERT_EQ(t.Load(out.c_str(), 1, 0, 0), 1);
    EXPECT_EQ(t.BitsPerPixel(), c.bits);
    ASSERT_EQ(t.Width(), 4);
    ASSERT_EQ(t.Height(), 3);
    for (int i = 0; i < 12; ++i) {
      const uint32_t got = t.Pixels().At(i % 4, i / 4);
      // Shifts 0, 8 and 16 visit blue, green and red. The top byte is left out, so the 32-bit case
      // checks colours only.
      for (int shift = 0; shift <= 16; shift += 8) {
        // Both sides become int before the subtraction; unsigned values would wrap when the read
        // channel is the smaller one.
        int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((kPicture[i] >> shift) & 0xFF);
        EXPECT_LE(std::abs(d), c.tolerance) << "pixel " << i << std::hex << " got " << got;
      }
    }
  }

  // Two colours: 1 bit a pixel, a row narrower than a byte boundary.
  const std::string bw = dir.Write("bw.pbm", "P1\n9 2\n1 0 1 0 1 0 1 0 1\n0 0 0 0 0 0 0 0 1\n");
  const std::string out = Converted("'" + bw + "' -type Bilevel BMP3:", ".bmp");
  ASSERT_NE(out, "");
  BitmapTexture t;
  ASSERT_EQ(t.Load(out.c_str(), 1, 0, 0), 1);
  EXPECT_EQ(t.BitsPerPixel(), 1);
  // In a PBM file 1 is black and 0 is white, so the row that starts 1 0 must read black, then
  // white.
  EXPECT_EQ(t.Pixels().At(0, 0), 0x000000u);
  EXPECT_EQ(t.Pixels().At(1, 0), 0xFFFFFFu);
  // Pixel 8 is the first bit of the row's second byte; pixel 7, checked next, is the last bit of
  // the first. Together they catch a row length or bit order that is off by one.
  EXPECT_EQ(t.Pixels().At(8, 1), 0x000000u);
  EXPECT_EQ(t.Pixels().At(7, 1), 0xFFFFFFu);
}

TEST_F(PictureFileTest, ImageMagickTgaFilesLoadToTheirPixels) {
  ASSERT_TRUE(HaveConvert()) << "ImageMagick's convert is not installed (scripts/install-deps.sh)";
  // -flip: this ImageMagick stores the top row first whatever it declares; the
  // readers of the format (and this one) take the first row as the bottom.
  struct Case {
    const char* name;
    std::string args;
    // In a TGA header type 2 is plain true colour and type 10 is the same with run-length packets.
    int depth, type;
  };
  const Case cases[] = {
      {"24-bit", "'" + ppm + "' -flip -type TrueColor ", 24, 2},
      {"24-bit run-length", "'" + ppm + "' -flip -type TrueColor -compress RLE ", 24, 10},
      {"32-bit with alpha", "'" + pam + "' -flip ", 32, 2},
      {"32-bit run-length", "'" + pam + "' -flip -compress RLE ", 32, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Converted(c.args, ".tga");
    ASSERT_NE(out, "");
    FileTexture t;
    ASSERT_EQ(t.Load(out.c_str(), 1, 0, 0), 1);
    EXPECT_EQ(t.BitsPerPixel(), c.depth);
    EXPECT_EQ(t.Header()->imageType, c.type);
    // The pixels are checked through a surface of the picture's own size and four full channels,
    // so neither scaling nor rounding blurs the comparison.
    auto s = MakeSurface(device, PixelFormat::Argb8888(), 4, 3);
    ASSERT_EQ(t.CopyToSurface(s.get(), 0, 0, 0), 1);
    for (int i = 0; i < 12; ++i) {
      // A 24-bit file has no alpha, and the surface then receives 0, not 255. For 32 bits, pixel 5
      // (column 1, row 1) has alpha 101, so 0x65804020 is expected.
      const uint32_t alpha = c.depth == 32 ? AlphaAt(i % 4, i / 4) : 0;
      EXPECT_EQ(Get(*s, i % 4, i / 4), (alpha << 24) | kPicture[i]) << "pixel " << i;
    }
  }
}

TEST_F(PictureFileTest, RunLengthAndTopDownBitmaps) {
  // 4 x 2 at 4 bits: the bottom row a coded run of 1, 2, 1, 2; the top row
  // literal 0, 1, 2 and one pixel left to the palette's first colour.
  const std::vector<uint32_t> palette = {0x111111, 0x222222, 0x333333};
  // Byte by byte: 4, 0x12 is a run of four pixels alternating between colours 1 and 2; 0, 0 ends
  // the row; 0, 3 announces three literal pixels, held in the half bytes 0, 1, 2 of 0x01, 0x20,
  // whose last half is filler; 0, 1 ends the picture.
  const std::string rle4 = BmpBytes(4, 2, 4, 2, palette, Bytes({4, 0x12, 0, 0, 0, 3, 0x01, 0x20, 0, 1}));
  bmp::DecodedBitmap d;
  std::string why;
  ASSERT_TRUE(bmp::Decode(rle4, d, &why)) << why;
  const uint32_t want[8] = {0x111111, 0x222222, 0x333333, 0x111111, 0x222222, 0x333333, 0x222222, 0x333333};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.image.At(i % 4, i / 4), want[i]) << i;

  // A negative height stores the top row first.
  bmp::RgbImage img(2, 2, 0);
  img.At(0, 0) = 0xABCDEF;
  std::string bytes = bmp::Encode24(img);
  // Offset 22 is the height. Only the sign changes, not the stored rows, so the same bytes now
  // read the other way up and the coloured pixel moves from row 0 to row 1.
  Put32(bytes, 22, static_cast<uint32_t>(-2));
  ASSERT_TRUE(bmp::Decode(bytes, d));
  EXPECT_EQ(d.image.At(0, 1), 0xABCDEFu);
  EXPECT_EQ(d.image.At(0, 0), 0u);
}

TEST_F(PictureFileTest, DamagedFilesAreRefused) {
  bmp::RgbImage img(3, 2, 0x808080);
  const std::string good = bmp::Encode24(img);
  // Each call starts from an intact copy, so a case has one defect only. Size 2 is needed for the
  // planes (26) and the bits (28): a four-byte write at 26 would also overwrite the bits with 0.
  auto bmpWith = [&](size_t at, uint32_t v, int size = 4) {
    std::string s = good;
    if (size == 4) {
      Put32(s, at, v);
    } else {
      Put16(s, at, v);
    }
    return s;
  };
  const std::vector<uint32_t> pal2 = {0, 0xFFFFFF};
  // Two rows of two 8-bit pixels, each filled up to four bytes, make a file of 54 + 8 = 62 bytes.
  // The 256 colours claimed next would need 1024 bytes after the header.
  std::string bigPalette = BmpBytes(2, 2, 8, 0, {}, std::string(8, '\0'));
  Put32(bigPalette, 46, 256);  // a palette the file does not hold

  // The last three cases break the run-length stream itself: 2, 1 fills one row and then the data
  // stops with no end code; 0, 5 promises five literal pixels where two bytes remain; 0, 2 is a
  // move that needs two more bytes and finds one. The empty mask case has compression 3, whose
  // channel masks are here read from zero bytes.
  const std::vector<std::pair<const char*, std::string>> bmps = {
      {"empty", ""},
      {"only the magic", "BM"},
      {"wrong magic", "XY" + good.substr(2)},
      {"header cut", good.substr(0, 40)},
      {"unknown header size", bmpWith(14, 99)},
      {"zero width", bmpWith(18, 0)},
      {"negative width", bmpWith(18, static_cast<uint32_t>(-3))},
      {"zero height", bmpWith(22, 0)},
      {"too wide", bmpWith(18, 5000)},
      {"two planes", bmpWith(26, 2, 2)},
      {"7 bits", bmpWith(28, 7, 2)},
      {"run-length 24 bits", bmpWith(30, 1)},
      {"embedded JPEG", bmpWith(30, 4)},
      {"pixels beyond the end", bmpWith(10, 1000)},
      {"pixels inside the header", bmpWith(10, 20)},
      {"pixel rows cut", good.substr(0, good.size() - 4)},
      {"palette outside the file", bigPalette},
      {"empty colour mask", BmpBytes(2, 1, 16, 3, {}, std::string(16, '\0'))},
      {"run-length without an end", BmpBytes(2, 2, 8, 1, pal2, Bytes({2, 1}))},
      {"literal run past the end", BmpBytes(4, 2, 8, 1, pal2, Bytes({0, 5, 1, 0}))},
      {"delta cut", BmpBytes(4, 2, 8, 1, pal2, Bytes({0, 2, 1}))},
  };
  // Each file must be refused twice: by the decoder on the bytes and by CreateTextureFromFile on
  // the same bytes from disk, which has to give null instead of a half-filled texture.
  for (const auto& [name, bytes] : bmps) {
    SCOPED_TRACE(name);
    bmp::DecodedBitmap d;
    EXPECT_FALSE(bmp::Decode(bytes, d));
    const std::string path = dir.Write("bad.bmp", bytes);
    EXPECT_EQ(CreateTextureFromFile(path.c_str(), 1, nullptr, 0, 0), nullptr);
  }

  std::vector<uint32_t> px(4, 0xFF336699);
  const std::string tgaGood = tga::Encode(2, 2, px, 24);
  // Changes one header byte: 0 is the length of the image id, 1 the colour map flag, 2 the type,
  // 12 and 13 the width, 14 and 15 the height, 16 the depth. Setting byte 13 to 0x20 makes the
  // width 0x20 * 256 + 2 = 8194.
  auto tgaWith = [&](size_t at, int v) {
    std::string s = tgaGood;
    s[at] = static_cast<char>(v);
    return s;
  };
  std::string rleRaw = tgaWith(2, 10);  // a raw packet of 4 pixels, with 2 in the file
  rleRaw = rleRaw.substr(0, 18) + Bytes({3}) + std::string(6, 'x');
  std::string rleRepeat = tgaWith(2, 10);
  // In 0x83 the high bit marks a repeat and the low bits give 3 + 1 = 4 pixels; the one colour
  // that follows needs three bytes and has two.
  rleRepeat = rleRepeat.substr(0, 18) + Bytes({0x83, 1, 2});
  std::string rleShort = tgaWith(2, 10);
  // 0x81 is a complete packet, but it covers two pixels of the four, so the data ends before the
  // picture is full.
  rleShort = rleShort.substr(0, 18) + Bytes({0x81, 1, 2, 3});
  const std::vector<std::pair<const char*, std::string>> tgas = {
      {"header cut", tgaGood.substr(0, 17)},
      {"colour map", tgaWith(1, 1)},
      {"colour-mapped image", tgaWith(2, 1)},
      {"grey image", tgaWith(2, 3)},
      {"run-length colour-mapped", tgaWith(2, 9)},
      {"16 bits", tgaWith(16, 16)},
      {"8 bits", tgaWith(16, 8)},
      {"zero width", tgaWith(12, 0)},
      {"zero height", tgaWith(14, 0)},
      {"too wide", tgaWith(13, 0x20)},
      {"pixels cut", tgaGood.substr(0, tgaGood.size() - 1)},
      {"image id past the end", tgaWith(0, 255)},
      {"raw packet past the end", rleRaw},
      {"repeat packet cut", rleRepeat},
      {"packets end early", rleShort},
  };
  for (const auto& [name, bytes] : tgas) {
    SCOPED_TRACE(name);
    tga::Image image;
    EXPECT_FALSE(tga::Decode(bytes, image));
    const std::string path = dir.Write("bad.tga", bytes);
    EXPECT_EQ(CreateTextureFromFile(path.c_str(), 1, nullptr, 0, 0), nullptr);
  }
}

TEST_F(PictureFileTest, EveryCutOrFlippedByteIsHandled) {
  // Decoding any prefix, or the file with any one byte changed, never reads
  // outside the input (the sanitizers would stop the test).
  const std::vector<uint32_t> pal = {0x102030, 0x405060};
  std::vector<uint32_t> px(12);
  // i * 0x111111 reaches 0xBBBBBB at i = 11 and so never spills into the alpha byte.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0x80000000u | static_cast<uint32_t>(i * 0x111111);
  const std::string files[] = {
      bmp::Encode24(bmp::RgbImage(3, 2, 0x123456)),
      BmpBytes(4, 2, 8, 1, pal, Bytes({3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1})),
      tga::Encode(4, 3, px, 32, true),
  };
  // Both decoders get each file, so each also meets whole files of the other format.
  for (const std::string& f : files) {
    for (size_t n = 0; n <= f.size(); ++n) {
      bmp::DecodedBitmap d;
      tga::Image t;
      (void)bmp::Decode(std::string_view(f).substr(0, n), d);
      (void)tga::Decode(std::string_view(f).substr(0, n), t);
    }
    for (size_t i = 0; i < f.size(); ++i) {
      // 0x7F and 0x80 lie on either side of the high bit, which separates literal from repeat
      // packets in TGA; 0x00 and 0xFF are the extremes. The results are ignored because a file
      // with a changed colour byte may still be valid.
      for (int v : {0x00, 0x7F, 0x80, 0xFF}) {
        std::string g = f;
        g[i] = static_cast<char>(v);
        bmp::DecodedBitmap d;
        tga::Image t;
        (void)bmp::Decode(g, d);
        (void)tga::Decode(g, t);
      }
    }
  }
}

namespace {
// Stands in for the game's own texture source: it notes the name it was asked for and hands out a
// new FileTexture. It keeps no pointer to that object, so freeing it is up to the caller.
class CustomSource : public CustomTextureSource {
 public:
  Texture* CreateCustomTexture(const char* name, int) override {
    asked = name;
    return new FileTexture();
  }
  std::string asked;
};
}  // namespace

TEST_F(PictureFileTest, TheReaderIsChosenByTheLastThreeLetters) {
  std::vector<uint32_t> px(4, 0x80FF0000);
  const std::string upper = dir.Write("A.TGA", tga::Encode(2, 2, px, 32));
  // There is no dot in this name; its last three letters alone must select the TGA reader.
  const std::string undotted = dir.Write("picture_xtga", tga::Encode(2, 2, px, 24));
  const std::string bitmap = dir.Write("b.bmp", bmp::Encode24(bmp::RgbImage(2, 1, 0x00FF00)));
  // Only a path: this file is never written.
  const std::string jpg = dir.File("c.jpg");

  auto t32 = CreateTextureFromFile(upper.c_str(), 1, nullptr, 0, 0);
  ASSERT_NE(t32, nullptr);
  EXPECT_NE(dynamic_cast<FileTexture*>(t32.get()), nullptr);
  EXPECT_EQ(t32->SurfaceFlags(), 3);
  EXPECT_EQ(t32->AlphaBits(), 8);
  auto t24 = CreateTextureFromFile(undotted.c_str(), 1, nullptr, 0, 0);
  ASSERT_NE(t24, nullptr);
  EXPECT_EQ(t24->SurfaceFlags(), 1);
  EXPECT_EQ(t24->AlphaBits(), 0);
  // Asks for 4 x 2 from a 2 x 1 picture. Pixel (3, 1), checked below, lies outside the stored
  // picture and exists only because loading scaled it.
  auto b = CreateTextureFromFile(bitmap.c_str(), 1, nullptr, 4, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 4);
  EXPECT_EQ(b->SurfaceFlags(), 1);
  EXPECT_EQ(static_cast<BitmapTexture*>(b.get())->Pixels().At(3, 1), 0x00FF00u);

  EXPECT_EQ(CreateTextureFromFile(jpg.c_str(), 1, nullptr, 0, 0), nullptr);
  CustomSource owner;
  // The same path that gave null without a source now gives a texture, and asked holds the full
  // path, not just the file name.
  EXPECT_NE(CreateTextureFromFile(jpg.c_str(), 1, &owner, 0, 0), nullptr);
  EXPECT_EQ(owner.asked, jpg);
  EXPECT_EQ(CreateTextureFromFile(dir.File("missing.bmp").c_str(), 1, nullptr, 0, 0), nullptr);
  EXPECT_EQ(CreateTextureFromFile(nullptr, 1, nullptr, 0, 0), nullptr);

  // Data names go through the data-file locator (the current folder here).
  bwtest::ScopedChdir cd(dir.Path());
  // The file was written as b.bmp, so the locator has to cope with both the leading backslash and
  // the different case.
  EXPECT_NE(CreateTextureFromFile("\\B.BMP", 1, nullptr, 0, 0), nullptr);
}

TEST_F(PictureFileTest, TgaPixelsIntoSurfaces) {
  // 64 x 32, each row its own colour; the first stored row is the bottom.
  std::vector<uint32_t> px(64 * 32);
  // Green is four times the row (at most 124) and blue is the column (at most 63), so every pixel
  // has its own value and a wrong row or column cannot pass.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) px[y * 64 + x] = 0xFF000000u | static_cast<uint32_t>(y * 4) << 8 | static_cast<uint32_t>(x);
  const std::string path = dir.Write("rows.tga", tga::Encode(64, 32, px, 32));

  // A texture surface of 64 x 64 takes the picture scaled: every row twice.
  FileTexture t;
  ASSERT_EQ(t.Load(path.c_str(), 1, 0, 0), 1);
  TextureSurface tex;
  SurfaceDesc d;
  // The flags say which fields of the description are filled in; they have to agree with the
  // fields set below.
  d.flags = surfdesc::kCaps | surfdesc::kWidth | surfdesc::kHeight | surfdesc::kPixelFormat;
  d.width = d.height = 64;
  d.caps = surfcaps::kTexture;
  d.pixelFormat = PixelFormat::Argb8888();
  ASSERT_EQ(tex.Create(&device, d, 0), 1);
  ASSERT_EQ(t.CopyToSurface(&tex, 0, 0, 0), 1);
  // The surface is twice as high as the picture, so rows 30 and 31 both show row 15: green 60,
  // blue 5, that is 0xFF003C05.
  for (int y = 0; y < 64; ++y) EXPECT_EQ(Get(tex, 5, y), px[(y / 2) * 64 + 5]) << y;
  EXPECT_EQ(t.CopyToSurface(&tex, 0, 0, 0), 0) << "the pixels went with the first copy";

  // Into 16 bits each channel is scaled to its width.
  const std::string one = dir.Write("one.tga", tga::Encode(1, 1, {0x40FF8000}, 32));
  FileTexture o;
  ASSERT_EQ(o.Load(one.c_str(), 1, 0, 0), 1);
  auto s565 = MakeSurface(device, PixelFormat::Rgb565(), 1, 1);
  ASSERT_EQ(o.CopyToSurface(s565.get(), 0, 0, 0), 1);
  // Green 128 becomes 128 * 63 / 255 = 31.6, cut to 31; merely dropping the two low bits would
  // give 32. Red 255 becomes the full 31, blue stays 0, and alpha has no place in this format.
  EXPECT_EQ(Get(*s565, 0, 0), (31u << 11) | (31u << 5));

  // A file that declares its top row first is still read bottom row first:
  // its first stored row (red, declared the top) lands at the bottom.
  std::string topFirst = tga::Encode(1, 2, {0xFF0000FF, 0xFFFF0000}, 32);  // stores red, then blue
  // Bit 0x20 of the descriptor byte declares the top row first. It is set with an OR because the
  // low bits of the same byte hold the number of alpha bits.
  topFirst[17] = static_cast<char>(topFirst[17] | 0x20);
  const std::string fpath = dir.Write("top.tga", topFirst);
  FileTexture f;
  ASSERT_EQ(f.Load(fpath.c_str(), 1, 0, 0), 1);
  auto s = MakeSurface(device, PixelFormat::Argb8888(), 1, 2);
  ASSERT_EQ(f.CopyToSurface(s.get(), 0, 0, 0), 1);
  // Had the flag been followed, red would be in row 0 and blue in row 1.
  EXPECT_EQ(Get(*s, 0, 1), 0xFFFF0000u);
  EXPECT_EQ(Get(*s, 0, 0), 0xFF0000FFu);
}
