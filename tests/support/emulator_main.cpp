// Standalone device line: device_emulator MODEL:ADDRESS:BAUD ...
// Prints the pseudo-terminal path to open, then serves until SIGTERM or SIGINT.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DeviceEmulator.h"

namespace {

bool ParseDevice(const char* text, int& model, int& address, int& baud)
{
    char tail = 0;
    return sscanf(text, "%d:%d:%d%c", &model, &address, &baud, &tail) == 3 && model >= 0 &&
           model < kDevTypeCount && address >= 0 && address <= 255 && baud >= BR_4800 &&
           baud <= BR_38400;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODEL:ADDRESS:BAUD ...  (BAUD 1=4800 2=9600 3=19200 4=38400)\n",
                argv[0]);
        return 2;
    }
    // Block the signals before the serving thread starts so that only
    // sigwait below receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    auto emulator = std::make_unique<DeviceEmulator>();
    if (!emulator->IsReady()) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        int model = 0;
        int address = 0;
        int baud = 0;
        if (!ParseDevice(argv[i], model, address, baud)) {
            fprintf(stderr, "bad device '%s'\n", argv[i]);
            return 2;
        }
        emulator->AddDevice(static_cast<DevType>(model), static_cast<unsigned>(address),
                            static_cast<BaudRate>(baud));
    }
    printf("%s\n", emulator->SlavePath().c_str());
    fflush(stdout);
    int received = 0;
    sigwait(&stop_signals, &received);
    return 0;
}
