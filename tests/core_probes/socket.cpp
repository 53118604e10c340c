// Must not build: the core does not see the socket.
#include "socket/socket.h"
