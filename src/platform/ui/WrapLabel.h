#pragma once
// A label whose text wraps onto further lines at its blanks, and inside a
// word that is longer than a line (a member named with 100 characters
// without a blank): nothing of the text is cut off at the side. It asks
// for the width of a few characters at the least and for the height its
// lines need at the width it is given (heightForWidth). text(), font(),
// palette() and alignment() are a QLabel's. Plain text; window thread
// only.
//
//   auto *lblName = new trv::ui::WrapLabel(dialog, "lblName");
//   lblName->setText(member.name);
#include <QLabel>

class QTextLayout;

namespace trv::ui {

class WrapLabel : public QLabel {
public:
    explicit WrapLabel(QWidget *parent = nullptr, const QString &name = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The room the text has inside a label of `width`.
    int textWidth(int width) const;
    // Lays the text out in lines of `width`; the lines' height.
    int layOut(QTextLayout &layout, int width) const;
    int frameHeight() const;
};

} // namespace trv::ui
