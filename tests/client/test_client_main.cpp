// The client as the end-to-end tests run it: the same root, QML and start-up as the shipped program, with the
// line protocol of TestProtocol on its standard input and output.
#include "test_protocol.h"

#include "root/client_main.h"

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<TestProtocol> protocol;
    ClientStartSteps steps;
    steps.beforeWindow = [&protocol](ReelmondeApp &root) {
        protocol = std::make_unique<TestProtocol>(&root);
        protocol->reportBeforeWindow();
    };
    steps.afterWindow = [&protocol](ReelmondeApp &) { protocol->startWithWindow(); };
    return runClient(argc, argv, steps);
}
