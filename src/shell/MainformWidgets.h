#pragma once
// Small drawn controls of the main window: the round connection lights of
// the home server, the line struck through the heartbeat button and the
// background picture behind the window's panels.
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QFrame;
class QPushButton;

// A panel that floats over the window (hidden at first, with a shadow): a
// bold title and, when close is given, a close button beside it (returned in
// *close; Escape clicks it); its layout is a QVBoxLayout for the content
// below the title.
QFrame *MakePanel(QWidget *parent, const QString &name, const QString &title, QPushButton **close);
// Gives a panel the height its content needs at its width (wrapped texts
// included).
void FitPanelHeight(QWidget *panel);

// A round light of one colour, dimmed by its opacity (0..1).
class TCircleLight : public QWidget {
    Q_OBJECT
public:
    TCircleLight(const QColor &colour, QWidget *parent = nullptr);
    QColor colour() const { return m_colour; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_colour;
    double m_opacity = 1.0;
};

// A small round mark at the right end of a button (a state shown on it);
// it follows the button's size, and the button keeps room for it.
class TButtonBadge : public QLabel {
    Q_OBJECT
public:
    TButtonBadge(QPushButton *button, const QColor &fill, const QString &glyph);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void place();
};

// A line from corner to corner over its parent, which it always covers;
// mouse clicks pass through to the parent.
class TStrikeLine : public QWidget {
    Q_OBJECT
public:
    explicit TStrikeLine(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// A picture that fills its parent (cropped to keep its proportions),
// behind the parent's other children, at a given opacity; mouse clicks
// pass through.
class TBackGroundPicture : public QWidget {
    Q_OBJECT
public:
    explicit TBackGroundPicture(QWidget *parent);
    void setPicture(const QPixmap &picture);
    void clear() { setPicture(QPixmap()); }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled;
    QSize m_scaledFor;
    double m_opacity = 0.18;
};
