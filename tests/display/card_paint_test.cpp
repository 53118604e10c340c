// SPDX-License-Identifier: GPL-3.0-or-later
// What the card images paint and what a redraw of the card rows sends them: a blank slot is
// left out of the paint yet shows what lies beneath it unchanged, a slot given a picture is
// painted again whatever its frame was doing meanwhile, and a redraw hides nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "display/card_deck.h"
#include "display/card_image.h"
#include "display/table_view.h"
#include "display/twips.h"

namespace parlino::display {
namespace {

// Counts the events of some types each widget receives.
class Events : public QObject {
public:
    explicit Events(std::initializer_list<QEvent::Type> types) : types_(types) {
        // A filter on the application object sees the events of every widget in its thread, so the
        // images and frames need no test subclass. Counting starts here: build this only after the
        // setup has settled, or the setup's own paints are counted too.
        qApp->installEventFilter(this);
    }
    ~Events() override { qApp->removeEventFilter(this); }
    // A pair that was never seen has no entry and reads as 0; the lookup uses find because
    // operator[] would insert and cannot be called on a const map.
    int Of(const QObject* o, QEvent::Type type) const {
        const auto found = counts_.find({o, type});
        return found == counts_.end() ? 0 : found->second;
    }
    int Total(QEvent::Type type) const {
        int n = 0;
        for (const auto& [key, count] : counts_) n += key.second == type ? count : 0;
        return n;
    }
    void Clear() { counts_.clear(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        for (QEvent::Type t : types_) {
            if (e->type() == t) ++counts_[{o, t}];
        }
        // False passes the event on to its receiver. True would swallow the paints and hides being
        // counted, and the widgets would no longer behave as they do in the window.
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    // The pointer serves only as a key and is never followed, so an entry may outlive its widget.
    std::map<std::pair<const QObject*, QEvent::Type>, int> counts_;
};

// A felt frame on the screen with two overlapping images in it, as in a meld column.
struct Felt {
    // The order of the members matters: the frame is built on the window, and the images on the
    // deck and the frame. On the way out the window goes before the deck and deletes its child
    // widgets, which is why the raw pointers are not deleted here.
    Deck deck{""};
    QWidget window;
    Frame* frame = new Frame("Table", &window);
    CardImage* lower = new CardImage(deck, 0, frame);
    // Made after lower, so Qt stacks it above.
    CardImage* upper = new CardImage(deck, 1, frame);

    Felt() {
        window.resize(300, 260);
        frame->setGeometry(0, 0, 300, 260);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, QColor(30, 110, 60));
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
        lower->setGeometry(40, 40, 80, 110);
        // The upper image starts 20 pixels further down: rows 60 to 149 are shared, while rows 40
        // to 59 show the lower image alone.
        upper->setGeometry(40, 60, 80, 110);
        window.show();
        // Before the window is exposed no paint events arrive, and a count of 0 would prove
        // nothing. EXPECT is used because ASSERT returns from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }
    static void Settle() {
        // update() only schedules a repaint, which comes with the event loop; handling one event
        // may post another, hence several passes.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    QImage Shot() {
        frame->update();
        Settle();
        // grab() renders the frame with its children. Both shots are brought to one format without
        // alpha, so comparing them compares colours only.
        return frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The expected result follows from the final state alone: an image is painted when its picture or
// its border is not 0. Thus {5, 0, 0} is not painted although it had a picture, and {0, 0, 1} is
// painted for its border.
TEST(CardPaint, OnlyAnImageWithSomethingToDrawIsPaintedWhateverItsFrameWasDoing) {
    const struct {
        int before;  // the picture the image had
        int picture;
        int border;
        bool frameHeldBack;  // the change came while the frame held back its repaints
        bool painted;
    } cases[] = {
        {0, 0, 0, false, false}, {0, 5, 0, false, true},  {0, 0, 1, false, true},
        {0, 5, 1, false, true},  {5, 0, 0, false, false}, {0, 0, 0, true, false},
        {0, 5, 0, true, true},   {0, 0, 1, true, true},   {5, 0, 0, true, false},
        {5, 9, 0, true, true},
    };
    for (const auto& c : cases) {
        Felt felt;
        felt.lower->SetPicture({7});
        felt.upper->SetPicture({c.before});
        Felt::Settle();
        // Disabling updates on a parent disables them for its children too, so the picture and
        // border below change while the image cannot repaint itself.
        if (c.frameHeldBack) felt.frame->setUpdatesEnabled(false);
        felt.upper->SetPicture({c.picture});
        felt.upper->SetBorderStyle(c.border);
        if (c.frameHeldBack) felt.frame->setUpdatesEnabled(true);
        Felt::Settle();
        // Created after the change has settled, so only the paints caused by the frame's update
        // below are counted, not those the change itself asked for.
        Events events{QEvent::Paint};
        felt.frame->update();
        Felt::Settle();
        EXPECT_EQ(events.Of(felt.upper, QEvent::Paint) > 0, c.painted)
            << c.before << " " << c.picture << " " << c.border << " " << c.frameHeldBack;
        // The lower image always has a picture, which makes it the control: it shows that the
        // repaint reached the frame's children, so a 0 for the upper one means it was left out.
        EXPECT_GT(events.Of(felt.lower, QEvent::Paint), 0) << "the card beneath is painted";
    }
}

TEST(CardPaint, ABlankImageOverACardLeavesEveryPixelAsItIsWithoutIt) {
    Felt felt;
    felt.lower->SetPicture({7});
    felt.upper->SetPicture({});
    const QImage withBlank = felt.Shot();
    // Hiding the upper image gives the reference picture: the felt and the lower card with nothing
    // over them.
    felt.upper->hide();
    const QImage without = felt.Shot();
    EXPECT_EQ(withBlank, without);
    // And given a picture again, it shows.
    felt.upper->show();
    felt.upper->SetPicture({9});
    // Without this the equality above would also hold if the upper image could never draw
    // anything.
    EXPECT_NE(felt.Shot(), without);
}

// The table's rows with their frames, as the window lays them out.
struct Rows {
    Deck deck{""};
    QWidget window;
    Frame* local = new Frame("Your Hand", &window);
    Frame* remote = new Frame("Your Opponent's Hand", &window);
    Frame* upPile = new Frame("UpPile", &window);
    Frame* table = new Frame("Table", &window);
    // Declared last, so the view is destroyed first, while the frames and images it was given
    // still exist.
    std::unique_ptr<TableView> view;

    Rows() {
        const auto place = [](QWidget* w, const QRectF& twips) { SetTwips(w, twips); };
        place(local, {120, 6360, 11295, 1215});
        place(remote, {3120, 360, 5040, 1095});
        place(upPile, {1200, 1560, 10215, 1335});
        place(table, {120, 3000, 11295, 3375});
        auto* imgLocal = new CardImage(deck, 0, local);
        auto* imgRemote = new CardImage(deck, 0, remote);
        auto* imgUpPile = new CardImage(deck, 0, upPile);
        auto* imgMeld = new CardImage(deck, 0, table);
        place(imgLocal, {120, 120, 1095, 1575});
        place(imgRemote, {120, 240, 615, 735});
        place(imgUpPile, {120, 120, 855, 1215});
        place(imgMeld, {240, 360, 735, 1215});
        view = std::make_unique<TableView>(deck, local, imgLocal, remote, imgRemote, upPile,
                                           imgUpPile, table, imgMeld);
        view->CreateHandImages();
        view->CreateUpPile();
        window.resize(800, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(CardRows, ARedrawHidesNoFrameAndPaintsEachRowAgain) {
    Rows rows;
    TableState st;
    // Six cards a row with codes 1 to 6, 14 to 19 and 27 to 32, so no card lies in two places.
    st.LocalCount = st.RemoteCount = st.UpPileCount = 6;
    for (int i = 0; i < 6; ++i) {
        st.LocalHand[i] = static_cast<Integer>(1 + i);
        st.RemoteHand[i] = static_cast<Integer>(14 + i);
        st.UpPile[i] = static_cast<Integer>(27 + i);
    }
    const Selection selection{};
    const struct {
        const char* what;
        std::function<void()> redraw;
        // The frames this redraw must paint. The table frame is in none of the lists and is
        // checked only for staying visible.
        std::vector<Frame*> drawn;
    } cases[] = {
        {"both hands",
         [&] { rows.view->RefreshHands('B', st, selection); },
         {rows.local, rows.remote}},
        {"the local hand", [&] { rows.view->RefreshHands('L', st, selection); }, {rows.local}},
        {"the up pile", [&] { rows.view->RefreshUpPile(st); }, {rows.upPile}},
    };
    for (const auto& c : cases) {
        // Lets the paints left over from the window's showing or the case before run out before
        // the new counter starts.
        Felt::Settle();
        Events events{QEvent::Hide, QEvent::HideToParent, QEvent::Paint};
        c.redraw();
        Felt::Settle();
        for (const Frame* frame : {rows.local, rows.remote, rows.upPile, rows.table}) {
            // A frame hidden and shown again within one redraw is visible at the end, so only the
            // event count can tell; the visibility check below catches one that stayed hidden.
            EXPECT_EQ(events.Of(frame, QEvent::Hide), 0) << c.what;
            EXPECT_TRUE(frame->isVisible()) << c.what;
        }
        for (const Frame* frame : c.drawn) {
            EXPECT_GT(events.Of(frame, QEvent::Paint), 0) << c.what;
            // A redraw that holds back a frame's repaints must release them again, or the row
            // would stop painting from then on.
            EXPECT_TRUE(frame->updatesEnabled()) << c.what;
        }
        // Only the slots beyond the cards go; no card that stays is hidden on the way.
        EXPECT_EQ(events.Of(rows.view->Local()[0], QEvent::Hide), 0) << c.what;
        EXPECT_EQ(events.Of(rows.view->UpPile()[0], QEvent::Hide), 0) << c.what;
    }
}

}  // namespace
}  // namespace parlino::display
