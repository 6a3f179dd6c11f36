// What this machine charges for the first touch of a page of fresh memory, in microseconds:
// the median of five rounds over 16 MiB. Start-up is a series of such touches (every page of
// heap, stack, image and relocated library data a program uses), so this is the price list
// beside bench/startup_ratio.sh's page-fault counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

int main() {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t pages = (16u << 20) / page;
  std::vector<double> rounds;
  for (int round = 0; round < 5; ++round) {
    void* area = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
      std::perror("page_touch_cost: mmap");
      return 1;
    }
    volatile char* bytes = static_cast<char*>(area);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < pages; ++i) bytes[i * page] = 1;
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    rounds.push_back(elapsed.count() / pages);
    munmap(area, pages * page);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("%.2f\n", rounds[rounds.size() / 2]);
  return 0;
}
