// Built as one Linux way of typing is: another way's insides must not be found.
#include "platform/linux/x11/x11_keyboard.h"
