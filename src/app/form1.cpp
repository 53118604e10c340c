#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "display/twips.h"
#include "parlino_config.h"

// The icon lives in this library's resources, which a static library must register itself.
static void InitResources() {
    Q_INIT_RESOURCE(parlino);
}

namespace parlino::app {

using display::CardImage;
using display::Frame;
using display::SetTwips;

namespace {
QColor FromColourValue(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int ToColourValue(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

template <typename T>
T* Named(T* widget, const char* name, double left, double top, double width, double height) {
    widget->setObjectName(name);
    SetTwips(widget, QRectF(left, top, width, height));
    return widget;
}

void SetPoints(QWidget* w, double points, bool bold = false) {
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
}  // namespace

Form1::Form1(Link& link, Form1Options options, QWidget* parent)
    : QMainWindow(parent),
      link_(link),
      options_(std::move(options)),
      deck_(std::make_unique<display::Deck>(
          options_.deckPath.value_or(display::Deck::FindDeck("anglo")))),
      game_(*this, link) {
    if (!options_.end) options_.end = [](int code) { QCoreApplication::exit(code); };
    setObjectName("Form1");
    BuildDesign();
    BuildMenus();
    dialog_ = new Dialog(this);
    // The window opens at its design size; activation maximises it from there.
    resize(client_->width(), client_->height() + menuBar()->sizeHint().height());
    Form_Load();
}

Form1::~Form1() = default;

void Form1::BuildDesign() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    SetPoints(client_, 8.25);
    client_->installEventFilter(this);
    InitResources();

    auto* w = client_;
    txtSay = Named(new QLineEdit(w), "txtSay", 120, 7920, 3255, 735);
    cmdSend = Named(new QPushButton("Send", w), "cmdSend", 3480, 8160, 615, 375);
    frmScores = Named(new Frame("Scores", w), "frmScores", 8280, 0, 3135, 1455);
    lblTotGamesPlayed = Named(new QLabel("Total Games Played:", frmScores), "lblTotGamesPlayed",
                              120, 240, 2895, 255);
    lblLocalScore =
        Named(new QLabel("Your Score:", frmScores), "lblLocalScore", 120, 480, 2895, 255);
    lblRemoteScore = Named(new QLabel("Your Opponent's Score:", frmScores), "lblRemoteScore", 120,
                           720, 2895, 255);
    lblFloat = Named(new QLabel("", frmScores), "lblFloat", 120, 960, 2895, 255);
    for (QLabel* l : {lblTotGamesPlayed, lblLocalScore, lblRemoteScore, lblFloat}) {
        SetPoints(l, 9.75);
        l->setTextFormat(Qt::PlainText);
    }
    frUpPile = Named(new Frame("UpPile", w), "frUpPile", 1200, 1560, 10215, 1335);
    imgUpPile0 = Named(new CardImage(*deck_, 0, frUpPile), "imgUpPile", 120, 120, 855, 1215);
    frRemoteHand =
        Named(new Frame("Your Opponent's Hand", w), "frRemoteHand", 3120, 360, 5040, 1095);
    imgRemote0 = Named(new CardImage(*deck_, 0, frRemoteHand), "imgRemote", 120, 240, 615, 735);
    frLocalHand = Named(new Frame("Your Hand", w), "frLocalHand", 120, 6360, 11295, 1215);
    imgLocal0 = Named(new CardImage(*deck_, 0, frLocalHand), "imgLocal", 120, 120, 1095, 1575);
    frTable = Named(new Frame("Table", w), "frTable", 120, 3000, 11295, 3375);
    imgMeld0 = Named(new CardImage(*deck_, 0, frTable), "imgMeld", 240, 360, 735, 1215);
    rtbConvo = Named(new chat::ChatTranscript(w), "rtbConvo", 4320, 7655, 7095, 1000);
    Label1 = Named(new QLabel("Chat with Opponent:", w), "Label1", 120, 7680, 2055, 255);
    imgStack = Named(new CardImage(*deck_, 0, w), "imgStack", 240, 1660, 855, 1215);
    lblScores = Named(new QLabel("Become server or client to begin new game", w), "lblScores", 3360,
                      0, 4575, 255);
    BoxedLabel(lblScores);
    lblStatus = Named(new QLabel("", w), "lblStatus", 240, 120, 2655, 495);
    BoxedLabel(lblStatus);
    SetPoints(lblStatus, 9.75, true);
    lblCardsleft = Named(new QLabel("", w), "lblCardsleft", 120, 1320, 975, 255);
    lblCardsleft->setAlignment(Qt::AlignCenter);
    for (QLabel* l : {Label1, lblScores, lblStatus, lblCardsleft}) l->setTextFormat(Qt::PlainText);
    for (Frame* f : {frUpPile, frRemoteHand, frLocalHand, frTable}) Felt(f);

    designControls_ = {txtSay,         cmdSend,     frmScores, lblTotGamesPlayed, lblLocalScore,
                       lblRemoteScore, lblFloat,    frUpPile,  imgUpPile0,        frRemoteHand,
                       imgRemote0,     frLocalHand, imgLocal0, frTable,           imgMeld0,
                       rtbConvo,       Label1,      imgStack,  lblScores,         lblStatus,
                       lblCardsleft};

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

    // The inside of the window at its design size; the window grows from there.
    const int designWidth = static_cast<int>(kDesignWidth / display::kTwipsPerPixel);
    const int designHeight = static_cast<int>(kDesignHeight / display::kTwipsPerPixel);
    client_->resize(designWidth, designHeight);
}

void Form1::BuildMenus() {
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu("File");
    mnuFile->setObjectName("mnuFile");
    mnuConnect = mnuFile->addMenu("Connect");
    mnuConnect->setObjectName("mnuConnect");
    mnuServer = mnuConnect->addAction("Be The Server");
    mnuServer->setObjectName("mnuServer");
    mnuClient = mnuConnect->addAction("Connect to a server");
    mnuClient->setObjectName("mnuClient");
    mnuComputer = mnuConnect->addAction("Play against the computer");
    mnuComputer->setObjectName("mnuComputer");
    mnuQuit = mnuFile->addAction("Quit");
    mnuQuit->setObjectName("mnuQuit");
    mnuOptions = bar->addMenu("Options");
    mnuOptions->setObjectName("mnuOptions");
    mnuWarnMeld = mnuOptions->addAction("Warn if Meldable");
    mnuWarnMeld->setObjectName("mnuWarnMeld");
    mnuWarnMeld->setCheckable(true);
    mnuHelp = bar->addMenu("Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuAbout = mnuHelp->addAction("No Help For You!");
    mnuAbout->setObjectName("mnuAbout");

    connect(mnuServer, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuServer_Click(); }); });
    connect(mnuClient, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuClient_Click(); }); });
    connect(mnuComputer, &QAction::triggered, this, [this] { mnuComputer_Click(); });
    connect(mnuQuit, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuQuit_Click(); }); });
    connect(mnuWarnMeld, &QAction::triggered, this,
            [this] { Command([&] { game_.mnuWarnMeld_Click(); }); });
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
    UpdateStatusFontSize();
    UpdateSendEnabled();
}

