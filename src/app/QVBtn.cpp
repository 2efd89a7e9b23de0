/*
 * Draws and drives a push button built straight on QWidget. The hover, mouse and focus handlers
 * record three flags and ask for a repaint; paintEvent then works out the look from those flags,
 * the enabled state and the stored colours. Mouse release and the Enter keys both end in click(),
 * which emits the signal and afterwards takes the focus. Setting a face colour recomputes its
 * hover and pressed shades, so custom shades have to be set after it. A rounded shape also needs a
 * widget mask, rebuilt whenever the radius or the size changes.
 */
#include "app/QVBtn.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Adds passo to red, green and blue and clamps each to 0..255: (239, 10, 100) moved by 50 gives
// (255, 60, 150). Alpha is not carried over, so the result is opaque.
QColor desloca(const QColor &c, int passo)
{
    const QColor rgb = c.toRgb();
    auto canal = [passo](int v) { return qBound(0, v + passo, 255); };
    return QColor(canal(rgb.red()), canal(rgb.green()), canal(rgb.blue()));
}

} // namespace

TQVBtn::TQVBtn(QWidget *parent)
    : QWidget(parent)
{
    m_corBorda = CorDestaque();
    m_corFundo = CorBotao();
    m_corFoco = CorDestaque();
    // Tab reaches it; a mouse press does not take the focus from the field being
    // edited (its exit handler runs only when the operator leaves it).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    resize(75, 30);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    // The base form's Enter leaves this control alone: Enter clicks it.
    setProperty("trovexBotao", true);
}

TQVBtn::~TQVBtn() = default;

QColor TQVBtn::CorBotao()
{
    return QApplication::palette().color(QPalette::Button);
}

QColor TQVBtn::CorDestaque()
{
    return QApplication::palette().color(QPalette::Highlight);
}

void TQVBtn::setArredonda(int raio)
{
    m_arredonda = raio;
    aplicaRegiao();
    update();
}

// The mask is cut for the present size, so resizeEvent has to call this again. The stored value
// acts as a corner diameter: 10 gives corners of radius 5.
void TQVBtn::aplicaRegiao()
{
    if (m_arredonda <= 0) {
        clearMask();
        return;
    }
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(rect()), m_arredonda / 2.0, m_arredonda / 2.0);
    setMask(QRegion(caminho.toFillPolygon().toPolygon()));
}

void TQVBtn::setCorBorda(const QColor &c)
{
    m_corBorda = c;
    update();
}

void TQVBtn::setCorFonteClick(const QColor &c)
{
    m_corFonteClick = c;
    update();
}

void TQVBtn::setGradienteDirecao(TGradienteDirecao d)
{
    m_direcao = d;
    update();
}

void TQVBtn::setCorFundo(const QColor &c)
{
    m_corFundo = c;
    // The system face colour brings back the defaults, border included, over whatever was set
    // before; with another colour the border stays. For (100, 150, 220) the pressed face becomes
    // (80, 130, 200), the hover face (150, 200, 255) and the focus frame the inverse, (155, 105,
    // 35).
    if (c == CorBotao()) {
        m_corFundoClick = QColor();
        m_corFundoEntra = QColor(239, 251, 251);
        m_corBorda = CorDestaque();
        m_corFoco = CorDestaque();
    } else {
        const QColor rgb = c.toRgb();
        m_corFundoClick = desloca(rgb, -m_escurece);
        m_corFundoEntra = desloca(rgb, m_clareia);
        m_corFoco = QColor(255 - rgb.red(), 255 - rgb.green(), 255 - rgb.blue());
    }
    update();
}

void TQVBtn::setCorFundoGradiente(const QColor &c)
{
    m_corFundoGradiente = c;
    // desloca returns a valid colour even for an invalid one, so the shades are cleared here
    // explicitly.
    if (!c.isValid()) {
        m_corFundoGradienteClick = QColor();
        m_corFundoGradienteEntra = QColor();
    } else {
        m_corFundoGradienteClick = desloca(c, -m_escurece);
        m_corFundoGradienteEntra = desloca(c, m_clareia);
    }
    update();
}

std::pair<QColor, QColor> TQVBtn::CoresFace() const
{
    if (!isEnabled())
        return {m_corDesabilitado, m_corFundoGradiente.isValid() ? m_corGradienteDesabilitado : QColor()};
    QColor a = m_corFundo, b = m_corFundoGradiente;
    if (m_sobre) {
        a = m_corFundoEntra;
        b = m_corFundoGradienteEntra;
        // Pressed shades apply only while m_sobre is set; without it a pressed button keeps its
        // normal face.
        if (m_pressionado) {
            a = m_corFundoClick;
            b = m_corFundoGradienteClick;
        }
    }
    return {a, m_corFundoGradiente.isValid() ? b : QColor()};
}

