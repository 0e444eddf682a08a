// Writes the import benchmark's vault: make_bench_vault FOLDER [NOTES [IMAGES]].
#include <cstdio>
#include <string>

#include "BenchVault.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_vault FOLDER [NOTES [IMAGES]]\n");
    return 2;
  }
  const int notes = argc > 2 ? std::stoi(argv[2]) : 10000;
  const int images = argc > 3 ? std::stoi(argv[3]) : 2000;
  brisko::bench::MakeBenchVault(argv[1], notes, images);
  std::printf("%d notes and %d images in %s\n", notes, images, argv[1]);
  return 0;
}
