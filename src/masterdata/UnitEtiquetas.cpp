/*
 * Keeps a list of product labels and turns it into print. A product found by code or by the search
 * screen fills the boxes through CarregaProduto, btnAdicionarClick stores them as a label, and
 * AtualizaEtiquetas reads the list again after additions and deletions. The number behind the
 * chosen model decides the output in btnGerarClick: direct printing or a document to preview.
 * Config, when there is one, remembers model, printer and margin.
 */
#include "masterdata/UnitEtiquetas.h"
#include "app/KitTela.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "masterdata/QVEtiqueta.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/libProdutos.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using TelasCadastro::botao;
using TelasCadastro::noGrupo;

namespace {

// A box the save has checked (TQVPadrao::ConfereNumeros): empty is 0.
Currency leValor(const QLineEdit *e)
{
    return Currency::parse(e->text().trimmed());
}

// A whole number typed in a box; a box that is not one is shown and refused.
int leInteiro(QLineEdit *e, const QString &nome)
{
    // NumeroRecusado answers with the reason for refusal, empty when the number is fine. A refusal
    // is thrown, so nothing after the call runs in the caller; both callers are started inside
    // Protegido.
    const QString recusa = TQVPadrao::NumeroRecusado({e, nome, TQVPadrao::TipoNumero::Inteiro, true});
    if (!recusa.isEmpty()) {
        TQVPadrao::MostraCaixaErrada(e);
        throw EQVErro(recusa);
    }
    return e->text().trimmed().toInt();
}

} // namespace

