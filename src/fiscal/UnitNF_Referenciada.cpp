/*
 * Keeps two lists of documents that an invoice refers to: electronic notes by access key, and
 * producer notes by their separate data. Both forms work alike: a button checks the entry boxes,
 * inserts through a fresh TFiscal that carries the note's ID, and AtualizarLista then reads the
 * list again from the service. The database is therefore changed at the click and not when the
 * form closes. Deleting goes by the ID of the current row, and the delete button is enabled only
 * while the list has rows.
 */
#include "fiscal/UnitNF_Referenciada.h"

#include "app/QVBase.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

} // namespace

// ---------------------------------------------------------------- referenced keys

TFormNF_Referenciada::TFormNF_Referenciada(QWidget *parent)
    : TFormGrupoNF(parent, S("FormNF_Referenciada"), S("Nota Fiscal Referenciada"))
{
    m_lista = std::make_unique<TListaGrupoNF>(
        this, S("DBGridDados"), QList<TListaGrupoNF::Coluna>{{S("ID"), {}}, {S("CHAVE"), S("Chave"), 100}}, 40);
    EditChave = CaixaTexto("EditChave", 60);
    LigaTecla(EditChave, &TQVPadrao::PadraoNumeroKeyPress);
    btnAdd = KitTela::Botao(this, S("btnAdd"), S("Adicionar"), [this] { Protegido([this] { btnAddClick(); }); });
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"), [this] { Protegido([this] { btnExcluirClick(); }); });
    // textEdited fires for the user's edits only, unlike textChanged, so the clear() after an
    // addition does not run this handler.
    connect(EditChave, &QLineEdit::textEdited, this, [this] { EditChaveChange(); });

    auto *l = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    linha->addWidget(Moldura(S("Chave"), EditChave), 1);
    linha->addWidget(btnAdd);
    linha->addWidget(btnExcluir);
    l->addLayout(linha);
    l->addWidget(m_lista->grade(), 1);
    resize(620, 360);
    AplicaPadroes();
}

void TFormNF_Referenciada::AtualizarLista()
{
    // The list object runs this callback to fill its dataset. `this` is captured so that ID_NF()
    // is read at each reload and not when the form is built.
    m_lista->recarrega([this](TMemDataset &d) {
        TFiscal f;
        f.ID_NF = ID_NF();
        f.ListarNFRef(d);
    });
    // Recomputed after every reload, so deleting the last row also disables the button.
    btnExcluir->setEnabled(m_lista->quantidade() > 0);
}

void TFormNF_Referenciada::btnAddClick()
{
    // A key as shown (blanks, dots) counts by its characters; letters stay where an
    // alphanumeric CNPJ sits.
    const QString chave = ValidadorDocumento::caracteresChave(EditChave->text());
    if (TQVBase::ValidaChaveAcesso(chave, false)) {
        // Only the cleaned key is stored. A rejected key stays in the box to be corrected, while
        // an accepted one is cleared to make room for the next.
        TFiscal f;
        f.ID_NF = ID_NF();
        f.CHAVE = chave;
        f.InserirNFRef();
        EditChave->clear();
    } else {
        PintaFundo(EditChave, CorInvalido());
    }
    AtualizarLista();
}

void TFormNF_Referenciada::EditChaveChange()
{
    PintaFundo(EditChave);
}

void TFormNF_Referenciada::btnExcluirClick()
{
    const int id = m_lista->idAtual();
    // The ID is tested first, so the question does not appear when no row is current.
    if (id <= 0 || !TQVBase::Confirma(S("Deseja excluir a chave da nota fiscal selecionada?")))
        return;
    TFiscal f;
    f.ID = id;
    f.ExcluirNFRef();
    AtualizarLista();
}

// ---------------------------------------------------------------- producer notes

