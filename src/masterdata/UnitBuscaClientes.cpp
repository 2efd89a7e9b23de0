/*
 * Fills a grid with an in-memory copy of the clients and narrows it as the user types. The
 * constructor builds the widgets, reads the rows into BufDados and folds the names;
 * EditBuscaChange then just swaps the filter on that buffer, and DBGridDadosDblClick, reached by
 * mouse or through TeclaBusca, stores the ID and accepts the dialog. Stored names and typed text
 * must go through the same TiraAcentos folding, or the plain contains() would miss matches.
 */
#include "masterdata/UnitBuscaClientes.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "masterdata/TelasCadastro.h"
#include "masterdata/libClientes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

// BufDados is a member and dies right after this body, before the base class deletes the child
// widgets, so grid and model must let go of it here.
TFormBuscaClientes::~TFormBuscaClientes()
{
    DBGridDados->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormBuscaClientes::TFormBuscaClientes(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormBuscaClientes"));
    resize(820, 480);
    EditBusca = TelasCadastro::noGrupo<QLineEdit>(this, "EditBusca", QStringLiteral("Busca"), QRect(10, 8, 800, 50));
    DBGridDados = TelasCadastro::grade(this, "DBGridDados", QRect(10, 64, 800, 406), &BufDados, DataSource, m_colunas);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBuscaChange(); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });

    AplicaPadroes();

    // FormCreate
    setWindowTitle(QStringLiteral("Busca de Clientes (Modo REDE)"));
    // The shares below add up to 1.0 of the width less 40 pixels: for a grid 800 wide, w is 760
    // and RAZAO gets int(288.8) = 288.
    const double w = DBGridDados->width() - 40;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("Cód"), int(w * 0.05), Qt::AlignCenter},
                           {QStringLiteral("RAZAO"), QStringLiteral("Razão"), int(w * 0.38)},
                           {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia"), int(w * 0.38)},
                           {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), int(w * 0.10), Qt::AlignCenter},
                           {QStringLiteral("CPF"), QStringLiteral("CPF"), int(w * 0.09), Qt::AlignCenter}});
    Protegido([this] {
        TCliente().ListaTodos(BufDados);
        // The search compares upper case without accents: the copy is kept that way.
        for (int i = 0; i < BufDados.quantidade(); ++i) {
            BufDados.setPosicao(i);
            for (const QString &c : {QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")})
                BufDados.setCampo(c, Valor(TQVBase::TiraAcentos(BufDados.campo(c).asString(), true)));
        }
        BufDados.setPosicao(0);
    });
    DataSource->atualiza();
    m_colunas->aplica(DBGridDados);
    if (BufDados.quantidade() > 0)
        DBGridDados->setCurrentIndex(m_colunas->index(0, 0));
}

void TFormBuscaClientes::EditBuscaChange()
{
    const QString texto = TQVBase::TiraAcentos(TQVBase::LimpaTexto(EditBusca->text(), false), true);
    if (texto.isEmpty()) {
        BufDados.setFiltro({});
    } else {
        bool soDigitos = true;
        for (QChar c : texto)
            soDigitos = soDigitos && c.isDigit();
        bool cabe = false;
        const qlonglong id = texto.toLongLong(&cabe);
        if (soDigitos) {
            // Digits too long for a qlonglong make the conversion fail; -1 then stands in for the
            // 0 it returns. "0012" looks for ID 12.
            const qlonglong alvo = cabe ? id : -1;
            // The filter outlives this call, so it captures its value by copy.
            BufDados.setFiltro([alvo](const TMemDataset::Registro &r) {
                return r.campo(QStringLiteral("ID")).asInteger() == alvo;
            });
        } else {
            BufDados.setFiltro([texto](const TMemDataset::Registro &r) {
                for (const QString &c : {QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("CNPJ"),
                                         QStringLiteral("CPF")})
                    if (r.campo(c).asString().contains(texto))
                        return true;
                return false;
            });
        }
    }
    DataSource->atualiza();
    if (BufDados.quantidade() > 0)
        DBGridDados->setCurrentIndex(m_colunas->index(0, 0));
}

void TFormBuscaClientes::DBGridDadosDblClick()
{
    const QModelIndex i = DBGridDados->currentIndex();
    // With no valid row the dialog stays open and m_id keeps its value.
    if (!i.isValid() || i.row() >= BufDados.quantidade())
        return;
    m_id = BufDados.valor(i.row(), BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
    accept();
}

bool TFormBuscaClientes::eventFilter(QObject *obj, QEvent *ev)
{
    // Keys are offered to TeclaBusca only while the search box has the focus; one it handles goes
    // no further.
    if (ev->type() == QEvent::KeyPress && obj == EditBusca && EditBusca->hasFocus())
        if (TelasCadastro::TeclaBusca(static_cast<QKeyEvent *>(ev), DBGridDados, [this] { DBGridDadosDblClick(); }))
            return true;
    return TQVPadrao::eventFilter(obj, ev);
}
