// Built as the portable part of the platform is: this include must not be found.
#include "platform/linux/keys/keysym.h"
