// Sending a chat line, and the code word that switches on reveal mode instead.
#include "game/game.h"
#include "net/text.h"
#include "parlino_config.h"

namespace parlino {

void Game::cmdSend_Click(const std::string& text) {
    Event("cmdSend_Click", [&] {
        if (text == PARLINO_REVEAL_CODE) {
            st_.RevealMode = kTrue;
            return;
        }
        std::string escaped = text;
        ReplaceAll(escaped, "(", "{LPAREN}");
        ReplaceAll(escaped, ")", "{RPAREN}");
        TalkToRemote("C:" + escaped);
        screen_.AddChatLine("YOU: " + text);
    });
}

}  // namespace parlino
