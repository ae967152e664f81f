// Program entry.  The window is not built yet: the program lists the serial
// ports it finds and says so.
#include <iostream>

#include "src/manager/ManagerObj.h"

int main()
{
    ManagerObj manager(APP_LANGUAGE);
    std::cout << manager.GetStrByEWord(EW_CONFIGURATOR) << '\n';
    for (const std::string& port : manager.GetPortsList())
        std::cout << "  " << port << '\n';
    std::cout << "The main window is not part of this build yet." << std::endl;
    return 0;
}
