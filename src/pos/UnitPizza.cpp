/*
 * Puts one pizza together in a modal dialog and hands the result back as a map. Typing a code or
 * changing the number of flavours ends in EditBordaChange, which looks the products up again and
 * rewrites the labels, the memo, Valor and Descr from the widgets. SpinEditQTDChange first shows
 * or hides the flavour rows and then calls it. The widgets are thus the only state, and the
 * dialog's results are as fresh as the last recomputation.
 */
#include "pos/UnitPizza.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "database/QVDB.h"
#include "database/SomaConsulta.h"
#include "masterdata/LimitesTexto.h"
#include "pos/FormatoRecibo.h"
#include "platform/core/Literais.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

using namespace Vendas;
using Cadastros::corta;

namespace {
using ::Literais::S;

// Name (trimmed; empty when no product has the code) and sale price (0 when none).
std::pair<QString, Currency> produto(const QString &cprod)
{
    // EditBordaChange asks for the crust and all four flavours at each keystroke, so blank boxes
    // are answered without a query.
    if (cprod.trimmed().isEmpty())
        return {};
    TFbQuery &q = BancoAtual().Consulta(S("SELECT XPROD, VENDA FROM PRODUTOS WHERE CPROD = :CPROD"), {{S("CPROD"), cprod}});
    if (q.eof())
        return {};
    return {q.campo(S("XPROD")).asString().trimmed(), q.campo(S("VENDA")).asCurrency()};
}
} // namespace

TFormPizza::TFormPizza(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormPizza"));
    SpinEditQTD = new QSpinBox(this);
    SpinEditQTD->setObjectName(S("SpinEditQTD"));
    SpinEditQTD->setRange(1, 4);
    SpinEditQTD->setValue(1);
    MemoPizza = new QPlainTextEdit(this);
    MemoPizza->setObjectName(S("MemoPizza"));
    MemoPizza->installEventFilter(this);
    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(S("QTD Sabores"), this), 0, 0);
    grade->addWidget(SpinEditQTD, 0, 1);
    grade->addWidget(MemoPizza, 0, 2, 3, 1);
    // Builds one code box with the label that shows its product's name, shared by the crust and
    // the flavours so that all of them filter keys, search and recompute alike.
    auto codigo = [this](const char *nome, const char *label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(S(nome));
        auto *l = new QLabel(this);
        l->setObjectName(S(label));
        // a code looked up as it is typed: digits only
        LigaTecla(e, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
        e->installEventFilter(this);
        // textChanged also fires for setText, so a code brought back by escolheCodigo is
        // recomputed without a further call.
        connect(e, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBordaChange(); }); });
        return std::pair{e, l};
    };
    std::tie(EditBorda, LabelBorda) = codigo("EditBorda", "LabelBorda");
    grade->addWidget(new QLabel(S("Borda"), this), 1, 0);
    grade->addWidget(EditBorda, 1, 1);
    grade->addWidget(LabelBorda, 2, 1);
    for (int i = 0; i < 4; ++i) {
        // Gives "01" to "04". SpinEditQTDChange finds the title labels by these numbered names, so
        // both places must format the number alike.
        const QByteArray n = QByteArray::number(i + 1).rightJustified(2, '0');
        std::tie(EditSabor[i], LabelSabor[i]) = codigo(("EditSabor" + n).constData(), ("LabelSabor" + n).constData());
        auto *t = new QLabel(S("Sabor ") + QString::fromLatin1(n), this);
        t->setObjectName(S("LabelTituloSabor") + QString::fromLatin1(n));
        // Each flavour takes two grid rows, the box and the product name under it: the fourth (i =
        // 3) fills rows 9 and 10, which is why the buttons start at row 11.
        grade->addWidget(t, 3 + 2 * i, 0);
        grade->addWidget(EditSabor[i], 3 + 2 * i, 1);
        grade->addWidget(LabelSabor[i], 4 + 2 * i, 1);
    }
    btnAdicionar = new QPushButton(S("Adicionar"), this);
    btnAdicionar->setObjectName(S("btnAdicionar"));
    btnImprimirClick = new QPushButton(S("Imprimir"), this);
    btnImprimirClick->setObjectName(S("btnImprimirClick"));
    // In a dialog, Enter in a line edit would press an auto-default button; here Enter in an empty
    // code box has to open the product search.
    for (QPushButton *b : {btnAdicionar, btnImprimirClick})
        b->setAutoDefault(false);
    LabelTotal = new QLabel(S("Total: R$ 0,00"), this);
    LabelTotal->setObjectName(S("LabelTotal"));
    grade->addWidget(btnAdicionar, 11, 0);
    grade->addWidget(btnImprimirClick, 11, 1);
    grade->addWidget(LabelTotal, 11, 2);
    AplicaPadroes();

    // FormCreate
    connect(SpinEditQTD, &QSpinBox::valueChanged, this, [this] { Protegido([this] { SpinEditQTDChange(); }); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    connect(btnImprimirClick, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClickClick(); }); });
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { FormActivate(); }); });
    // The spin box got its value before the signal was connected, so the first layout and
    // computation are started by hand.
    Protegido([this] { SpinEditQTDChange(); });
    setWindowTitle(S("Montagem de Pizza - ") + (Config ? Config->FantasiaEmissor() : QString()));
}

