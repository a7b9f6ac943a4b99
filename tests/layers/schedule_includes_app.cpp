// Built as the schedule core would be: this include must not be found.
#include "app/window_layout.h"
