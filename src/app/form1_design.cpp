// SPDX-License-Identifier: GPL-3.0-or-later
// Building the main window from its design tables, and its menus.
#include "app/form1_design.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>

#include "app/form1.h"
#include "display/cached_panel_style.h"
#include "display/twips.h"

// The icon lives in this library's resources, which a static library must register itself.
static void InitResources() {
    Q_INIT_RESOURCE(parlino);
}

namespace parlino::app {

using display::CardImage;
using display::Frame;

namespace {

void SetPoints(QWidget* w, double points, bool bold) {
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

// A label in the system's window colours with a thin sunken border.
void BoxedLabel(QLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    // With a Base background Qt would draw the text in the Text role and ignore the colour
    // the game gives the status line.
    label->setForegroundRole(QPalette::WindowText);
}

// The table's felt: frames that hold cards.
void Felt(QWidget* frame) {
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, QColor(30, 110, 60));
    p.setColor(QPalette::WindowText, Qt::white);
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
}

QWidget* Make(const ControlDesign& d, QWidget* parent, display::Deck& deck) {
    switch (d.kind) {
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(d.text, parent);
            display::CachePanel(box);
            return box;
        }
        case ControlKind::Button:
            return new QPushButton(d.text, parent);
        case ControlKind::Frame: {
            auto* frame = new Frame(d.text, parent);
            // The score box is a plain frame; the others hold cards on the felt.
            if (QString(d.name) != "frmScores") Felt(frame);
            return frame;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(d.text, parent);
            label->setTextFormat(Qt::PlainText);
            if (d.boxed) BoxedLabel(label);
            if (d.centred) label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case ControlKind::Image:
            return new CardImage(deck, 0, parent);
        case ControlKind::RichText:
            return new chat::ChatTranscript(parent);
    }
    return nullptr;
}

template <typename T>
T* Find(QWidget* root, const char* name) {
    T* w = root->findChild<T*>(name);
    Q_ASSERT(w);
    return w;
}

}  // namespace

void Form1::BuildDesign() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
    setCentralWidget(client_);
    SetPoints(client_, 8.25, false);
    client_->installEventFilter(this);
    // The window icon is set after the first frame, which does not need it.
    InitResources();

    QMap<QString, QWidget*> made;
    for (const ControlDesign& d : kControls) {
        QWidget* parent = d.container ? made.value(d.container) : client_;
        QWidget* w = Make(d, parent, *deck_);
        w->setObjectName(d.name);
        display::SetTwips(w, QRectF(d.left, d.top, d.width, d.height));
        if (d.points > 0) SetPoints(w, d.points, d.bold);
        made.insert(d.name, w);
        designControls_ << w;
    }
    txtSay = Find<QLineEdit>(client_, "txtSay");
    cmdSend = Find<QPushButton>(client_, "cmdSend");
    frmScores = Find<Frame>(client_, "frmScores");
    lblTotGamesPlayed = Find<QLabel>(client_, "lblTotGamesPlayed");
    lblLocalScore = Find<QLabel>(client_, "lblLocalScore");
    lblRemoteScore = Find<QLabel>(client_, "lblRemoteScore");
    lblFloat = Find<QLabel>(client_, "lblFloat");
    frUpPile = Find<Frame>(client_, "frUpPile");
    imgUpPile0 = Find<CardImage>(client_, "imgUpPile");
    frRemoteHand = Find<Frame>(client_, "frRemoteHand");
    imgRemote0 = Find<CardImage>(client_, "imgRemote");
    frLocalHand = Find<Frame>(client_, "frLocalHand");
    imgLocal0 = Find<CardImage>(client_, "imgLocal");
    frTable = Find<Frame>(client_, "frTable");
    imgMeld0 = Find<CardImage>(client_, "imgMeld");
    rtbConvo = Find<chat::ChatTranscript>(client_, "rtbConvo");
    Label1 = Find<QLabel>(client_, "Label1");
    imgStack = Find<CardImage>(client_, "imgStack");
    lblScores = Find<QLabel>(client_, "lblScores");
    lblStatus = Find<QLabel>(client_, "lblStatus");
    lblCardsleft = Find<QLabel>(client_, "lblCardsleft");
    // The label keeps its designed width while the window narrows; a long status (the
    // opponent's turn at a laptop's width) goes on a second line rather than off the edge.
    lblStatus->setWordWrap(true);

    view_ =
        std::make_unique<display::TableView>(*deck_, frLocalHand, imgLocal0, frRemoteHand,
                                             imgRemote0, frUpPile, imgUpPile0, frTable, imgMeld0);
    connect(view_.get(), &display::TableView::LocalMouseDown, this,
            [this](int i, int button) { Command([&] { game_.imgLocal_MouseDown(i, button); }); });
    connect(view_.get(), &display::TableView::UpPileClick, this,
            [this](int i) { Command([&] { game_.imgUpPile_Click(i); }); });
    connect(view_.get(), &display::TableView::MeldClick, this,
            [this](int i) { Command([&] { game_.imgMeld_Click(i); }); });
    connect(imgStack, &CardImage::Click, this,
            [this] { Command([&] { game_.imgStack_Click(); }); });
    connect(frTable, &Frame::Click, this, [this] { Command([&] { game_.frTable_Click(); }); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    // Enter in the chat box sends the line as the Send button would.
    connect(txtSay, &QLineEdit::returnPressed, this, [this] {
        if (cmdSend->isEnabled()) cmdSend_Click();
    });

    // The inside of the window at its design size; the window grows from there.
    const int designWidth = static_cast<int>(kDesignWidth / display::kTwipsPerPixel);
    const int designHeight = static_cast<int>(kDesignHeight / display::kTwipsPerPixel);
    client_->resize(designWidth, designHeight);
}

void Form1::BuildMenus() {
    QMap<QString, QMenu*> menus;
    for (const MenuDesign& d : kMenus) {
        QObject* item = nullptr;
        if (d.submenu) {
            QMenu* menu = d.parent ? menus.value(d.parent)->addMenu(d.caption)
                                   : menuBar()->addMenu(d.caption);
            menus.insert(d.name, menu);
            item = menu;
        } else {
            QAction* action = menus.value(d.parent)->addAction(d.caption);
            action->setCheckable(d.checkable);
            item = action;
        }
        item->setObjectName(d.name);
        designMenus_ << item;
    }
    mnuFile = menus.value("mnuFile");
    mnuConnect = menus.value("mnuConnect");
    mnuOptions = menus.value("mnuOptions");
    mnuHelp = menus.value("mnuHelp");
    mnuServer = findChild<QAction*>("mnuServer");
    mnuClient = findChild<QAction*>("mnuClient");
    mnuQuit = findChild<QAction*>("mnuQuit");
    mnuWarnMeld = findChild<QAction*>("mnuWarnMeld");
    mnuAbout = findChild<QAction*>("mnuAbout");

    connect(mnuServer, &QAction::triggered, this, [this] {
        privacy_->HostForAFriend();
        Command([&] { game_.mnuServer_Click(); });
        ShowHosting();
        OpenRouterPort();
    });
    connect(mnuClient, &QAction::triggered, this, [this] { mnuClient_Command(); });
    connect(mnuQuit, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuQuit_Click(); }); });
    connect(mnuWarnMeld, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuWarnMeld_Click(); }); });
}

}  // namespace parlino::app
