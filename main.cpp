// Program entry: one manager for the whole run, one window over it.  The
// event loop runs only when the window's port search found a port.
#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include "MainWindow.h"
#include "manager/ManagerObj.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon("://resource/011.png"));
    QApplication::setStyle(QStyleFactory::create("fusion"));
    auto* manager = new ManagerObj(APP_LANGUAGE);
    MainWindow window(manager);
    if (!window.GetErrorFlag()) {
        delete manager;
        return 1;
    }
    window.Init();
    window.show();
    const int result = QApplication::exec();
    delete manager;
    return result;
}