// BufEtiquetas is destroyed as soon as this body ends, while the child grid lives on until the
// base class deletes it, so the links between them are cut first.
TFormEtiquetas::~TFormEtiquetas()
{
    DBGridEtiquetas->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormEtiquetas::TFormEtiquetas(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormEtiquetas"));
    resize(900, 560);
    const int h = 50;
    ComboBoxModelo = noGrupo<QComboBox>(this, "ComboBoxModelo", QStringLiteral("Modelo"), QRect(10, 8, 400, h));
    ComboBoxImpressora = noGrupo<QComboBox>(this, "ComboBoxImpressora", QStringLiteral("Impressora"), QRect(420, 8, 330, h));
    EditMargem = noGrupo<QLineEdit>(this, "EditMargem", QStringLiteral("Ajuste Margem"), QRect(760, 8, 130, h));
    EditCPROD = noGrupo<QLineEdit>(this, "EditCPROD", QStringLiteral("Código"), QRect(10, 63, 170, h));
    btnConsultaProduto =
        KitTela::BotaoSemFoco(EditCPROD->parentWidget(), QStringLiteral("btnConsultaProduto"), QStringLiteral("..."), {});
    // Turns the group's layout sideways so that the search button lands beside the code box
    // instead of below it. The cast relies on noGrupo laying the group out with a QBoxLayout.
    static_cast<QBoxLayout *>(EditCPROD->parentWidget()->layout())->setDirection(QBoxLayout::LeftToRight);
    EditCPROD->parentWidget()->layout()->addWidget(btnConsultaProduto);
    EditXPROD = noGrupo<QLineEdit>(this, "EditXPROD", QStringLiteral("Descrição"), QRect(190, 63, 400, h));
    EditUCOM = noGrupo<QLineEdit>(this, "EditUCOM", QStringLiteral("Unidade"), QRect(600, 63, 90, h));
    EditUCOM->setMaxLength(6);
    EditQTD = noGrupo<QLineEdit>(this, "EditQTD", QStringLiteral("Cópias"), QRect(700, 63, 90, h));
    EditVENDA = noGrupo<QLineEdit>(this, "EditVENDA", QStringLiteral("Valor"), QRect(10, 118, 150, h));
    EditVALOR_PROMO = noGrupo<QLineEdit>(this, "EditVALOR_PROMO", QStringLiteral("Valor Promo"), QRect(170, 118, 150, h));
    btnAdicionar = botao(this, "btnAdicionar", QStringLiteral("Adicionar"), QRect(330, 130, 120, 34));
    DBGridEtiquetas = TelasCadastro::grade(this, "DBGridEtiquetas", QRect(10, 175, 880, 320), &BufEtiquetas, DataSource, m_colunas);
    btnExcluirSelecionada = botao(this, "btnExcluirSelecionada", QStringLiteral("Excluir selecionada"), QRect(10, 510, 170, 34));
    btnExcluirTodas = botao(this, "btnExcluirTodas", QStringLiteral("Excluir todas as etiquetas listadas"),
                            QRect(185, 510, 260, 34));
    btnGerarExportar = botao(this, "btnGerarExportar", QStringLiteral("Gerar e Exportar"), QRect(580, 510, 150, 34));
    btnGerar = botao(this, "btnGerar", QStringLiteral("Gerar e Visualizar"), QRect(735, 510, 155, 34));
    for (QLineEdit *e : {EditVENDA, EditVALOR_PROMO})
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
    LigaTecla(EditQTD, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditCPROD, [this](QObject *) { Protegido([this] { EditCPRODExit(); }); });
    connect(ComboBoxModelo, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { ComboBoxModeloChange(); }); });
    connect(btnConsultaProduto, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaProdutoClick(); }); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    // Both delete buttons share one handler and pass themselves along, which is how it tells one
    // label from all.
    for (QPushButton *b : {btnExcluirSelecionada, btnExcluirTodas})
        connect(b, &QPushButton::clicked, this, [this, b] { Protegido([this, b] { btnExcluirSelecionadaClick(b); }); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarClick(); }); });

    AplicaPadroes();

    // FormCreate
    Protegido([this] {
        KitTela::LimitaPelasColunas(QStringLiteral("ETIQUETAS"),
                                    {{EditCPROD, "CPROD"}, {EditXPROD, "XPROD"}, {EditUCOM, "UCOM"}});
    });
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Etiquetas Code39"));
    // Lasts until the constructor ends. Without it, adding the first item would fire
    // ComboBoxModeloChange and save model 0 over the configured one before it is read below.
    const QSignalBlocker bloqueio(ComboBoxModelo);
    ComboBoxModelo->addItem(QStringLiteral("A4 5x3 cm, Max Cód 8 Caracteres"), 0);
    ComboBoxModelo->addItem(QStringLiteral("A4 5x3 cm c/ Promoção, Max Cód 8 Caracteres"), 20);
    ComboBoxModelo->addItem(QStringLiteral("Argox 3x 34x23mm Max Cód 4 Caracteres"), 30);
    ComboBoxModelo->addItem(QStringLiteral("Oasis OIA-8370 2x 40x55mm Max Cód 4 Caracteres"), 40);
    TQVBase::SelecionaIDCombo(ComboBoxModelo, Config ? Config->ModeloEtiqueta() : 0);
    // If the saved model selected nothing, the first one is used, so a model is always chosen from
    // here on.
    if (ComboBoxModelo->currentIndex() < 0)
        ComboBoxModelo->setCurrentIndex(0);
    EditQTD->setText(QStringLiteral("1"));
    EditVENDA->setText(QStringLiteral("0,00"));
    EditVALOR_PROMO->setText(QStringLiteral("0,00"));
    // The visible columns share the whole of w: for a grid 880 wide, w is 840 and the description
    // gets 336. The ID column is hidden; the code reads the ID from the buffer, not from the grid.
    const double w = DBGridEtiquetas->width() - 40;
    const auto centro = Qt::AlignCenter;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("ID"), 0, centro, false},
                           {QStringLiteral("CPROD"), QStringLiteral("Código"), int(w * 0.2), centro},
                           {QStringLiteral("XPROD"), QStringLiteral("Descrição"), int(w * 0.4)},
                           {QStringLiteral("UCOM"), QStringLiteral("Unidade"), int(w * 0.1), centro},
                           {QStringLiteral("VENDA"), QStringLiteral("Valor"), int(w * 0.1), centro, true, 2, true},
                           {QStringLiteral("VALOR_PROMO"), QStringLiteral("Valor Promo"), int(w * 0.1), centro, true, 2, true},
                           {QStringLiteral("QTD"), QStringLiteral("Quant."), int(w * 0.1), centro}});
    Protegido([this] { AtualizaEtiquetas(0); });
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        ComboBoxImpressora->addItem(p.printerName());
    if (Config) {
        // findText gives -1 when the saved printer is not installed, which leaves the box with no
        // printer selected instead of silently taking another one.
        ComboBoxImpressora->setCurrentIndex(ComboBoxImpressora->findText(Config->ImpressoraEtiqueta()));
        EditMargem->setText(QString::number(Config->AjusteMargemEtiqueta()));
    } else {
        EditMargem->setText(QStringLiteral("0"));
    }
    // Called by hand because the combo's signals are still blocked; it sets the caption of
    // btnGerar for the starting model.
    ComboBoxModeloChange();
}