// A pizza is sold under the one product code named in the settings, so the dialog gives up at once
// when no product has it.
void TFormPizza::FormActivate()
{
    const QString cprod = Config ? Config->CProdPizza() : QString();
    const int n = BancoAtual()
                      .Consulta(S("SELECT COUNT(ID) T FROM PRODUTOS WHERE CPROD = :CPROD"), {{S("CPROD"), cprod}})
                      .campo(S("T"))
                      .asInteger();
    if (n == 0) {
        TQVBase::Aviso(S("CPROD_PIZZA ") + cprod + S(" em Config não encontrado!"));
        OK = false;
        // The rejection waits for the event loop, so the activation now being handled finishes
        // before the dialog closes.
        QTimer::singleShot(0, this, [this] { reject(); });
    }
}

void TFormPizza::SpinEditQTDChange()
{
    const int n = SpinEditQTD->value();
    if (n < 1 || n > 4)
        return;
    // The loop starts at 1 because the first flavour is always shown. Hidden boxes keep their
    // codes, which come back when the count is raised again.
    for (int i = 1; i < 4; ++i) {
        const bool visivel = i < n;
        EditSabor[i]->setVisible(visivel);
        LabelSabor[i]->setVisible(visivel);
        // For i = 1 this looks for "LabelTituloSabor02". The result is used unchecked, so renaming
        // the label in the constructor alone would dereference a null pointer here.
        findChild<QLabel *>(S("LabelTituloSabor%1").arg(i + 1, 2, 10, QLatin1Char('0')))->setVisible(visivel);
    }
    resize(width(), 150 + 50 * n);
    // The fraction and the set of flavours that count both depend on n, so the price and text must
    // follow.
    EditBordaChange();
}

