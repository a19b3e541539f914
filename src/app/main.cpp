/*
 * Passes the program's arguments to runClient and returns its result as the exit code.
 */
#include "root/client_main.h"

int main(int argc, char *argv[])
{
    return runClient(argc, argv);
}
