// SPDX-License-Identifier: GPL-3.0-or-later
// What the game log says of the fair deal: how each round was dealt, and the evidence when
// the other program broke a fair round.
#include "app/form1.h"
#include "game/fair_round.h"

namespace parlino::app {

void Form1::OnDealKind(DealKind kind) {
    Log(QString::fromStdString(kind == DealKind::Fair ? text::kFairDealLine : text::kOpenDealLine),
        GameLogPanel::Tone::Plain);
}

void Form1::OnRulesBroken(const RulesBroken& broken) {
    for (const std::string& line : broken.evidence)
        Log(QString::fromStdString(line), GameLogPanel::Tone::Result);
}

}  // namespace parlino::app
