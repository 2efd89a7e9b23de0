/*
 * Builds a screen of numbered table buttons and turns the choice of a table into a call to
 * AbreItens, whose answer decides whether the screen closes. A click on a button, a mouse release
 * on its number label and Enter in EditNMesa all meet in AbreMesa. That method either accepts the
 * dialog, which RegistraMesas reports as "Faturado", or has AtualizaMesas ask TMesas again for the
 * pictures. Table n sits at index n - 1 of m_botoes, so the buttons must exist, in table order,
 * before the pictures are set.
 */
#include "pos/UnitMesas.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "pos/UnitMesaItens.h"
#include "pos/libMesas.h"
#include "platform/core/Literais.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {
using ::Literais::S;
QString doisDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// ImageListMesas: 0 free table, 1 table with pending items.
QIcon imagemMesa(int indice)
{
    QPixmap p(80, 80);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(indice ? QColor(200, 40, 40) : QColor(40, 140, 60));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(4, 4, 72, 72, 10, 10);
    return QIcon(p);
}
} // namespace

TFormMesas::TFormMesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormMesas"));
    setWindowTitle(S("Mesas"));
    // BufCaixa is read when a table is opened, not here, because RegistraMesas fills it in after
    // the constructor has run.
    AbreItens = [this](int idMesa) {
        auto tela = std::make_unique<TFormMesaItens>(this);
        tela->setDono(this);
        tela->ID_Mesa = idMesa;
        tela->BufCaixa = BufCaixa;
        tela->exec();
        return tela->Faturado();
    };
    int esquerda = 8, topo = 8;
    for (int n = TMesas::PrimeiraMesa; n <= TMesas::UltimaMesa; ++n) {
        auto *b = new QToolButton(this);
        b->setObjectName(S("btnMesa") + doisDigitos(n));
        b->setAutoRaise(true);
        b->setGeometry(esquerda, topo, 80, 80);
        b->setIconSize(QSize(80, 80));
        connect(b, &QToolButton::clicked, this, [this, n] { Protegido([this, n] { AbreMesa(n); }); });
        m_botoes << b;
        auto *l = new QLabel(doisDigitos(n), this);
        l->setObjectName(S("LabelNumero") + doisDigitos(n));
        l->setFont(QFont(S("Arial"), 17));
        l->setStyleSheet(S("color: white; background: transparent"));
        l->move(esquerda + 26, topo + 22);
        l->adjustSize();
        // The label is a sibling lying over the button and takes the mouse in its place, so
        // eventFilter has to do the opening for it.
        l->installEventFilter(this);
        l->raise();
        // The ninth button of a row starts at 8 + 8 * 88 = 712; the next one goes back to x = 8,
        // 88 pixels lower.
        if (esquerda == 712) {
            esquerda = 8;
            topo += 88;
        } else {
            esquerda += 88;
        }
    }
    auto *rotulo = new QLabel(S("Mesa nº"), this);
    rotulo->move(8, topo + 8);
    EditNMesa = new QLineEdit(this);
    EditNMesa->setObjectName(S("EditNMesa"));
    EditNMesa->setGeometry(80, topo + 4, 80, 26);
    // digits, comma and backspace only
    LigaTecla(EditNMesa, [](QObject *, QChar c) { return c.isDigit() || c == u',' || c == u'\b' ? c : QChar(); });
    EditNMesa->installEventFilter(this);
    resize(800, topo + 44);
    AplicaPadroes();
    Protegido([this] { AtualizaMesas(); });
}

int TFormMesas::ImagemMesa(int idMesa) const
{
    // value() gives null for an index outside the list, so an unknown table yields -1 instead of
    // an invalid access.
    return m_botoes.value(idMesa - 1) ? m_botoes[idMesa - 1]->property("imagem").toInt() : -1;
}

void TFormMesas::AtualizaMesas()
{
    TMesas m;
    for (int n = TMesas::PrimeiraMesa; n <= TMesas::UltimaMesa; ++n) {
        const int i = m.MesaOcupada(n);
        m_botoes[n - 1]->setProperty("imagem", i);
        m_botoes[n - 1]->setIcon(imagemMesa(i));
    }
}

void TFormMesas::AbreMesa(int idMesa)
{
    if (AbreItens(idMesa)) {
        accept();
        return;
    }
    // Nothing was billed, but the table's items may have changed while its screen was open.
    AtualizaMesas();
}

void TFormMesas::EditNMesaEnter()
{
    bool ok = false;
    const int n = EditNMesa->text().toInt(&ok);
    // An empty box or text such as "3,5" is dropped without a message; the warning below is for
    // whole numbers outside the range.
    if (!ok) {
        EditNMesa->clear();
        return;
    }
    if (n < TMesas::PrimeiraMesa || n > TMesas::UltimaMesa) {
        TQVBase::Aviso(S("Mesa inválida!"));
        EditNMesa->clear();
        return;
    }
    EditNMesa->clear();
    AbreMesa(n);
}

bool TFormMesas::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EditNMesa && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { EditNMesaEnter(); });
            return true;
        }
    }
    if (auto *l = qobject_cast<QLabel *>(obj); l && l->objectName().startsWith(S("LabelNumero"))) {
        if (ev->type() == QEvent::Enter)
            l->setStyleSheet(S("color: rgb(0,255,0); background: transparent"));
        else if (ev->type() == QEvent::Leave)
            l->setStyleSheet(S("color: white; background: transparent"));
        else if (ev->type() == QEvent::MouseButtonRelease) {
            // "LabelNumero" has 11 characters, so "LabelNumero07" yields "07" and opens table 7.
            // Renaming the labels or dropping the two-digit padding breaks this.
            const int n = l->objectName().mid(11, 2).toInt();
            Protegido([this, n] { AbreMesa(n); });
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void RegistraMesas()
{
    TRegistroFormularios::registraComRetorno(S("TFormMesas"), [](QWidget *dono, const QVariantMap &p) {
        auto tela = std::make_unique<TFormMesas>(dono);
        tela->setDono(dono);
        // A missing argument converts to 0, a null pointer. The caller keeps ownership of the
        // sale, which must outlive exec().
        tela->BufCaixa = reinterpret_cast<IVendaEmAndamento *>(p.value(S("BufCaixa")).value<quintptr>());
        const bool faturado = tela->exec() == QDialog::Accepted;
        return QVariantMap{{S("Faturado"), faturado}};
    });
}
