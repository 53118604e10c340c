// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up, its commands and what it adds beside the design: the game log
// dock, the status bar, the computer opponent's settings and the rules.
#include "app/form1.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "app/box_title.h"
#include "app/rules_text.h"
#include "bot/levels.h"
#include "parlino_config.h"
#include "private/invitation.h"
#include "socket/host_addresses.h"

namespace parlino::app {

namespace {

// The computer opponent's paces, in its think time per move.
struct Speed {
    const char* title;
    int thinkMs;
};
// BuildOwnMenus falls back on index 1, so the normal pace has to stay second.
constexpr std::array<Speed, 3> kSpeeds{{
    {"Slow (about 2 seconds a move)", 2000},
    {"Normal (under a second a move)", 800},
    {"Fast (a fifth of a second a move)", 200},
}};

// The names under which choices are kept between runs; after a renaming, the stored value is no
// longer found and the default applies.
const char* const kKeyLastHost = "client/lastHost";
const char* const kKeyLevel = "computer/level";
const char* const kKeyThinkMs = "computer/thinkMs";
const char* const kKeyShowLog = "window/showLog";

}  // namespace

Form1::Form1(Link& link, Form1Options options, QWidget* parent)
    : QMainWindow(parent),
      link_(link),
      options_(std::move(options)),
      deck_(std::make_unique<display::Deck>(
          options_.deckPath.value_or(display::Deck::FindDeck("anglo")))),
      game_(*this, link) {
    if (!options_.end) options_.end = [](int code) { QCoreApplication::exit(code); };
    settings_ = options_.settingsFile.isEmpty()
                    ? new QSettings(this)
                    : new QSettings(options_.settingsFile, QSettings::IniFormat, this);
    setObjectName("Form1");
    BuildDesign();
    BuildMenus();
    BuildOwnMenus();
    BuildSideViews();
    dialog_ = new Dialog(this);
    dialog_->setWindowTitle(BoxTitle({}));
    game_.SetWaitTimer(&fairWait_);
    fairWait_.onOver = [this] { game_.WaitOver(); };
    // The window opens with its inside at the design size; activation maximises it.
    const int dock = dockLog_->isHidden() ? 0 : dockLog_->sizeHint().width();
    resize(client_->width() + dock,
           client_->height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    Form_Load();
    BuildPlayControls();
    BuildComputerGames();
    BuildConnectCancel();
    BuildResumePanel();
}

Form1::~Form1() = default;

void Form1::BuildOwnMenus() {
    mnuComputer = mnuConnect->addAction("Play against the computer");
    mnuComputer->setObjectName("mnuComputer");
    connect(mnuComputer, &QAction::triggered, this, [this] { mnuComputer_Click(); });

    const QString level = settings_->value(kKeyLevel, "default").toString();
    const int thinkMs = settings_->value(kKeyThinkMs, 800).toInt();

    mnuOptions->addSeparator();
    mnuComputerLevel = mnuOptions->addMenu("Computer Opponent");
    mnuComputerLevel->setObjectName("mnuComputerLevel");
    levels_ = new QActionGroup(this);
    for (const bot::LevelInfo& l : bot::kLevels) {
        QAction* a = mnuComputerLevel->addAction(l.title);
        a->setCheckable(true);
        a->setData(QString(l.id));
        a->setChecked(level == l.id);
        levels_->addAction(a);
    }
    if (!levels_->checkedAction()) levels_->actions().at(1)->setChecked(true);
    mnuComputerSpeed = mnuOptions->addMenu("Computer Speed");
    mnuComputerSpeed->setObjectName("mnuComputerSpeed");
    speeds_ = new QActionGroup(this);
    for (const Speed& s : kSpeeds) {
        QAction* a = mnuComputerSpeed->addAction(s.title);
        a->setCheckable(true);
        a->setData(s.thinkMs);
        a->setChecked(thinkMs == s.thinkMs);
        speeds_->addAction(a);
    }
    if (!speeds_->checkedAction()) speeds_->actions().at(1)->setChecked(true);
    const auto remember = [this] {
        const ComputerOpponent::Settings chosen = ComputerSettings();
        settings_->setValue(kKeyLevel, chosen.level);
        settings_->setValue(kKeyThinkMs, chosen.thinkMs);
    };
    connect(levels_, &QActionGroup::triggered, this, remember);
    connect(speeds_, &QActionGroup::triggered, this, remember);
    portForwarding_ = std::make_unique<PortForwarding>(options_.routerDiscovery, *settings_, this);
    mnuOptions->addAction(portForwarding_->Toggle());
    connect(portForwarding_.get(), &PortForwarding::lineChanged, this,
            &Form1::SetPortMappingOutcome);
    // In the log too, where a long line wraps and the status bar shows it whole.
    connect(portForwarding_.get(), &PortForwarding::told, this,
            [this](const QString& text) { Log(text, GameLogPanel::Tone::Plain); });

    privacy_ = std::make_unique<TablePrivacy>(
        options_.privateTable, options_.tableEdge, *settings_,
        TablePrivacy::Hooks{
            [this](const QString& line) { Log(line, GameLogPanel::Tone::Plain); },
            [this](const std::string& text) { OpenBox(text, Buttons::Ok, "", Icon::None, {}); },
            [this] { return AskForCode(); }},
        this);
    mnuOptions->addAction(privacy_->Toggle());

    mnuHowToPlay = mnuHelp->addAction("How to play");
    mnuHowToPlay->setObjectName("mnuHowToPlay");
    connect(mnuHowToPlay, &QAction::triggered, this, [this] { mnuHowToPlay_Click(); });
}

void Form1::BuildSideViews() {
    dockLog_ = new QDockWidget("Game Log", this);
    dockLog_->setObjectName("dockLog");
    dockLog_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dockLog_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea |
                              Qt::BottomDockWidgetArea);
    // The panel itself is built after the first frame (or when something is logged first):
    // an empty log needs no widgets to show, and a placeholder keeps the dock's width.
    dockLog_->setWidget(new QWidget(dockLog_));
    addDockWidget(Qt::RightDockWidgetArea, dockLog_);
    resizeDocks({dockLog_}, {300}, Qt::Horizontal);
    mnuShowLog = dockLog_->toggleViewAction();
    mnuShowLog->setText("Show Game Log");
    mnuShowLog->setObjectName("mnuShowLog");
    mnuOptions->addAction(mnuShowLog);
    dockLog_->setVisible(settings_->value(kKeyShowLog, options_.showLog).toBool());
    connect(mnuShowLog, &QAction::triggered, this,
            [this](bool shown) { settings_->setValue(kKeyShowLog, shown); });

    latestLine_ = new QLabel(this);
    latestLine_->setObjectName("lblLatestLine");
    latestLine_->setTextFormat(Qt::PlainText);
    latestLine_->setMinimumWidth(1);
    statusBar()->setObjectName("statusBar");
    statusBar()->addWidget(latestLine_, 1);
    statusBar()->addPermanentWidget(privacy_->Mark());

    marks_ = std::make_unique<TableMarks>();
    connectingTimer_.setInterval(100);
    connect(&connectingTimer_, &QTimer::timeout, this, [this] { CheckConnecting(); });
    BuildExtras();
}

void Form1::Form_Load() {
    setWindowTitle(QString("Parlino (Version %1.%2.%3)")
                       .arg(PARLINO_VERSION_MAJOR)
                       .arg(PARLINO_VERSION_MINOR)
                       .arg(PARLINO_VERSION_PATCH));
    imgMeld0->SetPicture({});
    imgMeld0->SetTag("0");
    imgMeld0->setToolTip("");
    imgMeld0->hide();
    view_->CreateHandImages();
    view_->CreateUpPile();
    UpdateSendEnabled();
    const QString host = settings_->value(kKeyLastHost).toString();
    // With no host stored, the game keeps its own default.
    if (!host.isEmpty()) game_.SetHostDefault(host.toStdString());
}

// If a group has no ticked entry, the defaults of Settings stand.
ComputerOpponent::Settings Form1::ComputerSettings() const {
    ComputerOpponent::Settings s;
    if (QAction* a = levels_->checkedAction()) s.level = a->data().toString();
    if (QAction* a = speeds_->checkedAction()) s.thinkMs = a->data().toInt();
    return s;
}

// Packs the colour with red in the lowest byte and blue in the third: pure red gives 255, pure
// blue 255 << 16 = 16711680.
int Form1::StatusColour() const {
    return lblStatus->palette().color(QPalette::WindowText).red() |
           (lblStatus->palette().color(QPalette::WindowText).green() << 8) |
           (lblStatus->palette().color(QPalette::WindowText).blue() << 16);
}

// Sending needs a running game, a role in it and a connected socket. Nothing here watches for
// changes, so it must be called again after whatever may alter one of them.
void Form1::UpdateSendEnabled() {
    cmdSend->setEnabled(!game_.Ended() && game_.State().Role != kNotConnected &&
                        link_.State(game_.GameSocket()) == kStateConnected);
}

// The way the menu and button handlers here reach the game. A command may change the meld warning
// or the connection, so the tick and the Send button are brought into line afterwards.
void Form1::Command(const std::function<void()>& command) {
    command();
    if (mnuWarnMeld->isChecked() != game_.WarnMeld()) mnuWarnMeld->setChecked(game_.WarnMeld());
    UpdateSendEnabled();
}

void Form1::Log(const QString& line, GameLogPanel::Tone tone) {
    Panel().AddLine(line, tone);
    latestLine_->setText(line);
    // The status bar may cut a long line short; the tooltip holds all of it.
    latestLine_->setToolTip(line);
}

QString Form1::LatestLine() const {
    return latestLine_->text();
}

// Builds the panel on first use, so callers must go through here and not through logPanel_, which
// is null until then.
GameLogPanel& Form1::Panel() {
    if (!logPanel_) {
        logPanel_ = new GameLogPanel(dockLog_);
        // The placeholder goes first, or it would stay behind as a hidden child of the dock.
        delete dockLog_->widget();
        dockLog_->setWidget(logPanel_);
        // Log calls Panel again, but logPanel_ is set by now, so that call just returns the panel.
        connect(logPanel_, &GameLogPanel::Copied, this,
                [this](const QString& text) { Log("Copied " + text + " to the clipboard.", {}); });
    }
    return *logPanel_;
}

void Form1::SetPortMappingOutcome(const QString& line, const QString& copyText) {
    const std::string code = privacy_->Code().toStdString();
    const QString invitation =
        copyText.isEmpty() ? copyText
                           : QString::fromStdString(InvitationString(copyText.toStdString(), code));
    Panel().SetExtraAddressLine(line, invitation);
    // A friend elsewhere needs the internet address, not the one at home.
    if (!invitation.isEmpty() && game_.Listening() && game_.State().Role == kNotConnected) {
        Log(QString("Waiting for a player: give them %1 (from the internet).").arg(invitation), {});
    }
}

// While the server waits, the addresses to give a friend are in view at any window size.
void Form1::ShowHosting() {
    if (!game_.Listening()) return;
    const int port = options_.listeningPort ? options_.listeningPort() : game_.Port();
    // Each line is a whole invitation: the address, the port and the code.
    const std::string code = privacy_->Code().toStdString();
    QStringList addresses;
    for (const QHostAddress& a : HostAddresses())
        addresses << QString::fromStdString(
            InvitationString(WithPort(a, port).toStdString(), code));
    Panel().ShowAddresses(addresses);
    dockLog_->show();
    Log(addresses.isEmpty()
            ? QString("Waiting for a player on port %1; this computer has no network address.")
                  .arg(port)
            : QString("Waiting for a player: give them %1.").arg(addresses.front()),
        {});
    if (!code.empty())
        Log(QString("The invitation code is %1: a player from outside this computer's "
                    "networks must show it.")
                .arg(QString::fromStdString(code)),
            {});
}

void Form1::mnuClient_Command() {
    Command([&] { game_.mnuClient_Click(); });
}

void Form1::OnConnecting(const std::string& host, int port) {
    // Written as the player would type it back: an IPv6 address with a port in brackets.
    QString shown = QString::fromStdString(host);
    if (port != kGamePort && port != 0) {
        shown = (shown.contains(':') ? "[" + shown + "]" : shown) + ":" + QString::number(port);
    }
    connectingTo_ = shown;
    settings_->setValue(kKeyLastHost, QString::fromStdString(host));
    game_.SetHostDefault(host);
    Log("Connecting to " + shown + "...", {});
    connectingTimer_.start();
    connectingFor_.start();
    ShowConnecting(true);
}

// Ends the "Connecting to" feedback once the connection is made or has failed.
void Form1::CheckConnecting() {
    if (connectingTo_.isEmpty()) {
        connectingTimer_.stop();
        return;
    }
    if (game_.State().Role == kClient && link_.State(0) != kStateConnected &&
        connectingFor_.elapsed() >= options_.connectTimeoutMs) {
        // A host that drops the packets never answers: the attempt ends in bounded time.
        connectUnanswered_ = true;
        Command([&] { game_.tcpTalker_ConnectFailed(0); });
        // Idle again, the game has had this told already.
        if (connectingTo_.isEmpty()) return;
    }
    if (game_.State().Role != kClient) {
        Log("Could not connect to " + connectingTo_ +
                (std::exchange(connectUnanswered_, false) ? ": no answer." : "."),
            GameLogPanel::Tone::Result);
    } else if (link_.State(0) == kStateConnected) {
        Log("Connected to " + connectingTo_ + "; waiting for the deal.", {});
    } else {
        return;
    }
    connectingTo_.clear();
    connectingTimer_.stop();
    ShowConnecting(false);
}

// Hosts like "Be The Server", but over a socket pair instead of a port: the computer opponent
// is started with the other end, so no program but the one started here can take its seat.
void Form1::mnuComputer_Click() {
    int pair[2] = {-1, -1};
    if (!options_.useConnectedDescriptor ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        ComputerNotStarted();
        return;
    }
    privacy_->HostForTheComputer();
    options_.useConnectedDescriptor(pair[0]);
    Command([&] { game_.mnuServer_Click(); });
    if (!game_.Listening()) {
        ::close(pair[1]);
        return;
    }
    StartComputer(pair[1]);
}

// Starts the computer opponent with the other end of the socket pair the game was given.
void Form1::StartComputer(int descriptor) {
    const ComputerOpponent::Settings settings = ComputerSettings();
    computerLevel_ = settings.level;
    bool started = false;
    if (options_.startComputer) {
        started = options_.startComputer(descriptor, settings);
    } else {
        computer_ = std::make_unique<ComputerOpponent>();
        // A bot that ends before it joined (a bad option, a crash) must not leave the window
        // waiting for a client that never comes.
        computer_->OnFinished([this] { QTimer::singleShot(0, this, [this] { ComputerGone(); }); });
        started = computer_->Start(descriptor, settings);
    }
    if (!started) {
        computer_.reset();
        Command([&] { game_.StopListening(); });
        ComputerNotStarted();
        return;
    }
    computerHosted_ = true;
    Log(QString("Starting the computer opponent: %1, %2 ms a move.")
            .arg(levels_->checkedAction()->text())
            .arg(settings.thinkMs),
        {});
}

void Form1::ComputerNotStarted() {
    OpenBox(
        "The computer opponent (parlino-bot) could not be started, so the game is not "
        "hosted.",
        Buttons::Ok, "", Icon::None, {});
}

// The computer's end of the pair closed, or its process ended, before the game began: there
// is no one else who could join, so the hosting stops.
void Form1::ComputerGone() {
    if (!computerHosted_ || !game_.Listening() || game_.State().Role != kNotConnected) return;
    computerHosted_ = false;
    Command([&] { game_.StopListening(); });
    OpenBox("The computer opponent stopped before the game began.", Buttons::Ok, "", Icon::None,
            {});
}

// Does nothing unless the game is listening, as there would be no port to forward to.
void Form1::OpenRouterPort() {
    if (!game_.Listening()) return;
    portForwarding_->Open(options_.listeningPort ? options_.listeningPort() : game_.Port());
}

void Form1::cmdSend_Click() {
    const QString typed = txtSay->text();
    // An empty line says nothing to the opponent.
    if (typed.trimmed().isEmpty()) {
        txtSay->clear();
        return;
    }
    // Trimming only serves the test for emptiness; the line goes out with its spaces as typed.
    const std::string text = typed.toStdString();
    Command([&] { game_.cmdSend_Click(text); });
    txtSay->clear();
}

void Form1::mnuHowToPlay_Click() {
    // Built at the first request and then found again by its object name, so renaming it in one
    // place only would build a new window each time.
    auto* box = findChild<QDialog*>("HowToPlay");
    if (!box) {
        box = new QDialog(this);
        box->setObjectName("HowToPlay");
        box->setWindowTitle("How to play");
        auto* layout = new QVBoxLayout(box);
        auto* text = new QTextBrowser(box);
        text->setObjectName("rules");
        text->setMarkdown(RulesText());
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
        // Close carries the reject role, so the button box emits rejected and never accepted for
        // it.
        connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::hide);
        layout->addWidget(buttons);
        box->resize(640, 560);
    }
    box->show();
    box->raise();
}

