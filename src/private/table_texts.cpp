// SPDX-License-Identifier: GPL-3.0-or-later
#include "private/table_texts.h"

namespace parlino::table_text {

// Gives the words that go with each mark a table can carry; with no table yet the text is empty.
std::string MarkText(TableMark mark) {
    switch (mark) {
        case TableMark::Verified:
            return kVerified;
        case TableMark::Unverified:
            return kUnverified;
        case TableMark::Open:
            return kOpen;
        case TableMark::None:
            break;
    }
    return {};
}

}  // namespace parlino::table_text
