// SPDX-License-Identifier: GPL-3.0-or-later
// The image control: a picture stretched to its rectangle, an optional thin frame, a tag
// and a tooltip; one element of a control array, which it names in its events.
#pragma once

#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <vector>

#include "display/card_deck.h"

namespace parlino::display {

class CardImage : public QWidget {
    Q_OBJECT
public:
    CardImage(const Deck& deck, int index, QWidget* parent);

    int Index() const { return index_; }
    void SetPicture(CardPicture picture);
    CardPicture Picture() const { return picture_; }
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    // The numeric value of the tag, as the views compare it; text that is no number reads 0.
    int TagValue() const { return tag_.toInt(); }
    // 0 none, 1 a thin frame (the mark of a selected or highlighted card).
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // Whether the image may paint every pixel of its rectangle itself: its picture's round
    // corners then show its parent's colour, so it may be set only where nothing but that
    // background lies beneath it. Qt then paints nothing beneath it. An image without a
    // picture is never opaque.
    void SetOpaque(bool opaque);
    bool Opaque() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

signals:
    // button: 1 left, 2 right, 4 middle.
    void MouseDown(int index, int button);
    void Click(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SkipPaintWhenBlank();

    const Deck& deck_;
    int index_;
    CardPicture picture_;
    QString tag_ = "0";
    int borderStyle_ = 0;
    bool opaqueWanted_ = false;
    bool pressed_ = false;
};

// Makes each image of a row opaque where it has a picture and none of the images before it
// (the ones beneath it) overlaps it.
void MarkOpaque(const std::vector<CardImage*>& row);

// A frame: a captioned box that hides everything inside it with itself, and is clickable
// where no control inside takes the click. It draws itself: its background (when it fills
// one), a thin line where the style puts a group box's frame and the caption where the style
// puts its title. A style's own group box stretches a picture over the whole box, which costs
// as much as the cards inside.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString& caption, QWidget* parent);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// The size in device pixels a widget's picture is drawn at.
QSize PixelSize(const QWidget& widget);

// The button number of a mouse button: 1 left, 2 right, 4 middle, 0 any other.
int ButtonNumber(Qt::MouseButton button);

}  // namespace parlino::display