QRect TQVBtn::RetanguloBorda() const
{
    QRect r = rect();
    // A one-pixel pen draws past the right and bottom of its rectangle, so the rounded border is
    // pulled in: 75 x 30 becomes 74 x 29.
    if (m_arredonda > 0)
        r.adjust(0, 0, -1, -1);
    return r;
}

void TQVBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_arredonda > 0);
    const QRectF area(rect());
    const qreal raio = m_arredonda / 2.0;

    // 1. Face. A default colour paints nothing (the parent shows through).
    const auto [cor1, cor2] = CoresFace();
    p.setPen(Qt::NoPen);
    if (m_corFundoGradiente.isValid()) {
        QLinearGradient g(area.topLeft(), m_direcao == gdVertical ? area.bottomLeft() : area.topRight());
        g.setColorAt(0, cor1.isValid() ? cor1 : QColor(Qt::transparent));
        g.setColorAt(1, cor2.isValid() ? cor2 : QColor(Qt::transparent));
        // fillRect knows nothing of the radius; the mask set by aplicaRegiao cuts the corners.
        p.fillRect(area, g);
    } else if (cor1.isValid()) {
        p.setBrush(cor1);
        p.drawRoundedRect(area, raio, raio);
    }

    // 2. Picture; greyed while disabled.
    if (m_imagem.width() != 0) {
        p.setBrush(Qt::NoBrush);
        if (isEnabled()) {
            p.drawImage(area, m_imagem);
        } else {
            const QPixmap cinza = QIcon(QPixmap::fromImage(m_imagem)).pixmap(m_imagem.size(), QIcon::Disabled);
            p.drawPixmap(area.toRect(), cinza);
        }
    }

    // 3. Border and focus frame.
    p.setBrush(Qt::NoBrush);
    const QRect borda = RetanguloBorda();
    p.setPen(QPen(m_corBorda, 1, Qt::SolidLine));
    p.drawRoundedRect(borda, raio, raio);
    if (m_focado) {
        p.setPen(QPen(m_corFoco, 1, Qt::DotLine));
        p.drawRoundedRect(borda.adjusted(4, 4, -4, -4), raio, raio);
    }

    // 4. Caption, centred.
    QFont f = font();
    p.setFont(f);
    p.setPen(m_pressionado ? m_corFonteClick : palette().color(QPalette::ButtonText));
    // drawText takes the left end of the baseline. In a width of 75, a caption 41 wide starts at
    // 37 - 20 = 17.
    const int x = int(width() * 0.5) - int(p.fontMetrics().horizontalAdvance(m_caption) * 0.5);
    const int y = int(height() * 0.5) - f.pointSize() + p.fontMetrics().ascent();
    p.drawText(x, y, m_caption);
}

void TQVBtn::click()
{
    if (!isEnabled())
        return;
    Q_EMIT OnClick();
    // Directly connected handlers have already run by now and may have disabled the button, hence
    // the second check.
    if (isEnabled())
        setFocus(Qt::OtherFocusReason);
}

void TQVBtn::focusInEvent(QFocusEvent *ev)
{
    QWidget::focusInEvent(ev);
    m_focado = true;
    update();
}

void TQVBtn::focusOutEvent(QFocusEvent *ev)
{
    QWidget::focusOutEvent(ev);
    m_focado = false;
    update();
}

void TQVBtn::enterEvent(QEnterEvent *ev)
{
    QWidget::enterEvent(ev);
    m_sobre = true;
    update();
}

void TQVBtn::leaveEvent(QEvent *ev)
{
    QWidget::leaveEvent(ev);
    m_sobre = false;
    update();
}

void TQVBtn::mousePressEvent(QMouseEvent *ev)
{
    QWidget::mousePressEvent(ev);
    m_pressionado = true;
    update();
}

void TQVBtn::mouseReleaseEvent(QMouseEvent *ev)
{
    QWidget::mouseReleaseEvent(ev);
    // Read before the flag is cleared. Clearing comes before click(), so a handler that opens a
    // dialog does not leave the button drawn as pressed.
    const bool dentro = m_pressionado && rect().contains(ev->position().toPoint());
    m_pressionado = false;
    update();
    if (dentro && ev->button() == Qt::LeftButton)
        click();
}

void TQVBtn::keyPressEvent(QKeyEvent *ev)
{
    // Key_Return is the main key and Key_Enter the keypad one. Other keys, the space bar included,
    // go to QWidget and do not click.
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        click();
        ev->accept();
        return;
    }
    QWidget::keyPressEvent(ev);
}

void TQVBtn::changeEvent(QEvent *ev)
{
    QWidget::changeEvent(ev);
    if (ev->type() == QEvent::EnabledChange)
        update();
}

void TQVBtn::resizeEvent(QResizeEvent *ev)
{
    QWidget::resizeEvent(ev);
    aplicaRegiao();
}
