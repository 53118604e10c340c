// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a chat line, and the code word that switches on reveal mode instead.
#include "game/encoding.h"
#include "game/game.h"
#include "game/texts.h"
#include "net/text.h"
#include "parlino_config.h"

namespace parlino {

void Game::cmdSend_Click(const std::string& line) {
    Event("cmdSend_Click", [&] {
        if (line == PARLINO_REVEAL_CODE) {
            st_.RevealMode = kTrue;
            return;
        }
        std::string escaped = line;
        ReplaceAll(escaped, "(", "{LPAREN}");
        ReplaceAll(escaped, ")", "{RPAREN}");
        TalkToRemote(kChatBody + escaped);
        screen_.AddChatLine(text::kYouSay + line);
    });
}

}  // namespace parlino
