// The cost of a frame on the OpenGL device, each beside its reference in the
// same run (the machine is shared, so only the ratios mean much):
//
// - a match frame: the generated arena with four robots drawn through the
//   scene renderer at 640 x 480 (clear, view, object trees into buckets, the
//   scene pass, present), against the same triangles drawn as one prebuilt
//   vertex buffer per texture (clear, one call per texture, present);
// - a start-screen frame: the renderer's present with a screen that copies a
//   640 x 480 picture onto the display and draws the cursor, against a bare
//   upload of a 640 x 480 picture to the device, blit and swap.
//
// Run it in (or it changes to) the bench build's program folder, where the
// data set is; it sets BRAWLWORKS_HEADLESS unless told otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameTime.h"
#include "core/math/MatrixStack.h"
#include "platform/gl/Device.h"
#include "render/Image2D.h"
#include "render/SceneMath.h"
#include "tools/scene-shot/DemoScene.h"

namespace {

namespace gl = platform::gl;
constexpr int kWidth = 640, kHeight = 480;

// ---- Match frame.

struct Batch {
  const TextureRecord* texture = nullptr;
  RenderStateBlock block;
  std::vector<BucketVertex> vertices;
  std::vector<uint16_t> indices;
  uint32_t vertexBuffer = 0, indexBuffer = 0;
};

// The triangles of one queued frame in world space, one batch per texture
// (a batch full at 16-bit indices goes on in another).
std::vector<Batch> BatchesOf(SceneRenderer& r) {
  std::vector<Batch> batches;
  std::map<int, size_t> open;
  for (int i = 0; i < r.BucketCount(); ++i) {
    const RenderBucket& b = *r.Bucket(i);
    if (!b.used || b.faceCount == 0) continue;
    auto it = open.find(b.TextureIndex());
    if (it == open.end() || batches[it->second].vertices.size() + b.vertexCount > 65535) {
      batches.emplace_back();
      batches.back().texture = b.texture;
      batches.back().block = b.block;
      it = open.insert_or_assign(b.TextureIndex(), batches.size() - 1).first;
    }
    Batch& batch = batches[it->second];
    const size_t base = batch.vertices.size();
    for (int v = 0; v < b.vertexCount; ++v) {
      BucketVertex w = b.vertices[v];
      Vector3 p;
      TransformPoint4x3(p, Vector3(w.x, w.y, w.z), b.world);
      const Vector3 n = RotateOnly(Vector3(w.nx, w.ny, w.nz), b.world);
      w.x = p.x, w.y = p.y, w.z = p.z;
      w.nx = n.x, w.ny = n.y, w.nz = n.z;
      batch.vertices.push_back(w);
    }
    for (int k = 0; k < b.faceCount * 3; ++k) batch.indices.push_back(static_cast<uint16_t>(b.indices[k] + base));
  }
  r.ClearBuckets();
  return batches;
}

struct MatchScene {
  demo::Renderer renderer;
  demo::Scene scene;
  bool ok = false;
  MatchScene() {
    std::string error;
    ok = renderer.Start(kWidth, kHeight, &error) && scene.Load(renderer, "th1L1", 4, &error);
    if (!ok) std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    FrameMilliseconds = 16;
    scene.AimCamera(renderer);
  }
};

void RendererMatchFrame(benchmark::State& state) {
  MatchScene m;
  if (!m.ok) return state.SkipWithError("no scene");
  m.scene.Draw(m.renderer, kWidth, kHeight);  // the first frame takes the textures to the device
  for (auto _ : state) m.scene.Draw(m.renderer, kWidth, kHeight);
}

void BatchedMatchFrame(benchmark::State& state) {
  MatchScene m;
  if (!m.ok) return state.SkipWithError("no scene");
  SceneRenderer& r = m.renderer;
  D3DDevice* device = r.Device3D();
  // One frame queued to take its triangles, the view and lights kept.
  r.RenderView(0, 0, kWidth, kHeight);
  MatrixStack stack;
  r.DrawObjectTree(m.scene.arena.get(), stack);
  for (auto& robot : m.scene.robots) r.DrawObjectTree(robot.get(), stack);
  std::vector<Batch> batches = BatchesOf(r);
  size_t faces = 0;
  for (Batch& b : batches) {
    b.vertexBuffer = device->CreateBuffer(b.vertices.data(), static_cast<uint32_t>(b.vertices.size() * sizeof(BucketVertex)), false);
    b.indexBuffer = device->CreateBuffer(b.indices.data(), static_cast<uint32_t>(b.indices.size() * 2), true);
    faces += b.indices.size() / 3;
    if (!b.vertexBuffer || !b.indexBuffer) return state.SkipWithError("no buffer");
  }
  const Matrix4 identity = Matrix4::Identity();
  m.scene.Draw(r, kWidth, kHeight);  // as the renderer's first frame
  for (auto _ : state) {
    device->Clear(gl::clear::kTarget | gl::clear::kZBuffer, 0, 1.0f);
    device->BeginScene();
    device->SetWorldTransform(identity.m);
    for (const Batch& b : batches) {
      r.ApplyRenderStateBlock(b.block);
      device->SetTexture(0, b.texture ? b.texture->surface.get() : nullptr);
      device->DrawIndexedBuffers(gl::prim::kTriangleList, gl::fvf::kLitVertex, b.vertexBuffer,
                                 static_cast<uint32_t>(b.vertices.size()), b.indexBuffer,
                                 static_cast<uint32_t>(b.indices.size()));
    }
    device->EndScene();
    device->Present();
  }
  state.counters["faces"] = static_cast<double>(faces);
  state.counters["batches"] = static_cast<double>(batches.size());
}

// ---- Start-screen frame.

// A screen that copies its full-screen picture and draws the cursor, as the
// interface's screens do.
// With `changing`, every frame shows another picture (the worst case: every
// row goes to the device again).
class PictureHost : public RendererHost {
 public:
  explicit PictureHost(bool changing) : changing_(changing) {
    SurfaceDevice* surfaces = SharedSurfaceDevice();
    for (int k = 0; k < 2; ++k) {
      Surface& picture = pictures_[k];
      picture.CreateOffscreen(surfaces, kWidth, kHeight, surfcaps::kOffscreenPlain, 0);
      LockedSurface l;
      if (picture.Lock(l) != kSurfaceOk) continue;
      const PixelLayout layout(l.format);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          WritePixel(l.bits + static_cast<size_t>(y) * l.pitch + x * layout.bytes, layout.bytes,
                     layout.FromArgb(0xFF000000u | ((x + 40 * k) & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF)));
      picture.Unlock();
    }
    cursor_.CreateOffscreen(surfaces, 32, 32, surfcaps::kOffscreenPlain, 0);
    cursor_.Fill(0xFF00FF, nullptr);
    const Rect arrow{4, 4, 20, 28};
    cursor_.Fill(0xFFFFFF, &arrow);
    cursor_.SetColorKey(0xFF00FF);
  }
  void DrawCurrentScreen(Image2D* target) override {
    if (changing_) shown_ ^= 1;
    if (Surface* s = target->GetSurface()) s->BltFast(0, 0, &pictures_[shown_], nullptr);
  }
  void DrawCursor(Image2D* target) override {
    if (Surface* s = target->GetSurface()) s->BltFast(300, 200, &cursor_, nullptr);
  }