// With two flavours at 40.00 and 50.00 and a crust at 8.00, maior ends at 50.00 and Valor is
// 58.00.
void TFormPizza::EditBordaChange()
{
    const int n = SpinEditQTD->value();
    const QString fracao = n == 1 ? S("1") : S("1/") + QString::number(n);
    const auto [nomeBorda, precoBorda] = produto(EditBorda->text());
    // An empty code and an unknown one read the same here and both add nothing to the price.
    LabelBorda->setText(nomeBorda.isEmpty() ? S("Borda Simples") : nomeBorda);
    Currency maior;
    for (int i = 0; i < 4; ++i) {
        const auto [nome, preco] = produto(EditSabor[i]->text());
        LabelSabor[i]->setText(nome);
        // Only the first n flavours compete: with n = 2, a dear third code left in its hidden box
        // must not raise the price.
        if (i < n && preco > maior)
            maior = preco;
    }
    // Codes 10 and 12 with n = 2 give "1/2 - 10 NAME, 1/2 - 12 NAME". The crust is added without a
    // fraction, since it goes round the whole pizza.
    if (!LabelSabor[0]->text().isEmpty()) {
        QString memo = fracao + S(" - ") + EditSabor[0]->text() + u' ' + LabelSabor[0]->text();
        for (int i = 1; i < n; ++i)
            if (!LabelSabor[i]->text().isEmpty())
                memo += S(", ") + fracao + S(" - ") + EditSabor[i]->text() + u' ' + LabelSabor[i]->text();
        if (!EditBorda->text().isEmpty())
            memo += S(", ") + EditBorda->text() + u' ' + LabelBorda->text();
        MemoPizza->setPlainText(memo);
    }
    Valor = precoBorda + maior;
    LabelTotal->setText(S("Total: R$ ") + TQVBase::FormataValor(Valor, 2, true));
    // the stored items hold 120 characters
    Descr = corta(MemoPizza->toPlainText().toUpper(), 120);
}

void TFormPizza::btnAdicionarClick()
{
    // A name label is filled only from a product that was found, so an empty one means a missing
    // or unknown code. The crust is optional and is not checked.
    for (int i = 0; i < SpinEditQTD->value(); ++i)
        if (LabelSabor[i]->text().isEmpty()) {
            TQVBase::Aviso(S("Escolha todos os sabores de acordo com a quantidade selecionada!"));
            return;
        }
    OK = true;
    accept();
}

QStringList TFormPizza::LinhasComanda(const QDateTime &agora) const
{
    QStringList l{S("<e></ce><n>"), S("PIZZA"), S("</n></e></ae>"),
                  S("Data: ") + Datas::formata(agora.date()) + S(" - Hora: ") + hora(agora.time()),
                  S("Caixa nº ") + QString::number(Config ? Config->NCaixa() : 0), S("</linha_dupla>")};
    // The ticket takes the memo line by line as it stands, not the shortened upper-case Descr, so
    // the kitchen gets the whole text.
    l << MemoPizza->toPlainText().split(u'\n');
    l << S("</linha_dupla>");
    return l;
}

void TFormPizza::btnImprimirClickClick()
{
    imprime(LinhasComanda(QDateTime::currentDateTime()));
    btnAdicionarClick();
}

void TFormPizza::escolheCodigo(QLineEdit *edit)
{
    QVariantMap r;
    hide();
    TRegistroFormularios::abre(S("TFormProdutos"), this, {{S("Busca"), true}}, r);
    // If r comes back without a CPROD, the box gets an empty text and so stays as it was, because
    // eventFilter starts the search only from an empty box.
    edit->setText(r.value(S("CPROD")).toString());
    show();
    edit->setFocus();
}

bool TFormPizza::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && obj == MemoPizza) {
            MemoPizza->setFocus();
            return false; // the memo takes the line break; the focus stays
        }
        auto *e = qobject_cast<QLineEdit *>(obj);
        // The crust and flavour boxes are told apart from any other line edit by pointer, so a new
        // code box must be added to this test.
        const bool codigo = e && (e == EditBorda || std::ranges::find(EditSabor, e) != std::end(EditSabor));
        if (enter && codigo && e->text().isEmpty()) {
            Protegido([this, e] { escolheCodigo(e); });
            // The key is consumed, so neither the box nor the dialog acts on the same Enter after
            // the search.
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void RegistraPizza()
{
    TRegistroFormularios::registraComRetorno(S("TFormPizza"), [](QWidget *dono, const QVariantMap &) {
        // The pointer deletes the dialog on return, after the map has been built from its fields.
        auto tela = std::make_unique<TFormPizza>(dono);
        tela->setDono(dono);
        tela->exec();
        // Descr and Valor hold the last computation even when the dialog was cancelled, so a
        // caller must look at OK first.
        return QVariantMap{{S("OK"), tela->OK}, {S("Descr"), tela->Descr}, {S("Valor"), tela->Valor.toPlain(4)}};
    });
}
