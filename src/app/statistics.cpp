// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/statistics.h"

#include <QSettings>
#include <algorithm>

#include "bot/levels.h"

namespace parlino::app {

// Tallies rounds and games per opponent, stores the tallies in QSettings and puts them into words.
// The two Add methods change a Record in memory only, so a caller loads, adds and then saves.
// Loading and saving both walk kFields, which ties each stored key to its member. StatisticsWords
// reads the stored records, so it shows only what has been saved.
void Record::Add(const RoundSummary& round) {
    const int margin = round.local.result - round.remote.result;
    if (margin > 0) {
        ++roundsWon;
    } else if (margin < 0) {
        ++roundsLost;
    } else {
        ++roundsTied;
    }
    bestRound = std::max(bestRound, round.local.result);
}

void Record::Add(const GameResult& game) {
    if (game.won) {
        ++gamesWon;
        // A win after losses starts again at 1: -3 is raised to 0, then becomes 1, while 2 becomes
        // 3.
        streak = std::max(streak, 0) + 1;
        longestStreak = std::max(longestStreak, streak);
    } else {
        ++gamesLost;
        // The mirror case: a loss after four wins turns 4 into 0 and then -1. longestStreak keeps
        // its value.
        streak = std::min(streak, 0) - 1;
    }
}

namespace {

// Gives, for example, "statistics/friend/gamesWon".
QString Key(const QString& opponent, const char* figure) {
    return "statistics/" + opponent + "/" + figure;
}

struct Field {
    const char* key;
    int Record::*value;
};
// A counter added to Record is neither loaded nor saved until it has an entry here. Changing a
// key's text makes the value stored under the old one read as 0.
constexpr Field kFields[] = {
    {"gamesWon", &Record::gamesWon},     {"gamesLost", &Record::gamesLost},
    {"roundsWon", &Record::roundsWon},   {"roundsLost", &Record::roundsLost},
    {"roundsTied", &Record::roundsTied}, {"bestRound", &Record::bestRound},
    {"streak", &Record::streak},         {"longestStreak", &Record::longestStreak},
};

QString Plural(int n, const char* one, const char* many) {
    return QString::number(n) + " " + (n == 1 ? one : many);
}

QString StreakWords(int streak) {
    // Leaves out the number for a single game: "won the last game", but "won the last 3 games".
    const auto last = [](int n) { return n == 1 ? QString("game") : Plural(n, "game", "games"); };
    if (streak > 0) return "won the last " + last(streak);
    if (streak < 0) return "lost the last " + last(-streak);
    return "no game finished yet";
}

}  // namespace

Record LoadRecord(QSettings& settings, const QString& opponent) {
    Record r;
    for (const Field& f : kFields) r.*f.value = settings.value(Key(opponent, f.key), 0).toInt();
    return r;
}

void SaveRecord(QSettings& settings, const QString& opponent, const Record& record) {
    for (const Field& f : kFields) settings.setValue(Key(opponent, f.key), record.*f.value);
}

QStringList StatisticsWords(QSettings& settings) {
    QStringList out;
    std::vector<std::pair<QString, QString>> opponents;
    for (const bot::LevelInfo& l : bot::kLevels) {
        opponents.emplace_back(l.id, QString("Against the computer (%1)").arg(l.title));
    }
    opponents.emplace_back(kFriend, "Against friends");
    for (const auto& [id, title] : opponents) {
        const Record r = LoadRecord(settings, id);
        if (r.Empty()) continue;
        out << QString(
                   "%1: games won %2, lost %3; rounds won %4, lost %5, tied %6; best round "
                   "%7 points; %8; longest run of games won: %9.")
                   .arg(title)
                   .arg(r.gamesWon)
                   .arg(r.gamesLost)
                   .arg(r.roundsWon)
                   .arg(r.roundsLost)
                   .arg(r.roundsTied)
                   .arg(r.bestRound)
                   .arg(StreakWords(r.streak))
                   .arg(r.longestStreak);
    }
    if (out.isEmpty()) out << "No round has been played yet.";
    return out;
}

}  // namespace parlino::app
