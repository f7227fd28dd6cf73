// Picture conversion speed: our whole path (load, scale to the print width, dither, raster
// bands) against ImageMagick's
//   convert in.bmp -resize 576x -dither FloydSteinberg -monochrome out.pbm
// on the same generated photo-like BMP, in the same run. Run by hand:
//   encode_bench [--runs N] [--convert PATH]
// ImageMagick (Debian imagemagick) is needed only here, so install-deps does not list it; without
// it the bench prints our figures alone.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPrintWidth = 576;
constexpr int kBandRows = 256;

void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
}

// 24-bit bottom-up BMP that looks like a photo to a ditherer: smooth shading, a few hard-edged
// shapes, fine texture and sensor-like noise.
std::string photo_bmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  std::string s = "BM";
  put(s, 54 + uint32_t(row) * h, 4);
  put(s, 0, 4);
  put(s, 54, 4);
  put(s, 40, 4);
  put(s, w, 4);
  put(s, h, 4);
  put(s, 1, 2);
  put(s, 24, 2);
  put(s, 0, 4);
  put(s, uint32_t(row) * h, 4);
  put(s, 2835, 4);
  put(s, 2835, 4);
  put(s, 0, 4);
  put(s, 0, 4);
  uint32_t seed = 12345;
  std::string line(row, '\0');
  for (int r = 0; r < h; ++r) {
    const int y = h - 1 - r;
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 27) - 16;
      const int fx = x * 1024 / w, fy = y * 1024 / h;
      int base = (fx + fy) / 8 + ((fx * fy) >> 12) % 64;
      const int dx = fx - 512, dy = (fy % 256) * 4 - 512;
      if (dx * dx + dy * dy < 200 * 200) base = 255 - base / 2;  // discs
      if ((x / 24 + y / 24) % 9 == 0) base /= 3;                 // dark tiles
      base += ((x ^ y) & 8) ? 6 : -6;                            // texture
      const int v = std::clamp(base + noise, 0, 255);
      line[x * 3 + 0] = char(std::clamp(v - 20, 0, 255));
      line[x * 3 + 1] = char(v);
      line[x * 3 + 2] = char(std::clamp(v + 25, 0, 255));
    }
    s += line;
  }
  return s;
}

size_t our_path(const std::string& file, vortek::Dithering mode) {
  vortek::GreyImage grey, fitted;
  if (vortek::load_picture(file, grey) != 1) return 0;
  vortek::prepare_special(grey, -1, -1, 0, kPrintWidth, fitted);
  const auto bands = vortek::raster_bands(vortek::dither(fitted, mode), kBandRows);
  size_t bytes = 0;
  for (const auto& b : bands) bytes += b.size();
  return bytes;
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs argv and adds the child's processor time (user and system) to cpu_ms.
bool run(const std::vector<std::string>& argv, double& cpu_ms) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cpu_ms += (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1000;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

struct Timing {
  double wall_ms = -1;  // median
  double cpu_ms = -1;   // median
};

// Medians of runs of f, which adds its processor time to its argument; failed: negative.
Timing measure(int runs, const std::function<bool(double&)>& f) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < runs; ++i) {
    double c = 0;
    const auto start = Clock::now();
    if (!f(c)) return {};
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(c);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  // /usr/bin/convert is ImageMagick itself; a convert earlier on PATH may be something else.
  std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--convert") == 0) convert = argv[i + 1];
  }
  const fs::path dir = fs::temp_directory_path() / ("encode_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);

  // Wall time is what a user waits; processor time is steadier on a busy machine.
  std::printf("%-22s %-5s %9s %9s %9s %8s %8s\n", "picture", "time", "FS ms", "Bayer ms", "IM ms",
              "IM/FS", "IM/Bayer");
  for (auto [w, h] : {std::pair(576, 2000), std::pair(1152, 4000)}) {
    const std::string in = (dir / ("photo_" + std::to_string(w) + ".bmp")).string();
    const std::string out = (dir / "out.pbm").string();
    std::ofstream(in, std::ios::binary) << photo_bmp(w, h);

    size_t bytes = 0;
    auto ours = [&](vortek::Dithering mode) {
      return [&, mode](double& cpu) {
        const double start = process_cpu_ms();
        bytes = our_path(in, mode);
        cpu += process_cpu_ms() - start;
        return bytes > 0;
      };
    };
    const Timing fs = measure(runs, ours(vortek::Dithering::FloydSteinberg));
    const Timing bayer = measure(runs, ours(vortek::Dithering::Bayer));
    const Timing im = measure(runs, [&](double& cpu) {
      return run({convert, in, "-resize", "576x", "-dither", "FloydSteinberg", "-monochrome", out},
                 cpu);
    });
    char label[64];
    std::snprintf(label, sizeof label, "%dx%d (%zu B)", w, h, bytes);
    const std::pair<const char*, double Timing::*> kinds[] = {{"wall", &Timing::wall_ms},
                                                              {"cpu", &Timing::cpu_ms}};
    for (const auto& [kind, field] : kinds) {
      const double a = fs.*field, b = bayer.*field, c = im.*field;
      if (c < 0)
        std::printf("%-22s %-5s %9.2f %9.2f %9s\n", label, kind, a, b, "n/a");
      else
        std::printf("%-22s %-5s %9.2f %9.2f %9.2f %7.1fx %7.1fx\n", label, kind, a, b, c, c / a,
                    c / b);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
