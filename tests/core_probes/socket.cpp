// SPDX-License-Identifier: GPL-3.0-or-later
// Must not build: the core does not see the socket.
#include "socket/socket.h"