void Form1::UpdateStatusFontSize() {
    const double size = lblStatus->font().pointSizeF();
    const double base = StatusColour() != kColourRed ? size : size / 2;
    game_.SetStatusFontSize(display::RoundToInteger(base));
}

int Form1::StatusColour() const {
    return ToColourValue(lblStatus->palette().color(QPalette::WindowText));
}

void Form1::UpdateSendEnabled() {
    const TableState& st = game_.State();
    const int socket = st.Role == kServer ? 1 : 0;
    cmdSend->setEnabled(!game_.Ended() && st.Role != kNotConnected &&
                        link_.State(socket) == kStateConnected);
}

void Form1::Command(const std::function<void()>& command) {
    command();
    if (mnuWarnMeld->isChecked() != game_.WarnMeld()) mnuWarnMeld->setChecked(game_.WarnMeld());
    UpdateSendEnabled();
}

// Hosts like "Be The Server" and starts the computer opponent as the client.
void Form1::mnuComputer_Click() {
    Command([&] { game_.mnuServer_Click(); });
    if (link_.State(0) != kStateListening) return;
    computer_ = std::make_unique<ComputerOpponent>();
    const int port = options_.listeningPort ? options_.listeningPort() : kGamePort;
    if (!computer_->Start(port)) {
        MsgBox("The computer opponent (parlino-bot) could not be started.", Buttons::Ok, "",
               Icon::None);
    }
}

void Form1::cmdSend_Click() {
    const std::string text = txtSay->text().toStdString();
    Command([&] { game_.cmdSend_Click(text); });
    txtSay->clear();
}

// --- resizing

QSizeF Form1::FormSize() const {
    return {client_->width() * display::kTwipsPerPixel,
            client_->height() * display::kTwipsPerPixel};
}

double Form1::FormFontSize() const {
    return client_->font().pointSizeF();
}

void Form1::SetFormFontSize(double points) {
    if (points > 0) SetPoints(client_, points);
}

QList<QObject*> Form1::FormControls() const {
    QList<QObject*> controls = designControls_;
    for (QObject* menu : {static_cast<QObject*>(mnuFile), static_cast<QObject*>(mnuConnect),
                          static_cast<QObject*>(mnuServer), static_cast<QObject*>(mnuClient),
                          static_cast<QObject*>(mnuQuit), static_cast<QObject*>(mnuOptions),
                          static_cast<QObject*>(mnuWarnMeld), static_cast<QObject*>(mnuHelp),
                          static_cast<QObject*>(mnuAbout)}) {
        controls << menu;
    }
    for (std::size_t i = 1; i < view_->Remote().size(); ++i) {
        controls << view_->Remote()[i] << view_->Local()[i];
    }
    for (std::size_t i = 1; i < view_->UpPile().size(); ++i) controls << view_->UpPile()[i];
    // Meld images come and go during play, after the layout was recorded.
    for (std::size_t i = 1; i < view_->Meld().size(); ++i) controls << view_->Meld()[i];
    return controls;
}

