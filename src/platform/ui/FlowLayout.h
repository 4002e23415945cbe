#pragma once
// A layout that places its controls in a row and goes on in a next row
// where the row is full, so a row of buttons never asks for more width than
// its widest button: on a narrow screen the buttons wrap instead of pushing
// the window wider than the screen. Window thread only.
//
//   auto *row = new trv::ui::FlowLayout(rectTop, 2, 4);
//   row->addWidget(btnInfo);
//   row->addWidget(btnParameters);
#include <QLayout>
#include <QList>

namespace trv::ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 6, int vSpacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in rect (or only measures); the height it takes.
    int doLayout(const QRect &rect, bool measureOnly) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};

} // namespace trv::ui
