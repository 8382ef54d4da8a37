// vdhost: the host of the handheld terminals on the I/O box line.
#include "vdhost_program.h"
#include "window_module.h"

int main(int argc, char** argv) {
    return vdhost::runVdhost(argc, argv, vdhost::openInstalledWindowModule);
}
