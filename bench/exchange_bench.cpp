// How much the manager's read and write runs add to the time the line itself
// needs.  A model-68 device is emulated behind a pseudo-terminal with wire
// time switched on: each answer leaves after (request + answer bytes) x 10
// bits at the line speed plus a fixed turnaround.  For every speed the
// program reads all settings and writes all writable ones, as the window's
// loops do, and compares the wall time with the emulated line time; the CPU
// time of the thread that drives the manager shows how much of the
// difference is the manager's own work.
//
//   exchange_bench [--smoke] [--repeat N] [--turnaround-us N]
//
// --smoke: 38400 and 9600 baud once each, a check that the runs work; one
// sample is not judged against the targets.  Otherwise N runs (default 9).
//
// Exit code: 0 when every run succeeded (and, outside --smoke, the targets at
// 38400 and 9600 baud are met), 1 when a target is missed, 2 when an
// operation failed, 3 on a usage error.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/DeviceEmulator.h"
#include "support/FakeSysfs.h"
#include "manager/ManagerObj.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: the manager's own share of a run.
double ThreadCpuMs()
{
    struct timespec ts = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

constexpr unsigned kAddress = 1;
constexpr DevType kModel = DT_F5345_3M;

struct Options {
    bool smoke = false;
    unsigned repeat = 9;  // the median of nine runs is judged
    unsigned turnaround_us = 2000;
};

// The most a run may take beyond its line time, as a ratio; 0: no target.
double TargetFor(BaudRate rate)
{
    switch (rate) {
    case BR_38400:
        return 1.05;
    case BR_9600:
        return 1.02;
    default:
        return 0.0;
    }
}

struct Sample {
    std::size_t exchanges = 0;
    double wall_ms = 0.0;
    double emulated_ms = 0.0;
    double cpu_ms = 0.0;  // CPU time of the calling thread, system time included
    double Ratio() const { return emulated_ms > 0.0 ? wall_ms / emulated_ms : 0.0; }
};

struct Row {
    BaudRate rate;
    const char* phase;
    std::vector<Sample> samples;
};

// One device on an emulated line and a manager that knows it.
class Bench {
public:
    Bench(BaudRate rate, unsigned turnaround_us) : rate(rate)
    {
        LinkSetup link;
        link.tty_class_dir = sysfs.TtyClassDir();
        link.dev_dir = sysfs.DevDir();
        manager = std::make_unique<ManagerObj>(ManagerObj::kLanguageEnglish, link);
        emulator.SetWireTime(true, turnaround_us);
        emulator.AddDevice(kModel, kAddress, rate);
    }

    bool Ready()
    {
        const ConnectionItem item{emulator.SlavePath(), DT_SPARE_04, kAddress, rate, false};
        if (!sysfs.IsReady() || !emulator.IsReady() || !manager->AddDeviceToList(item)) {
            std::fprintf(stderr, "cannot list the device: %s\n", manager->GetErrMsg().c_str());
            return false;
        }
        manager->SetCurrentDeviceId(0);
        return true;
    }

    bool Read(Sample& sample)
    {
        return Measure([this] { return manager->ConnectToDev(0); }, sample);
    }

    // Every writable setting the model allows, but the link parameters, so
    // that the device stays where the manager looks for it.
    bool Write(Sample& sample)
    {
        manager->SetAllCommand(true);
        manager->SetCommandChange("Da", false);
        manager->SetCommandChange("Dv", false);
        return Measure([this] { return manager->WriteSettingsToDev(); }, sample);
    }

private:
    // The window's driving loop, timed from the first call to the last.
    template <typename Step>
    bool Measure(Step step, Sample& sample)
    {
        emulator.ResetEmulatedTime();
        emulator.ClearLogs();
        manager->ResetSM();
        bool ok = true;
        const double cpu_start = ThreadCpuMs();
        const Clock::time_point start = Clock::now();
        while (ok && manager->GetSMState() != SM_DONE)
            ok = step();
        const Clock::time_point end = Clock::now();
        sample.cpu_ms = ThreadCpuMs() - cpu_start;
        manager->ResetSM();
        sample.exchanges = emulator.Frames().size();
        sample.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
        sample.emulated_ms = double(emulator.EmulatedTimeNs()) / 1e6;
        if (!ok)
            std::fprintf(stderr, "run failed: %s\n", manager->GetErrMsg().c_str());
        return ok;
    }

    BaudRate rate;
    FakeSysfs sysfs;
    DeviceEmulator emulator;
    std::unique_ptr<ManagerObj> manager;
};

Sample Median(std::vector<Sample> samples)
{
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.Ratio() < b.Ratio(); });
    return samples[samples.size() / 2];
}

