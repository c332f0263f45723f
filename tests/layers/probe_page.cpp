// Stands for a page's source: only its compile flags are used.
#include "page.h"
#include "station.h"
