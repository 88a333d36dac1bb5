// The hot loops again, for processors with POPCNT; compiled with that
// instruction set and used only where the processor has it.
#define BRELVANE_SEARCH_NS SearchPopcnt
#define BRELVANE_SEARCH_NAME "popcnt"
#include "uSearchCore.inc"
