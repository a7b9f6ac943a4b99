// Built as a platform backend would be: this include must not be found.
#include "app/window_layout.h"
