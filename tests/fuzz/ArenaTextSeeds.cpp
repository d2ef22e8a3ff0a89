// fuzz_arena_text_seeds DIR: arena text files and hazard layout files in the
// forms the generated arenas use, with CR LF and LF line ends.
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_arena_text_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string arena =
      "name=Test Pit\r\ndesc=A pit, with walls\r\nextent=400\r\nmap 5\r\n.....\r\n.xx..\r\n.....\r\n..x..\r\n.....\r\n";
  const std::string layout =
      "ADF\n[Hazard Configuration]\n{\nHazardPoint01 = WF\nHazardPoint02 = SB\n}\n"
      "[Hazard Configuration]\n{\nHazardPoint01, FS\nHazardPoint03=MH\nHazardPoint04 HP\n}\n";
  if (!fuzzfile::WriteSeed(dir, "arena.txt", arena) || !fuzzfile::WriteSeed(dir, "layout.adf", layout)) return 1;
  std::printf("fuzz_arena_text_seeds: 2 seeds in %s\n", dir.c_str());
  return 0;
}
