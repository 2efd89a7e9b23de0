/*
 * Sets up the shared list look-up for products and adds order, direction and a reload button.
 * definicao() supplies the columns and search fields, and the constructor, the button and both
 * combos load the rows through btnAtualizarClick. The chosen order is not passed to the query: the
 * combos write it to Config first and reload afterwards.
 */
#include "masterdata/UnitBuscaProdutos.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/libProdutos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Runs while the base class is still being built, so it is a free function that touches no member
// and works from a fixed width: 780 - 40 = 740, of which XPROD takes 60%, 444 pixels.
TFormBuscaLista::Definicao definicao()
{
    const double w = 780 - 40;
    // Starts as false so that the stock column stays hidden if the permission check fails inside
    // Protegido.
    bool verEstoque = false;
    TQVPadrao::Protegido([&] { verEstoque = TUsuarios().TemPermissao(TUsuarios::VER_ESTOQUE, 0); });
    return {QStringLiteral(" - Busca de Produtos (Modo REDE)"),
            "DBGridDados",
            {{QStringLiteral("CPROD"), QStringLiteral("Código"), int(w * 0.14), Qt::AlignCenter},
             {QStringLiteral("XPROD"), QStringLiteral("Descrição"), int(w * 0.60)},
             {QStringLiteral("VENDA"), QStringLiteral("Valor"), int(w * 0.13), Qt::AlignCenter, true, 2, true},
             {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), int(w * 0.13), Qt::AlignCenter, verEstoque, 4, true}},
            // (a barcode scanned finds its products too: the register opens the
            // list on a barcode several products share)
            {QStringLiteral("CPROD"), QStringLiteral("XPROD"), QStringLiteral("CBARRA")},
            QStringLiteral("CPROD"),
            0,
            false};
}

} // namespace

TFormBuscaProdutos::TFormBuscaProdutos(QWidget *parent)
    : TFormBuscaLista(parent, definicao(), 56)
{
    setObjectName(QStringLiteral("FormBuscaProdutos"));
    ComboBoxOrdem = TelasCadastro::noGrupo<QComboBox>(this, "ComboBoxOrdem", QStringLiteral("Ordem"), QRect(10, 62, 220, 50));
    ComboBoxAscDesc =
        TelasCadastro::noGrupo<QComboBox>(this, "ComboBoxAscDesc", QStringLiteral("Direção"), QRect(240, 62, 160, 50));
    btnAtualizar = TelasCadastro::botao(this, "btnAtualizar", QStringLiteral("Atualizar Estoque"), QRect(620, 72, 170, 34));
    ComboBoxOrdem->addItems({QStringLiteral("DESCRIÇÃO"), QStringLiteral("CÓDIGO"), QStringLiteral("GRUPO"),
                             QStringLiteral("NCM"), QStringLiteral("ESTOQUE"), QStringLiteral("DATA CRIAÇÃO"),
                             QStringLiteral("DATA ALTERTAÇÃO")});
    ComboBoxAscDesc->addItems({QStringLiteral("Crescente"), QStringLiteral("Decrescente")});
    if (Config) {
        const int o = Config->ProdFiltroOrdCampo(), d = Config->ProdFiltroOrdAscDesc();
        // A saved index outside the list falls back to the first item: with seven orders, 6 is
        // kept and 7 becomes 0.
        ComboBoxOrdem->setCurrentIndex(o >= 0 && o < ComboBoxOrdem->count() ? o : 0);
        ComboBoxAscDesc->setCurrentIndex(d >= 0 && d < ComboBoxAscDesc->count() ? d : 0);
    }
    // Connected after the saved choices are restored, so restoring them neither writes Config nor
    // reloads the list.
    for (QComboBox *c : {ComboBoxOrdem, ComboBoxAscDesc})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { Protegido([this, c] { ComboBoxOrdemChange(c); }); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAtualizarClick(); }); });
    AplicaPadroes();
    Protegido([this] {
        btnAtualizarClick();
        // the first list is searched without quotes and other marks in the names
        for (int i = 0; i < BufDados.quantidade(); ++i) {
            BufDados.setPosicao(i);
            BufDados.setCampo(QStringLiteral("XPROD"),
                              ::Valor(TQVBase::LimpaTexto(BufDados.campo(QStringLiteral("XPROD")).asString(), false)));
        }
        // The loop moved the current row; it goes back to the first before the model is refreshed
        // to show the cleaned names.
        BufDados.setPosicao(0);
        DataSource->atualiza();
    });
}

// Gives the typed text the same LimpaTexto treatment the constructor gives the names, so a mark
// typed in the search does not spoil the match.
QString TFormBuscaProdutos::limpaBusca(const QString &texto) const
{
    return TQVBase::LimpaTexto(texto, false);
}

void TFormBuscaProdutos::btnAtualizarClick()
{
    Carrega([](TMemDataset &d) { TProduto().ListaBusca(d); });
}

// The sender tells which setting to save. Saving comes before the reload so that the new order is
// in place when the list is read; without Config the list is still reloaded.
void TFormBuscaProdutos::ComboBoxOrdemChange(QObject *sender)
{
    if (Config) {
        if (sender == ComboBoxOrdem)
            Config->setProdFiltroOrdCampo(ComboBoxOrdem->currentIndex());
        else
            Config->setProdFiltroOrdAscDesc(ComboBoxAscDesc->currentIndex());
    }
    btnAtualizarClick();
}

// Does not read the database. m_resultado is emptied so that closing without a pick cannot hand
// back the product of the previous use.
void TFormBuscaProdutos::Reutiliza()
{
    EditBusca->clear();
    m_resultado.clear();
    if (BufDados.quantidade() > 0)
        DBGrid->setCurrentIndex(m_colunas->index(0, 0));
}
