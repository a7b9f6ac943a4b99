// Built as a Windows file of the platform is: this include must not be found.
#include "platform/linux/keys/desktop_key_sender.h"