void Form1::Form_Activate() {
    // Runs at every activation and not just the first, so a window made smaller is maximised again
    // when it is next activated.
    if (options_.maximiseOnActivate) setWindowState(Qt::WindowMaximized);
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Resizes before the first show are skipped; showEvent makes up for them with one Form_Resize.
    if (watched == client_ && event->type() == QEvent::Resize && shown_) Form_Resize();
    // The deck is loaded and its pictures rendered once the window has been painted: the
    // first frame needs none of them.
    if (watched == client_ && event->type() == QEvent::Paint && !picturesPrepared_) {
        // Several paints may come before the first queued call runs, and each queues another; the
        // test inside lets only one do the work.
        QTimer::singleShot(0, this, [this] {
            if (picturesPrepared_) return;
            PreparePictures();
            Panel();
            setWindowIcon(QIcon(":/parlino/parlino.svg"));
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        // Set before Form_Resize, so resizes that follow are handled by the event filter.
        shown_ = true;
        Form_Resize();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (unloading_ || game_.Ended()) {
        event->accept();
        return;
    }
    const bool now = game_.Form_Unload();
    // Asked and answered Yes at once: the game has unloaded the window already.
    if (unloading_) {
        event->accept();
        return;
    }
    if (!now) {
        event->ignore();
        return;
    }
    unloading_ = true;
    event->accept();
    dialog_->hide();
    options_.end(0);
}

}  // namespace parlino::app
