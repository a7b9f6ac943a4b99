// Built as the harness is: this include must not be found.
#include "tests/schedule/fakes.h"
