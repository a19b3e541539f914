#include "root/client_main.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

int main(int argc, char *argv[])
{
    ClientStartSteps steps;
    steps.beforeApplication = [] { QtWebEngineQuick::initialize(); };
    return runClient(argc, argv, steps);
}
