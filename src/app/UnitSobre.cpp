/*
 * Shows a fixed-size about box whose texts come from one contact record shared by the whole
 * program. setContato replaces that record, and the constructor copies it into three labels over a
 * background picture. eventFilter turns mouse events on Label2 into a colour change or a click
 * that opens the address.
 */
#include "app/UnitSobre.h"

#include "app/QVBase.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

TFormSobre::Contato &contatoAtual()
{
    // Built with its default texts on the first call and kept until the program ends. The
    // reference lets setContato overwrite the same object that the others read.
    static TFormSobre::Contato c;
    return c;
}

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto, int pixels, Qt::Alignment alinhamento)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(pixels);
    l->setFont(f);
    l->setAlignment(alinhamento);
    l->setVisible(!texto.isEmpty());
    return l;
}

void corDaFonte(QLabel *l, const QColor &cor)
{
    // A changed copy of the palette is set, so the label's other colour roles stay as they were.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

void TFormSobre::setContato(const Contato &contato)
{
    contatoAtual() = contato;
}

TFormSobre::Contato TFormSobre::contato()
{
    return contatoAtual();
}

TFormSobre::TFormSobre(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormSobre"));
    setFixedSize(350, 350);
    setWindowTitle(QStringLiteral("FormSobre"));
    // The labels keep the texts of this moment; a later setContato does not alter an open box,
    // though Label2Click does read the new address.
    const Contato c = contatoAtual();

    // Created first because sibling widgets stack in order of creation; made later, the picture
    // would cover the labels.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 350, 350);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/fundo")));
    Label3 = rotulo(this, "Label3", c.Descricao, 16, Qt::AlignHCenter | Qt::AlignTop);
    Label3->setGeometry(8, 10, 334, 24);
    Label1 = rotulo(this, "Label1", c.Telefone, 16, Qt::AlignLeft | Qt::AlignBottom);
    Label1->setGeometry(8, 318, 160, 24);
    Label2 = rotulo(this, "Label2", c.Site, 15, Qt::AlignRight | Qt::AlignBottom);
    Label2->setGeometry(170, 318, 172, 24);
    Label2->setCursor(Qt::PointingHandCursor);
    corDaFonte(Label2, Qt::black);
    // Its mouse events reach eventFilter through the base form's application-wide filter.
    AplicaPadroes();
}

bool TFormSobre::eventFilter(QObject *obj, QEvent *ev)
{
    // Label2's events are acted on but not consumed: every event still goes on to the base class.
    if (obj == Label2) {
        switch (ev->type()) {
        case QEvent::Enter:
            Label2MouseEnter();
            break;
        case QEvent::Leave:
            Label2MouseLeave();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(ev)->button() == Qt::LeftButton)
                Label2Click();
            break;
        default:
            break;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormSobre::Label2Click()
{
    // An address of blanks alone counts as empty and opens nothing.
    const QString site = contatoAtual().Site.trimmed();
    if (!site.isEmpty())
        TQVBase::AbreURL(site);
}

void TFormSobre::Label2MouseEnter()
{
    corDaFonte(Label2, QColor(0, 0, 255));
}

void TFormSobre::Label2MouseLeave()
{
    corDaFonte(Label2, Qt::black);
    // Its mouse events reach eventFilter through the base form's application-wide filter.
}