void TFormEtiquetas::ComboBoxModeloChange()
{
    const int modelo = TQVBase::PegaIDCombo(ComboBoxModelo);
    // Writes only a real change: a negative ID, meaning no model, is not saved, nor is the value
    // Config already holds.
    if (Config && modelo >= 0 && Config->ModeloEtiqueta() != modelo)
        Config->setModeloEtiqueta(modelo);
    btnGerar->setText(modelo >= 30 ? QStringLiteral("Imprimir") : QStringLiteral("Gerar e Visualizar"));
}

// Returns 0 when no row is current or the row lies past the end of the buffer.
int TFormEtiquetas::idAtual() const
{
    const QModelIndex i = DBGridEtiquetas->currentIndex();
    if (!i.isValid() || i.row() >= BufEtiquetas.quantidade())
        return 0;
    return BufEtiquetas.valor(i.row(), BufEtiquetas.indiceColuna(QStringLiteral("ID"))).asInteger();
}

// Reads the labels again and puts the selection on the given ID. With 0, or an ID no longer in the
// list, the first row is selected.
void TFormEtiquetas::AtualizaEtiquetas(int id)
{
    TProduto().ListaEtiquetas(BufEtiquetas);
    DataSource->atualiza();
    m_colunas->aplica(DBGridEtiquetas);
    int linha = 0;
    // localiza moves the buffer to the row it finds, so posicao() is then the grid row to select.
    if (id != 0 && BufEtiquetas.localiza(QStringLiteral("ID"), ::Valor(id)))
        linha = BufEtiquetas.posicao();
    const bool tem = BufEtiquetas.quantidade() > 0;
    if (tem)
        DBGridEtiquetas->setCurrentIndex(m_colunas->index(linha, 0));
    // Deleting and printing need at least one label, so an empty list disables these buttons.
    for (QPushButton *b : {btnExcluirSelecionada, btnExcluirTodas, btnGerar, btnGerarExportar})
        b->setEnabled(tem);
}

bool TFormEtiquetas::eventFilter(QObject *obj, QEvent *ev)
{
    // EditCPRODKeyPress: Enter in an empty code box searches the product.
    if (ev->type() == QEvent::KeyPress && obj == EditCPROD && EditCPROD->hasFocus()
        && EditCPROD->text().trimmed().isEmpty()) {
        // Accepts both the main Enter key and the one on the number pad. Returning true ends the
        // key here, so the base class does not act on it as well.
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { btnConsultaProdutoClick(); });
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}

// Overwrites every box that describes the product, including anything typed there, but leaves the
// number of copies alone.
void TFormEtiquetas::CarregaProduto(int id)
{
    TProduto p;
    p.setID(id);
    p.Carrega();
    EditCPROD->setText(p.CPROD());
    EditXPROD->setText(p.XPROD());
    EditUCOM->setText(p.UCOM());
    EditVENDA->setText(TQVBase::FormataValor(p.VENDA(), 2, false));
    EditVALOR_PROMO->setText(TQVBase::FormataValor(p.VALOR_PROMO(), 2, false));
}

// A code that belongs to no product leaves the other boxes as they are, so a label can also be
// typed entirely by hand.
void TFormEtiquetas::EditCPRODExit()
{
    const int id = TProduto().IDPorCodigo(EditCPROD->text().trimmed());
    if (id > 0)
        CarregaProduto(id);
}

