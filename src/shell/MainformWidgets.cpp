/*
 * Builds a floating panel and paints or places small widgets that sit on top of other widgets. A
 * caller fills the layout MakePanel returns inside the panel, then calls FitPanelHeight once the
 * content is in, since the height is measured from that layout. The badge, the strike line and the
 * background picture each install themselves as an event filter on their parent and reposition
 * themselves from its events, so the parent needs no code for them. Their filters pass the result
 * of the base class on, so the parent still handles its own events.
 */
#include "shell/MainformWidgets.h"

#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPushButton>

QFrame *MakePanel(QWidget *parent, const QString &name, const QString &title, QPushButton **close)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    auto *v = new QVBoxLayout(f);
    v->setContentsMargins(16, 10, 16, 12);
    v->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *t = new QLabel(title, f);
    t->setWordWrap(true);
    QFont tf = t->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    t->setFont(tf);
    // The stretch of 1 gives the title all spare width, which keeps the close button at the right
    // edge.
    head->addWidget(t, 1);
    if (close) {
        *close = trv::ui::button(f, name + QStringLiteral("Close"), QStringLiteral("\u2715"), QStringLiteral("Sluiten"));
        (*close)->setFlat(true);
        head->addWidget(*close, 0, Qt::AlignTop);
        // The lambda copies the button pointer itself, so it does not depend on the caller's
        // variable behind close still existing when Escape is pressed. Going through click() runs
        // whatever the caller connects to the button.
        QPushButton *button = *close;
        trv::ui::closeOnEscape(f, [button] { button->click(); });
    }
    v->addLayout(head);
    auto *shadow = new QGraphicsDropShadowEffect(f);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 110));
    f->setGraphicsEffect(shadow);
    f->hide();
    return f;
}

void FitPanelHeight(QWidget *panel)
{
    QLayout *l = panel->layout();
    // Applies pending layout changes first, so the sizes read below count content added or altered
    // just before.
    if (l)
        l->activate();
    // The current width is kept only when it is fixed (minimum equals maximum), say 300 set by the
    // caller; otherwise the size hint decides.
    const int w = panel->width() > 0 && panel->minimumWidth() == panel->maximumWidth() ? panel->width()
                                                                                       : panel->sizeHint().width();
    // A wrapped label grows taller as it gets narrower, so its height must be asked for this
    // width; the plain size hint assumes a width of its own.
    const int h = l && l->hasHeightForWidth() ? l->totalHeightForWidth(w) : panel->sizeHint().height();
    panel->resize(w, h);
}

TButtonBadge::TButtonBadge(QPushButton *button, const QColor &fill, const QString &glyph) : QLabel(glyph, button)
{
    setAlignment(Qt::AlignCenter);
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A radius of 8 is half the fixed size of 16, which makes the square label a circle; change
    // both together.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; font-weight: bold;"
                                 " font-size: 10px; }")
                      .arg(fill.name(), QColor(Qt::white).name()));
    // 26 pixels hold the 16 of the badge, the 6 of its right margin and 4 between it and the text.
    // This replaces a style sheet set on the button earlier.
    button->setStyleSheet(QStringLiteral("QPushButton { padding-right: 26px; }"));
    button->installEventFilter(this);
    place();
}

bool TButtonBadge::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        place();
    return QLabel::eventFilter(o, e);
}

void TButtonBadge::place()
{
    QWidget *b = parentWidget();
    // In a button of 100 by 30 the badge lands at x = 100 - 16 - 6 = 78 and y = (30 - 16) / 2 = 7.
    move(b->width() - width() - 6, (b->height() - height()) / 2);
}

TCircleLight::TCircleLight(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(sizeHint());
}

void TCircleLight::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void TCircleLight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setPen(QPen(m_colour.darker(140), 1));
    p.setBrush(m_colour);
    // The inset of 1 leaves room for the outline, which is centred on the ellipse's edge and would
    // otherwise be clipped.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// The parent must not be null: it is used at once for the filter and the first geometry.
TStrikeLine::TStrikeLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool TStrikeLine::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(o, e);
}

void TStrikeLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The inset keeps the thick line's round ends inside the widget. At 40 by 20 the line runs
    // from (5, 15) to (35, 5).
    const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
    p.drawLine(r.bottomLeft(), r.topRight());
}

TBackGroundPicture::TBackGroundPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    lower();
}

void TBackGroundPicture::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // Dropping the scaled copy forces a new one; the size check in paintEvent alone would keep
    // showing the old picture while the size stays the same.
    m_scaled = QPixmap();
    update();
}

void TBackGroundPicture::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

bool TBackGroundPicture::eventFilter(QObject *o, QEvent *e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        lower();
    }
    return QWidget::eventFilter(o, e);
}

void TBackGroundPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Scaled once per size, not on every paint.
    if (m_scaled.isNull() || m_scaledFor != size()) {
        // Expanding makes the picture cover the widget on both sides: 400 by 200 in a widget of
        // 300 by 300 becomes 600 by 300, drawn below from x = -150 so that both sides are cropped
        // equally.
        m_scaled = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaledFor = size();
    }
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2, m_scaled);
}