// Read and write at one speed, `repeat` times each; false when a run failed.
bool RunSpeed(BaudRate rate, const Options& opt, std::vector<Row>& rows)
{
    Bench bench(rate, opt.turnaround_us);
    if (!bench.Ready())
        return false;
    Row read{rate, "read", {}};
    Row write{rate, "write", {}};
    for (unsigned i = 0; i < opt.repeat; ++i) {
        Sample r;
        Sample w;
        if (!bench.Read(r) || !bench.Write(w))
            return false;
        read.samples.push_back(r);
        write.samples.push_back(w);
    }
    rows.push_back(read);
    rows.push_back(write);
    return true;
}

// Prints the table; true when every speed with a target meets it.
bool Report(const std::vector<Row>& rows, const Options& opt)
{
    std::printf("turnaround %u us, %u repetition(s), median ratio\n", opt.turnaround_us,
                opt.repeat);
    std::printf("%6s  %-5s  %9s  %9s  %11s  %6s  %6s  %s\n", "speed", "phase", "exchanges",
                "wall ms", "emulated ms", "ratio", "cpu ms", "target");
    bool met = true;
    for (const Row& row : rows) {
        const Sample m = Median(row.samples);
        const double target = TargetFor(row.rate);
        std::string verdict = "none";
        if (opt.smoke) {
            verdict = "not judged (one sample)";
        } else if (target > 0.0) {
            const bool ok = m.Ratio() <= target;
            met = met && ok;
            char text[32];
            std::snprintf(text, sizeof text, "%.2f %s", target, ok ? "met" : "MISSED");
            verdict = text;
        }
        std::printf("%6s  %-5s  %9zu  %9.1f  %11.1f  %6.3f  %6.2f  %s\n",
                    SpeedName[row.rate - 1].c_str(), row.phase, m.exchanges, m.wall_ms,
                    m.emulated_ms, m.Ratio(), m.cpu_ms, verdict.c_str());
    }
    return met;
}

bool ParseNumber(const char* text, unsigned long min, unsigned& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || text[0] == '-' || v < min || v > 1000000)
        return false;
    value = unsigned(v);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& opt)
{
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--smoke") == 0) {
            opt.smoke = true;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && has_value) {
            if (!ParseNumber(argv[++i], 1, opt.repeat))
                return false;
        } else if (std::strcmp(argv[i], "--turnaround-us") == 0 && has_value) {
            if (!ParseNumber(argv[++i], 0, opt.turnaround_us))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        std::fprintf(stderr, "usage: %s [--smoke] [--repeat N] [--turnaround-us N]\n", argv[0]);
        return 3;
    }
    std::vector<BaudRate> speeds = {BR_38400, BR_19200, BR_9600, BR_4800};
    if (opt.smoke) {
        speeds = {BR_38400, BR_9600};
        opt.repeat = 1;
    }
    std::vector<Row> rows;
    for (BaudRate rate : speeds) {
        if (!RunSpeed(rate, opt, rows))
            return 2;
    }
    const bool met = Report(rows, opt);
    return met ? 0 : 1;
}
