// Built as the schedule core would be: this include must not be found.
#include "platform/portable/key_notation.h"
