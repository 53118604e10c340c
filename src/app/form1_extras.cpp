// SPDX-License-Identifier: GPL-3.0-or-later
// What the window adds for the player beside the design: the score sheet, the statistics
// kept between runs, and the log's lines for the opponent joining, each deal and the reason
// of each refusal.
#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QVBoxLayout>

#include "app/dock_fit.h"
#include "app/form1.h"
#include "app/refusal_words.h"
#include "app/statistics.h"
#include "net/chat_text.h"

namespace parlino::app {

namespace {
// These keys outlive a run: under a new spelling the stored choice would no longer be found and
// the default would apply.
const char* const kKeyShowSheet = "window/showScoreSheet";
const char* const kKeyHandBySuit = "hand/bySuit";
}  // namespace

// Needs the log dock, the settings, the chat box and the Options and Help menus to exist already,
// since it copies from or adds to each of them.
void Form1::BuildExtras() {
    // Whatever is typed reaches the peer whole: the box takes no more than the peer shows.
    txtSay->setMaxLength(static_cast<int>(kMaxPeerChatChars));

    dockSheet_ = new QDockWidget("Score Sheet", this);
    dockSheet_->setObjectName("dockSheet");
    dockSheet_->setFeatures(dockLog_->features());
    dockSheet_->setAllowedAreas(dockLog_->allowedAreas());
    // The sheet, and under it how the last round ended, until the next one ends.
    auto* sheetPage = new QWidget(dockSheet_);
    auto* sheetLayout = new QVBoxLayout(sheetPage);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheet_ = new ScoreSheet(sheetPage);
    lastTable_ = new QLabel(sheetPage);
    lastTable_->setObjectName("lblLastTable");
    lastTable_->setWordWrap(true);
    lastTable_->setTextFormat(Qt::PlainText);
    lastTable_->setContentsMargins(4, 2, 4, 2);
    // The stretch of 1 gives spare height to the sheet; the label below takes only what its
    // wrapped text needs.
    sheetLayout->addWidget(sheet_, 1);
    sheetLayout->addWidget(lastTable_);
    dockSheet_->setWidget(sheetPage);
    addDockWidget(Qt::RightDockWidgetArea, dockSheet_);
    tabifyDockWidget(dockLog_, dockSheet_);
    // Tabbed docks share one place, so the log is raised to be the one in front at the start.
    dockLog_->raise();
    QAction* showSheet = dockSheet_->toggleViewAction();
    showSheet->setText("Show Score Sheet");
    showSheet->setObjectName("mnuShowSheet");
    mnuOptions->addAction(showSheet);
    // With nothing stored yet, the sheet follows the option that governs the log.
    dockSheet_->setVisible(settings_->value(kKeyShowSheet, options_.showLog).toBool());
    // triggered fires when the player picks the item, not when code changes the dock's visibility,
    // so setVisible above stores nothing.
    connect(showSheet, &QAction::triggered, this,
            [this](bool shown) { settings_->setValue(kKeyShowSheet, shown); });
    new DockFit(*this, {dockLog_, dockSheet_}, {kDesignWidth / kDesignHeight});

    // The hand's order: by rank as the game deals it, or by suit; remembered.
    QMenu* order = mnuOptions->addMenu("Sort Hand");
    order->setObjectName("mnuSortHand");
    auto* orders = new QActionGroup(this);
    const bool bySuit = settings_->value(kKeyHandBySuit, false).toBool();
    for (const bool suit : {false, true}) {
        QAction* a = order->addAction(suit ? "By Suit" : "By Rank");
        a->setObjectName(suit ? "mnuSortBySuit" : "mnuSortByRank");
        a->setCheckable(true);
        // Exactly one of the two passes matches the stored value, so one item starts checked; the
        // group then keeps the choice exclusive.
        a->setChecked(suit == bySuit);
        orders->addAction(a);
        connect(a, &QAction::triggered, this, [this, suit] {
            settings_->setValue(kKeyHandBySuit, suit);
            Command([&] {
                game_.SetHandBySuit(suit);
                // Sort before redrawing, or the window would show the hand in its former order.
                game_.SortHand();
                game_.RefreshHands('L');
            });
        });
    }
    // Sets the order only: unlike the menu handler, it neither sorts nor redraws.
    game_.SetHandBySuit(bySuit);

    QAction* statistics = mnuHelp->addAction("Statistics");
    statistics->setObjectName("mnuStatistics");
    connect(statistics, &QAction::triggered, this, [this] { ShowStatistics(); });
}

// The name that records are loaded and saved under; an empty level means the opponent is a friend,
// not the computer.
QString Form1::Opponent() const {
    return computerLevel_.isEmpty() ? kFriend : computerLevel_;
}

// Runs at every ShowScores, so deals_ must remember between calls what it has seen; an empty
// result logs nothing.
void Form1::NoticeDeal() {
    for (const std::string& line : deals_.Seen(game_.State()))
        Log(QString::fromStdString(line), {});
}

// Ask passes every box's text through here before opening the box; text that yields no words
// leaves no line in the log.
void Form1::LogRefusal(const std::string& boxText) {
    const std::string words = RefusalWords(boxText);
    if (!words.empty()) Log(QString::fromStdString(words), {});
}

// The label is worded from the live state and melds, so this must run while the finished round is
// still on the table.
void Form1::NoteRound(const RoundSummary& round) {
    sheet_->AddRound(round);
    lastTable_->setText(QString::fromStdString(FinalTableWords(game_.State(), game_.Melds())));
    Record record = LoadRecord(*settings_, Opponent());
    record.Add(round);
    SaveRecord(*settings_, Opponent(), record);
}

void Form1::NoteGame(const GameResult& result) {
    sheet_->EndGame(result);
    deals_.GameOver();
    // Loaded afresh, so the rounds NoteRound has already saved are kept when the game's result is
    // added.
    Record record = LoadRecord(*settings_, Opponent());
    record.Add(result);
    SaveRecord(*settings_, Opponent(), record);
}

// Form_Resize calls this after the resizer has run. The search is recursive, so submenus are
// reached too, including Sort Hand, which is not among the design menus.
void Form1::OneMenuFont() {
    const QFont font = menuBar()->font();
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setFont(font);
}

// The dialog is built at the first call and found again by its object name; closing only hides it,
// so later calls reuse it.
void Form1::ShowStatistics() {
    auto* box = findChild<QDialog*>("Statistics");
    if (!box) {
        box = new QDialog(this);
        box->setObjectName("Statistics");
        box->setWindowTitle("Statistics");
        auto* layout = new QVBoxLayout(box);
        auto* text = new QLabel(box);
        text->setObjectName("statisticsText");
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
        connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::hide);
        layout->addWidget(buttons);
        box->resize(520, 260);
    }
    // Set on every call, so a reused dialog shows the records as they stand now.
    box->findChild<QLabel*>("statisticsText")->setText(StatisticsWords(*settings_).join("\n\n"));
    box->show();
    box->raise();
}

}  // namespace parlino::app
