/*
 * Edits a simple list through one text box, switching between browsing and editing. btnNovoClick
 * enters editing; btnCancelarClick returns to browsing; saving calls salva, then Atualiza reloads
 * the rows through lista and ends in the browsing state. m_acao tells salva whether the text is
 * new or a change.
 */
#include "masterdata/TelasEdicaoSimples.h"

#include "masterdata/TelasCadastro.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// Detaches grid and model from BufDados, a member that is destroyed before the child widgets are.
TFormEdicaoSimples::~TFormEdicaoSimples()
{
    DBGrid->setModel(nullptr);
    DataSource->setDados(nullptr);
}

// Neither loads rows nor sets the button states; Atualiza does both and has to run before the
// screen is used.
TFormEdicaoSimples::TFormEdicaoSimples(QWidget *parent, const char *nomeGrade, const char *nomeEdit, int maximo)
    : TQVPadrao(parent)
{
    setFixedSize(520, 420);
    DBGrid = TelasCadastro::grade(this, nomeGrade, QRect(10, 10, 380, 340), &BufDados, DataSource, m_colunas);
    EditTexto = new QLineEdit(this);
    EditTexto->setObjectName(QString::fromLatin1(nomeEdit));
    EditTexto->setGeometry(10, 360, 380, 28);
    EditTexto->setMaxLength(maximo);
    btnNovo = TelasCadastro::botao(this, "btnNovo", QStringLiteral("Novo"), QRect(400, 10, 110, 32));
    btnEditar = TelasCadastro::botao(this, "btnEditar", QStringLiteral("Editar"), QRect(400, 48, 110, 32));
    btnSalvar = TelasCadastro::botao(this, "btnSalvar", QStringLiteral("Salvar"), QRect(400, 318, 110, 32));
    btnCancelar = TelasCadastro::botao(this, "btnCancelar", QStringLiteral("Cancelar"), QRect(400, 358, 110, 32));
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(btnNovo); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(btnEditar); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

// Gives 0 when there is no current row, as an empty text converts to 0.
int TFormEdicaoSimples::idAtual() const
{
    return campoAtual(QStringLiteral("ID")).toInt();
}

QString TFormEdicaoSimples::campoAtual(const QString &campo) const
{
    const QModelIndex i = DBGrid->currentIndex();
    const int c = BufDados.indiceColuna(campo);
    if (!i.isValid() || i.row() >= BufDados.quantidade() || c < 0)
        return {};
    return BufDados.valor(i.row(), c).asString();
}

void TFormEdicaoSimples::posiciona()
{
    DataSource->atualiza();
    m_colunas->aplica(DBGrid);
    // Selects the row on which the dataset's cursor stands, held within the existing rows.
    if (BufDados.quantidade() > 0)
        DBGrid->setCurrentIndex(m_colunas->index(qBound(0, BufDados.posicao(), BufDados.quantidade() - 1), 0));
}

void TFormEdicaoSimples::Atualiza(int id)
{
    // The count must be stored before btnCancelarClick, which enables Editar only when it is above
    // 0.
    m_quantidade = lista(id);
    posiciona();
    btnCancelarClick();
}

void TFormEdicaoSimples::btnCancelarClick()
{
    m_acao = acNulo;
    DBGrid->setEnabled(true);
    EditTexto->setEnabled(false);
    EditTexto->clear();
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    setNavegacao(true);
}

void TFormEdicaoSimples::btnNovoClick(QObject *sender)
{
    if (sender == btnEditar) {
        m_acao = acEditar;
        // The text edited is the dataset's second column, so the list's column order matters.
        EditTexto->setText(campoAtual(BufDados.definicao().value(1).nome));
    } else {
        m_acao = acNovo;
        EditTexto->clear();
    }
    // Locks the current row during editing, because btnSalvarClick reads the id from it.
    DBGrid->setEnabled(false);
    EditTexto->setEnabled(true);
    btnNovo->setEnabled(false);
    btnEditar->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    setNavegacao(false);
    EditTexto->setFocus();
}

void TFormEdicaoSimples::btnSalvarClick()
{
    // The current row's id is passed for a new entry too, so salva must go by m_acao. If it
    // throws, Atualiza is not reached and the typed text remains.
    const int id = salva(m_acao, idAtual(), EditTexto->text());
    Atualiza(id);
}