void TFormEtiquetas::btnConsultaProdutoClick()
{
    TFormProdutos tela(this);
    tela.setDono(this);
    // Must be set before exec(): it opens the product list for picking. Closing it without a
    // choice leaves ID_Produto() at 0 or less, and the boxes are not touched.
    tela.setBusca(true);
    tela.exec();
    if (tela.ID_Produto() <= 0)
        return;
    {
        // to the description without the code box's exit step
        const QSignalBlocker b(EditCPROD);
        EditCPROD->setText(tela.CPROD());
    }
    CarregaProduto(tela.ID_Produto());
    EditXPROD->setFocus();
}

void TFormEtiquetas::btnAdicionarClick()
{
    // a garbled price is no price of 0,00
    if (!ConfereNumeros({{EditVENDA, QStringLiteral("Valor")},
                         {EditVALOR_PROMO, QStringLiteral("Valor Promo")},
                         {EditQTD, QStringLiteral("Cópias"), TipoNumero::Inteiro, true}}))
        return;
    // Serves only to carry the label's fields; no product is loaded, so the label takes what the
    // boxes say even where that differs from the product's record.
    TProduto p;
    p.setCPROD(EditCPROD->text());
    p.setXPROD(EditXPROD->text());
    p.setUCOM(EditUCOM->text());
    p.setVENDA(leValor(EditVENDA));
    p.setVALOR_PROMO(leValor(EditVALOR_PROMO));
    p.setQTD_REG(leInteiro(EditQTD, QStringLiteral("Cópias")));
    // After a successful add, p.ID() is the key that lets AtualizaEtiquetas select the new label.
    // If nothing was added, the list is not read again.
    if (p.AdicionaEtiqueta())
        AtualizaEtiquetas(p.ID());
}

void TFormEtiquetas::btnExcluirSelecionadaClick(QObject *sender)
{
    const int id = idAtual();
    const int linha = DBGridEtiquetas->currentIndex().row();
    // Chosen before the deletion, while the buffer still holds the old rows. Deleting the third
    // row selects the second one afterwards; deleting the first keeps its own ID, which is no
    // longer found, so the selection falls on the new first row.
    int anterior = id;
    if (linha > 0)
        anterior = BufEtiquetas.valor(linha - 1, BufEtiquetas.indiceColuna(QStringLiteral("ID"))).asInteger();
    TProduto p;
    p.setID(id);
    // 2 deletes all the labels, 1 only the one whose ID was set above.
    p.ExcluiEtiquetas(sender == btnExcluirTodas ? 2 : 1);
    AtualizaEtiquetas(anterior);
}

void TFormEtiquetas::btnGerarClick()
{
    const int modelo = TQVBase::PegaIDCombo(ComboBoxModelo);
    // A separate copy read for this run, so printing does not move the current row of the buffer
    // behind the grid.
    TMemDataset fila;
    TProduto().ListaEtiquetas(fila);
    // Models 30 to 39 go straight to the chosen printer; 0 and 20, the A4 sheets, take the
    // document path below.
    if (modelo >= 30 && modelo <= 39) {
        // Read before anything is saved: a bad margin throws here and leaves the settings in
        // Config as they were.
        const int margem = leInteiro(EditMargem, QStringLiteral("Ajuste Margem"));
        if (Config) {
            // Saved before printing, so printer and margin are remembered even when the print
            // fails.
            Config->setImpressoraEtiqueta(ComboBoxImpressora->currentText());
            Config->setAjusteMargemEtiqueta(margem);
        }
        QString erro;
        // A failed print leaves its reason in erro, which is thrown so that the Protegido around
        // the click deals with it.
        if (!TQVEtiqueta(ComboBoxImpressora->currentIndex()).Imprime(fila, modelo, ComboBoxImpressora->currentText(), margem, &erro))
            throw EQVErro(erro);
        return;
    }
    const relatorio::Documento doc =
        TQVEtiqueta::Prepara(fila, modelo, 0, Config ? Config->FantasiaEmissor() : QString());
    // A document with nothing in it opens no preview.
    if (doc.quantidade() > 0)
        relatorio::Visualiza(doc, this, QStringLiteral("Etiquetas"));
}