TFormNF_ReferenciadaProdutor::TFormNF_ReferenciadaProdutor(QWidget *parent)
    : TFormGrupoNF(parent, S("FormNF_ReferenciadaProdutor"), S("Nota fiscal referenciada do produtor"))
{
    ComboBoxUF = ListaUFs("ComboBoxUF");
    // The box shows only month and year, but its date still has a day, and btnAddClick passes the
    // whole date on.
    dtpMMAA = new QDateEdit(QDate::currentDate(), this);
    dtpMMAA->setObjectName(S("dtpMMAA"));
    dtpMMAA->setDisplayFormat(S("MMMM/yyyy"));
    EditCNPJ_CPF = CaixaTexto("EditCNPJ_CPF", 18);
    LigaTecla(EditCNPJ_CPF, &TQVPadrao::PadraoNumeroKeyPress);
    // On leaving the box the document is rewritten with its punctuation. The cast holds because
    // this handler is attached to a QLineEdit.
    LigaSaida(EditCNPJ_CPF, [](QObject *s) {
        auto *e = static_cast<QLineEdit *>(s);
        e->setText(TQVBase::FormataCNPJCPF(e->text()));
    });
    EditIE = CaixaTexto("EditIE", 14);
    EditSerie = CaixaTexto("EditSerie", 2);
    EditNNF = CaixaTexto("EditNNF", 5);
    for (QLineEdit *e : {EditSerie, EditNNF})
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
    // the registration takes digits, or the word "ISENTO" given by the program
    LigaTecla(EditIE, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
    btnAdd = KitTela::Botao(this, S("btnAdd"), S("Adicionar"), [this] { Protegido([this] { btnAddClick(); }); });
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"), [this] { Protegido([this] { btnExcluirClick(); }); });
    // ID, CUF and AAMM are given no caption or width, yet they must stay in the list:
    // DBGridDadosDblClick reads CUF and AAMM to fill the state and date boxes.
    m_lista = std::make_unique<TListaGrupoNF>(this, S("DBGridDados"),
                                              QList<TListaGrupoNF::Coluna>{{S("ID"), {}},
                                                                           {S("CUF"), {}},
                                                                           {S("AAMM"), {}},
                                                                           {S("UF"), S("UF"), 10},
                                                                           {S("DATA"), S("Emissão"), 17},
                                                                           {S("CNPJCPF"), S("CNPJ/CPF"), 28},
                                                                           {S("IE"), S("IE"), 20},
                                                                           {S("SERIE"), S("Série"), 10},
                                                                           {S("NNF"), S("Número"), 15}},
                                              40);
    connect(m_lista->grade(), &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });

    auto *l = new QVBoxLayout(this);
    auto *entradas = new QHBoxLayout;
    entradas->addWidget(Moldura(S("UF"), ComboBoxUF));
    entradas->addWidget(Moldura(S("Mês/Ano"), dtpMMAA));
    entradas->addWidget(Moldura(S("CNPJ / CPF"), EditCNPJ_CPF), 2);
    entradas->addWidget(Moldura(S("Iscrição Estadual"), EditIE), 2);
    entradas->addWidget(Moldura(S("Serie"), EditSerie));
    entradas->addWidget(Moldura(S("Número"), EditNNF));
    l->addLayout(entradas);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAdd);
    botoes->addWidget(btnExcluir);
    l->addLayout(botoes);
    l->addWidget(m_lista->grade(), 1);
    resize(760, 400);
    AplicaPadroes();
}

void TFormNF_ReferenciadaProdutor::Carregar()
{
    // setID_Cliente has to be called before the form loads, because the client is read here to
    // fill the boxes.
    TCliente c;
    c.setID(m_idCliente);
    c.Carrega();
    SelecionaTexto(ComboBoxUF, c.UF());
    // The CNPJ comes first; the CPF is used only when the client has none.
    EditCNPJ_CPF->setText(c.CNPJ().isEmpty() ? c.CPF() : c.CNPJ());
    EditIE->setText(c.IE());
    dtpMMAA->setDate(QDate::currentDate());
    EditSerie->setText(S("1"));
    AtualizarLista();
}