 private:
  bool changing_;
  int shown_ = 0;
  Surface pictures_[2];
  Surface cursor_;
};

void StartScreenFrame(benchmark::State& state, bool changing) {
  demo::Renderer r;
  std::string error;
  if (!r.Start(kWidth, kHeight, &error)) return state.SkipWithError(error.c_str());
  PictureHost host(changing);
  r.SetHost(&host);
  for (auto _ : state) r.PresentFrame();
  r.SetHost(nullptr);
}

void BareUploadBlitSwap(benchmark::State& state) {
  std::string error;
  std::unique_ptr<gl::Device> device = gl::Device::Create(nullptr, kWidth, kHeight, false, &error);
  if (!device) return state.SkipWithError(error.c_str());
  std::vector<uint32_t> picture(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
  for (auto _ : state) {
    device->WriteTarget(picture.data());
    device->Present();
  }
}

// Keeps the times to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the default reporter has them.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("BRAWLWORKS_HEADLESS", "1", 0);
  if (access("Models", F_OK) != 0 && chdir(BW_PROGRAM_DIR) != 0) {
    std::fprintf(stderr, "bench_render: no data set in %s\n", BW_PROGRAM_DIR);
    return 1;
  }
  benchmark::RegisterBenchmark("match/renderer", RendererMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("match/batched", BatchedMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("present/start_screen", StartScreenFrame, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/new_picture_every_frame", StartScreenFrame, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/bare_upload_blit_swap", BareUploadBlitSwap)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* what, const std::string& a, const std::string& b, double aim) {
    auto x = reporter.times.find(a), y = reporter.times.find(b);
    if (x == reporter.times.end() || y == reporter.times.end() || y->second <= 0) return;
    std::printf("%s: %.2f x its reference (aim: within %.1f x)\n", what, x->second / y->second, aim);
  };
  ratio("match frame through the renderer", "match/renderer/real_time", "match/batched/real_time", 1.5);
  ratio("start-screen frame", "present/start_screen/real_time", "present/bare_upload_blit_swap/real_time", 1.3);
  ratio("a frame showing a new picture", "present/new_picture_every_frame/real_time",
        "present/bare_upload_blit_swap/real_time", 1.3);
  benchmark::Shutdown();
  return 0;
}
