// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog: the small window that announces the result of a round or a game. It does not
// hold up the main window, and it goes as soon as its button loses the focus.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace parlino::app {

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr);

    // Shows text, replacing whatever the window showed before.
    void Announce(const QString& text);

    QLabel* Label1() const { return label1_; }
    QPushButton* OKButton() const { return okButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OKButton_Click();
    void OKButton_LostFocus();

    QLabel* label1_;
    QPushButton* okButton_;
};

}  // namespace parlino::app