void TFormNF_ReferenciadaProdutor::AtualizarLista()
{
    m_lista->recarrega([this](TMemDataset &d) {
        TFiscal f;
        f.ID_NF = ID_NF();
        f.ListarNFRefProd(d);
    });
    btnExcluir->setEnabled(m_lista->quantidade() > 0);
}

void TFormNF_ReferenciadaProdutor::btnAddClick()
{
    // The checks run from the document to the state and the numbers. Each failure returns before
    // InserirNFRefProd, so a half-filled `f` is simply dropped and nothing is stored.
    if (!TQVBase::ValidaCNPJCPF(EditCNPJ_CPF->text(), true)) {
        TQVBase::Aviso(S("Documento inválido!"));
        EditCNPJ_CPF->setFocus();
        return;
    }
    TFiscal f;
    f.ID_NF = ID_NF();
    // The state's code is required in the reference: never -1.
    f.CUF = Codigo(ComboBoxUF);
    if (f.CUF <= 0) {
        TQVBase::Aviso(S("Selecione a UF da nota do produtor!"));
        ComboBoxUF->setFocus();
        return;
    }
    f.AAMM = dtpMMAA->date();
    f.setCNPJCPF(EditCNPJ_CPF->text());
    f.setIE(EditIE->text());
    if (!ConfereNumeros({{EditSerie, S("Serie"), TipoNumero::Inteiro}, {EditNNF, S("Número"), TipoNumero::Inteiro}}))
        return;
    bool ok = false;
    // toInt also fails on an empty text, so a blank series gets no further than this.
    f.SERIE = EditSerie->text().trimmed().toInt(&ok);
    if (!ok) {
        TQVBase::Aviso(S("Série inválida!"));
        EditSerie->setFocus();
        return;
    }
    f.NNF = EditNNF->text().trimmed().toInt(&ok);
    if (!ok) {
        TQVBase::Aviso(S("Número inválido!"));
        EditNNF->setFocus();
        return;
    }
    // The boxes are not cleared, so several notes of one producer can be entered by changing only
    // the number.
    f.InserirNFRefProd();
    AtualizarLista();
}

void TFormNF_ReferenciadaProdutor::DBGridDadosDblClick()
{
    TMemDataset &d = m_lista->dados();
    // With no current row, as in an empty list, the boxes keep their contents.
    if (d.eof())
        return;
    SelecionaCodigo(ComboBoxUF, d.campo(S("CUF")).asInteger());
    // AAMM holds the year and month as "yymm", of this century.
    const QString aamm = d.campo(S("AAMM")).asString().trimmed();
    // "2403" gives 2000 + 24 and month 3, so the date is 1 March 2024. An empty text gives month
    // 0, which is not a valid date, and the date box then stays as it was.
    const QDate data(2000 + aamm.left(2).toInt(), aamm.mid(2, 2).toInt(), 1);
    if (data.isValid())
        dtpMMAA->setDate(data);
    // The row is only copied, not opened for change: pressing btnAdd afterwards inserts another
    // row and leaves this one in the list.
    EditCNPJ_CPF->setText(d.campo(S("CNPJCPF")).asString().trimmed());
    EditIE->setText(d.campo(S("IE")).asString().trimmed());
    EditSerie->setText(d.campo(S("SERIE")).asString().trimmed());
    EditNNF->setText(d.campo(S("NNF")).asString().trimmed());
}

void TFormNF_ReferenciadaProdutor::btnExcluirClick()
{
    const int id = m_lista->idAtual();
    // Without a current row there is no ID to delete by, and the click ends silently.
    if (id <= 0)
        return;
    TFiscal f;
    f.ID = id;
    f.ExcluirNFRefProd();
    AtualizarLista();
}
