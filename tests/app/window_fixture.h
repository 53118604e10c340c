// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window tests: a Form1 on a fake socket that answers every box with Yes or
// OK, and ways to size it and wait for it without a wall clock deciding the outcome.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "bot/moves.h"
#include "bot/strategy.h"
#include "display/twips.h"
#include "support/fake_link.h"

namespace parlino::testing {

struct Boxes {
    std::vector<std::string> texts;
    std::vector<std::string> titles;
    int ended = -1;
};

// A settings file of its own for each window, so nothing one test chooses is remembered in
// the next (nor in the user's own settings).
inline QString FreshSettingsFile() {
    static QTemporaryDir dir;
    static int count = 0;
    return dir.filePath(QString("settings-%1.ini").arg(++count));
}

inline app::Form1Options TestOptions(Boxes& boxes, bool maximise = false) {
    app::Form1Options o;
    o.maximiseOnActivate = maximise;
    o.end = [&boxes](int code) { boxes.ended = code; };
    o.msgBox = [&boxes](const std::string& text, Buttons buttons, const std::string& title, Icon) {
        boxes.texts.push_back(text);
        boxes.titles.push_back(title);
        return buttons == Buttons::YesNo ? kAnswerYes : kAnswerOk;
    };
    o.inputBox = [](const std::string&, const std::string&, const std::string& d) { return d; };
    // A fake link has no use for the computer's socket pair.
    o.useConnectedDescriptor = [](int descriptor) { ::close(descriptor); };
    o.settingsFile = FreshSettingsFile();
    // The window's inside is then the whole window below the menu, as designed.
    o.showLog = false;
    return o;
}

// Spins the event loop until done() holds, at most `rounds` short waits: a hang guard, long
// enough for a machine loaded with other builds and tests (30 s by default).
inline bool WaitFor(const std::function<bool()>& done, int rounds = 6000) {
    for (int i = 0; i < rounds && !done(); ++i) QTest::qWait(5);
    return done();
}

// Plays the window's side with the default level's legal moves until done() holds, at most
// `steps` times (a hang guard): a move whenever it is the window's turn, else a short wait;
// afterStep looks at the window after each. A simpler player (one that only discards its
// highest card) can be stuck with a last card it may not discard and stall the rounds.
inline bool PlayTheWindowsSide(app::Form1& form, const std::function<bool()>& done,
                               const std::function<void()>& afterStep, int steps = 250000) {
    bot::Player chooser(bot::Level::Default, 11);
    for (int step = 0; step < steps && !done(); ++step) {
        const std::optional<bot::Move> move =
            form.game().State().MyTurn != 0 && !form.game().Waiting() ? chooser.Choose(form.game())
                                                                      : std::nullopt;
        if (move) {
            bot::Perform(form.game(), *move);
        } else {
            QTest::qWait(2);
        }
        afterStep();
    }
    return done();
}

// Gives the window's inside the size in pixels and waits until the window has taken it;
// the menu bar, the status bar and the side panel take what they take around it.
inline bool SetClientSize(app::Form1& form, QSize size) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QSize around = form.size() - form.centralWidget()->size();
        form.resize(size + around);
        if (WaitFor([&] { return form.centralWidget()->size() == size; }, 200)) return true;
    }
    return form.centralWidget()->size() == size;
}

inline QSize DesignPixels() {
    return {static_cast<int>(app::kDesignWidth / 15), static_cast<int>(app::kDesignHeight / 15)};
}

// A window on a fake link, its table's state and melds at hand for the test to set.
class WindowTest : public ::testing::Test {
protected:
    FakeLink link;
    Boxes boxes;
    app::Form1 form{link, TestOptions(boxes)};
    TableState& st = form.game().MutableState();
    MeldTable& melds = form.game().MutableMelds();

    // The local player's turn (before the draw) in a round in play, against a connected peer.
    void OurTurn() {
        st.Role = kServer;
        link.states[1] = kStateConnected;
        st.GamesPlayed = 1;
        st.MyTurn = kTrue;
        st.HasDrawn = 0;
        form.game().SetPauseMilliseconds(0);
    }
    // How many cards of the hand are selected.
    int Selected() {
        int n = 0;
        for (int i = 0; i < st.LocalCount; ++i) n += form.game().LocalSelection()[i] != 0;
        return n;
    }
};

// Lays cards out as one more column of the table, laid by side.
inline void AddColumn(MeldTable& melds, std::initializer_list<Integer> cards, Side side) {
    const int col = melds.ColumnCount();
    melds.Tags.resize(static_cast<std::size_t>((col + 1) * kMeldRows), 0);
    int row = 0;
    for (Integer c : cards) melds.Tag(col * kMeldRows + row++) = c;
    melds.SetOwner(col, side);
}

template <typename T = QWidget>
T* Control(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

}  // namespace parlino::testing
