// Built as a Linux file of the platform is: this include must not be found.
#include "platform/windows/wide_text.h"
