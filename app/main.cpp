// The program's entry point: starts the application and hands over to the start-up.
#include <QApplication>

#include "Startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TStartup startup{TStartupOptions{}};
    return startup.Run();
}
