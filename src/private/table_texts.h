// SPDX-License-Identifier: GPL-3.0-or-later
// The private table's words to the player, each written once.
#pragma once

#include <string>

#include "private/table_front.h"

namespace parlino::table_text {

// Holds the sentences given to the player or the log when a private table is marked, refused or
// ended. Each closes with a full stop, because more text may follow it, as in the host's
// wrong-code line, which goes on after this one.
inline const std::string kCodeMismatch = "The invitation code does not match.";
inline const std::string kVerified = "Private table: verified with the code.";
inline const std::string kUnverified =
    "Encrypted, not verified (LAN): no invitation code was shown, so the connection is safe "
    "from listeners but not from someone who can change it.";
inline const std::string kOpen =
    "Open table: your opponent's program speaks the documented protocol; messages travel as "
    "clear text.";
// ReadSealed picks this for a failed check and kRecordTooLong for an overlong record. The reader
// hands on nothing of the faulty record, which is what makes the last sentence of both true.
inline const std::string kRecordFailed =
    "The connection was ended: a message from the other side failed its check (changed, "
    "replayed, reordered or cut short). Nothing of it was applied.";
inline const std::string kRecordTooLong =
    "The connection was ended: the other side sent a record longer than any message. Nothing "
    "of it was applied.";
inline const std::string kRecordCut =
    "The connection ended in the middle of a message; the unfinished message was not applied.";
// The client's answer to a body it cannot read or that comes out of turn.
inline const std::string kHandshakeBroken =
    "The connection was ended: the other program broke off setting up the private table.";
inline const std::string kNoCodeGiven = "No invitation code was given, so the game was not joined.";
inline const std::string kHostIsOpen =
    "The host's program speaks only the documented protocol: it cannot check the invitation "
    "code and the game would travel as clear text, so it was not joined. Connect without the "
    "code to play an open table.";
inline const std::string kTooManyAttempts =
    "Too many wrong invitation codes were tried; wait a moment and try again.";

// What the mark beside the status says.
std::string MarkText(TableMark mark);

}  // namespace parlino::table_text
