// SPDX-License-Identifier: GPL-3.0-or-later
// Must not build: the core does not see the card pictures.
#include "display/card_deck.h"
