#pragma once
// A push button whose caption wraps onto further lines where its place is
// narrow (a QPushButton cuts a long caption off at both ends). text() is the
// whole caption, so translation and tests see the button as any other. It
// asks for the width of its longest word at the least and for the height
// its lines need at the width it is given (heightForWidth). Window thread
// only.
//
//   auto *btnSend = new trv::ui::WrappingButton(row, "btnSend", "Stuur gegevens uit de software naar de module");
#include <QPushButton>

namespace trv::ui {

class WrappingButton : public QPushButton {
public:
    WrappingButton(QWidget *parent, const QString &name, const QString &text, const QString &hint = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption() const;
};

} // namespace trv::ui
