#include "sim/SimServer.h"

int main() { return 1; }
