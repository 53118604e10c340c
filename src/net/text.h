// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the fields of a message: numbers as the peer writes them, card lists, blanks.
#pragma once

#include <string>
#include <vector>

#include "errors/runtime_error.h"

namespace parlino {

// A decimal number after optional leading blanks; a text that does not start with a digit
// reads as 0. Stored into an Integer, so a number beyond its range is an Overflow error.
Integer ReadNumber(const std::string& text);

std::string TrimLeadingBlanks(const std::string& text);

// Splits at every separator; "a,b," gives "a", "b" and a last, empty item.
std::vector<std::string> Split(const std::string& text, char separator);

// The characters from 1-based position `from` on (empty when the text is shorter).
std::string From(const std::string& text, std::size_t from);

void ReplaceAll(std::string& text, const std::string& what, const std::string& with);

}  // namespace parlino
