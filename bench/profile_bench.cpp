// The profile's costs at scale: a first read from a 10 MB profile (its parse), a read from the
// kept text, the preset list of 10,000 items filled and stored, and the setup dialog with that
// list opening and saving one preset.  "heap_MB" is what the platform holds after the first
// read, beyond what it held before.
#include "resources/resource_ids.h"
#include "tests/common/temp_dir.h"
#include "tests/system/system_state.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/host.h"
#include "win16/kernel/module.h"
#include "win16/kernel/profile.h"
#include "win16/platform.h"

#include <benchmark/benchmark.h>
#include <win16/win16.h>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace gyrell {
namespace {

constexpr size_t kLarge = 10 << 20;
constexpr int kPresets = 10000;
const char* const kSection = "Screen Saver.Gyrell";

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string PresetKey(int n) { return "SAVED_" + std::to_string(n); }
std::string PresetValue(int n) {
  return "Preset " + std::to_string(100000 + n) + " ..... [60,300,20,20,15,1,4]";
}

std::string PresetProfile() {
  std::string text = "[Screen Saver.Gyrell]\nGyrell=60\nScale=300\n";
  for (int n = 0; n < kPresets; ++n) text += PresetKey(n) + "=" + PresetValue(n) + "\n";
  return text + "\n[ScreenSaver]\nPassword=abc\n";
}

size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

// A first read, with the file parsed: from 10 MB of blank lines, or of keys in the section read.
void BM_FirstReadOf10MB(benchmark::State& state, bool keys) {
  test::TempDir dir("gyrell-bench");
  std::string text;
  if (keys) {
    text = "[Screen Saver.Gyrell]\n";
    for (int n = 0; text.size() < kLarge; ++n) {
      text.append(1, 'k').append(std::to_string(n)).append("=1\n");
    }
    text += "Gyrell=42\n";
  } else {
    text = std::string(kLarge, '\n') + "[Screen Saver.Gyrell]\nGyrell=42\n";
  }
  Put(dir.File("control.ini"), text);
  text = std::string();
  double heap = 0;
  for (auto _ : state) {
    win16::Boot({.profileDirectory = dir.Path()});
    size_t before = HeapInUse();
    benchmark::DoNotOptimize(GetPrivateProfileInt(kSection, "Gyrell", 60, "control.ini"));
    heap = static_cast<double>(HeapInUse() - before) / (1 << 20);
    win16::Shutdown();
  }
  state.counters["heap_MB"] = heap;
}
BENCHMARK_CAPTURE(BM_FirstReadOf10MB, blank_lines, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstReadOf10MB, keys, true)->Unit(benchmark::kMillisecond);

// The dialog's fill: SAVED_0, SAVED_1, ... read one by one up to the first missing one.
void BM_FillPresetList(benchmark::State& state) {
  test::TempDir dir("gyrell-bench");
  Put(dir.File("control.ini"), PresetProfile());
  win16::Boot({.profileDirectory = dir.Path()});
  for (auto _ : state) {
    char value[256];
    for (int n = 0;; ++n) {
      GetPrivateProfileString(kSection, PresetKey(n).c_str(), "", value, sizeof value,
                              "control.ini");
      if (value[0] == '\0') break;
    }
  }
  win16::Shutdown();
}
BENCHMARK(BM_FillPresetList)->Unit(benchmark::kMillisecond);

// The list stored as the dialog stores it: SAVED_0 .. SAVED_N removed, N written, committed.
void BM_StorePresetList(benchmark::State& state) {
  test::TempDir dir("gyrell-bench");
  Put(dir.File("control.ini"), PresetProfile());
  win16::Boot({.profileDirectory = dir.Path()});
  for (auto _ : state) {
    for (int n = 0; n <= kPresets; ++n) {
      WritePrivateProfileString(kSection, PresetKey(n).c_str(), nullptr, "control.ini");
    }
    for (int n = 0; n < kPresets; ++n) {
      WritePrivateProfileString(kSection, PresetKey(n).c_str(), PresetValue(n).c_str(),
                                "control.ini");
    }
    win16::kernel::CommitProfiles();
  }
  win16::Shutdown();
}
BENCHMARK(BM_StorePresetList)->Unit(benchmark::kMillisecond);

// Runs the setup dialog; `atOpen` runs once it waits for input, then the dialog is cancelled.
class SetupHost : public win16::PlatformHost {
 public:
  std::function<void()> atOpen;
  void Idle(std::optional<uint32_t> until) override {
    if (atOpen) {
      std::function<void()> action = std::move(atOpen);
      atOpen = nullptr;
      action();
      SendMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (until) win16::kernel::AdvanceVirtualClock(*until - win16::kernel::Now() + 1);
  }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The setup dialog with 10,000 presets: `opening` times its start until it waits for input,
// else one Save of a preset with its whole list stored and committed.
void BM_SetupDialog(benchmark::State& state, bool opening) {
  test::TempDir dir("gyrell-bench");
  const std::string profile = PresetProfile();
  for (auto _ : state) {
    Put(dir.File("control.ini"), profile);
    win16::Boot({.profileDirectory = dir.Path()});
    test::ResetSystemState();
    HINSTANCE instance = win16::kernel::LoadModule(ModuleDefinition);
    SetupHost host;
    win16::SetHost(&host);
    double seconds = 0;
    Clock::time_point start = Clock::now();
    host.atOpen = [&] {
      if (opening) {
        seconds = Seconds(start);
        return;
      }
      HWND dialog = GetActiveWindow();
      SetWindowText(GetDlgItem(dialog, IDC_PRESETS), "Mine");
      Clock::time_point saving = Clock::now();
      SendMessage(dialog, WM_COMMAND, IDC_SAVEPRESET, 0);
      win16::kernel::CommitProfiles();
      seconds = Seconds(saving);
    };
    char line[] = "/c";
    WinMain(instance, NULL_HANDLE, line, SW_SHOWNORMAL);
    state.SetIterationTime(seconds);
    win16::SetHost(nullptr);
    win16::Shutdown();
  }
}
BENCHMARK_CAPTURE(BM_SetupDialog, opens, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetupDialog, saves_a_preset, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gyrell
