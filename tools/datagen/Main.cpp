// datagen [--reverse] OUTDIR [GENERATOR...]: writes the data set into the
// program folder. --reverse runs the generators in the opposite order, which
// must give the same files (the order they register in is the linker's).
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/datagen/Generator.h"

int main(int argc, char** argv) {
  int first = 1;
  const bool reverse = argc > 1 && std::strcmp(argv[1], "--reverse") == 0;
  if (reverse) ++first;
  if (argc <= first) {
    std::fprintf(stderr, "usage: datagen [--reverse] OUTDIR [GENERATOR...]\n");
    return 2;
  }
  datagen::Context ctx(argv[first]);
  std::vector<datagen::Entry> order = datagen::Generators();
  if (reverse) order.assign(order.rbegin(), order.rend());
  int failures = 0;
  for (const datagen::Entry& g : order) {
    bool wanted = argc == first + 1;
    for (int i = first + 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], g.name) == 0;
    if (!wanted) continue;
    try {
      ctx.Run(g.name, g.fn);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "datagen: %s: %s\n", g.name, e.what());
      ++failures;
    }
  }
  std::printf("datagen: %zu files in %s\n", ctx.Written().size(), argv[first]);
  return failures ? 1 : 0;
}