void Form1::Form_Resize() {
    const QList<QWidget*> frames = {frLocalHand, frRemoteHand, frTable, frUpPile};
    for (QWidget* f : frames) f->hide();
    game_.Event("Form_Resize", [&] {
        const bool recorded = resizer_.Recorded(FormName());
        resizer_.ResizeForm(*this);
        // The layout is recorded against the design size, so a window that first shows at
        // any other size (a window manager may map it maximised) is scaled at once.
        if (!recorded && resizer_.Recorded(FormName()) && FormSize() != LayoutSize()) {
            resizer_.ResizeForm(*this);
        }
    });
    game_.Event("RepositionMelds", [&] { view_->RepositionMelds(); });
    for (QWidget* f : frames) f->show();
    game_.AfterResize();
    rtbConvo->ColorizeRTB();
    UpdateStatusFontSize();
    UpdateSendEnabled();
    if (picturesPrepared_) PreparePictures();
}

void Form1::PreparePictures() {
    picturesPrepared_ = true;
    std::vector<QSize> sizes = view_->PictureSizes();
    sizes.push_back(display::PixelSize(*imgStack));
    deck_->Prepare(sizes);
}

void Form1::Form_Activate() {
    if (options_.maximiseOnActivate) setWindowState(Qt::WindowMaximized);
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize && shown_) Form_Resize();
    // The deck is loaded and its pictures rendered once the window has been painted: the
    // first frame needs none of them.
    if (watched == client_ && event->type() == QEvent::Paint && !picturesPrepared_) {
        QTimer::singleShot(0, this, [this] {
            if (picturesPrepared_) return;
            PreparePictures();
            setWindowIcon(QIcon(":/parlino/parlino.svg"));
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Form_Resize();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (unloading_ || game_.Ended()) {
        event->accept();
        return;
    }
    if (!game_.Form_Unload()) {
        event->ignore();
        return;
    }
    unloading_ = true;
    event->accept();
    dialog_->hide();
    options_.end(0);
}

// --- Screen

int Form1::MsgBox(const std::string& text, Buttons buttons, const std::string& title, Icon icon) {
    if (options_.msgBox) return options_.msgBox(text, buttons, title, icon);
    QMessageBox box(this);
    box.setWindowTitle(Q(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(Q(text).replace("\r\n", "\n"));
    switch (icon) {
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    const int answer = box.exec();
    if (buttons == Buttons::Ok) return kAnswerOk;
    return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

std::string Form1::InputBox(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) {
    if (options_.inputBox) return options_.inputBox(prompt, title, defaultText);
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, Q(title), Q(prompt), QLineEdit::Normal, Q(defaultText), &ok);
    return ok ? text.toStdString() : std::string();
}

void Form1::Pause(int milliseconds) {
    repaint();
    // Keeps the window painted but takes no input; data from the peer waits in the game.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void Form1::RefreshHands(char which) {
    view_->RefreshHands(which, game_.State(), game_.LocalSelection());
    UpdateSendEnabled();
}

void Form1::RefreshUpPile() {
    view_->RefreshUpPile(game_.State());
}

void Form1::RefreshMelds() {
    view_->RefreshMelds(game_.Melds());
}

void Form1::ShowScores(const ScoreBoard& board) {
    lblScores->setText(Q(board.Scores));
    lblTotGamesPlayed->setText(Q(board.TotGamesPlayed));
    lblLocalScore->setText(Q(board.LocalScore));
    lblRemoteScore->setText(Q(board.RemoteScore));
    lblFloat->setText(Q(board.Float));
}

void Form1::ShowStatus(const StatusLine& status) {
    lblStatus->setText(Q(status.Caption));
    if (status.Colour >= 0) {
        QPalette p = lblStatus->palette();
        p.setColor(QPalette::WindowText, FromColourValue(status.Colour));
        lblStatus->setPalette(p);
    }
    if (status.FontSize > 0) SetPoints(lblStatus, status.FontSize, true);
    UpdateSendEnabled();
}

void Form1::SetStackPicture(int picture) {
    deck_->SetCardIndex(picture);
    imgStack->SetPicture(deck_->Picture());
}

void Form1::SetCardsLeft(const std::string& caption) {
    lblCardsleft->setText(Q(caption));
}

void Form1::SetUpPileBorder(int slot, int style) {
    view_->SetUpPileBorder(slot, style);
}

void Form1::SetLocalBorder(int slot, int style) {
    view_->SetLocalBorder(slot, style);
}

void Form1::SetConnectMenusEnabled(bool enabled) {
    mnuServer->setEnabled(enabled);
    mnuClient->setEnabled(enabled);
    mnuComputer->setEnabled(enabled);
    UpdateSendEnabled();
}

void Form1::ShowResult(const std::string& text) {
    dialog_->Announce(Q(text));
}

void Form1::AddChatLine(const std::string& line) {
    rtbConvo->AddChatLine(Q(line));
}

void Form1::SetClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Q(text));
}

void Form1::Unload() {
    unloading_ = true;
    dialog_->hide();
    close();
    options_.end(0);
}

void Form1::EndProgram() {
    unloading_ = true;
    dialog_->hide();
    hide();
    options_.end(0);
}

}  // namespace parlino::app
