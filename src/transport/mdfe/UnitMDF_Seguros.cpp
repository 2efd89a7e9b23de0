/*
 * Keeps the insurers of an MDF in one grid and, in a second, the endorsement numbers (averbações)
 * of the insurer selected in the first. Atualizar reloads the insurers and then calls
 * AtualizarAverbacoes, which takes the current insurer's id into m_idSeguro; a row change calls
 * only the latter. m_recarregando silences the row changes caused by the reload itself, so the
 * second grid is loaded once. Additions and removals are stored at once through TMDF and finish
 * with a reload.
 */
#include "transport/mdfe/UnitMDF_Seguros.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

// The views outlive the member datasets, since the QWidget destructor deletes them later; solta is
// called while both datasets still exist.
TFormMDF_Seguros::~TFormMDF_Seguros()
{
    m_gradeSeguros.solta();
    m_gradeAverb.solta();
}

TFormMDF_Seguros::TFormMDF_Seguros(QWidget *parent) : TFormMDFFilho(parent)
{
    setObjectName(S("FormMDF_Seguros"));
    setWindowTitle(S("Seguradoras"));
    resize(860, 560);
    m_gradeSeguros = grade("DBGridSeguradoras", BufSeguros);
    m_gradeAverb = grade("DBGridAverbacoes", BufAverb);
    EditRazao = edit("EditRazao", 30);
    EditCNPJSeguradora = edit("EditCNPJSeguradora", 20);
    EditNApolice = edit("EditNApolice", 20);
    ComboBoxResponsavelSeguro = new QComboBox(this);
    ComboBoxResponsavelSeguro->setObjectName(S("ComboBoxResponsavelSeguro"));
    EditCNPJ_CPF_Responsavel = edit("EditCNPJ_CPF_Responsavel", 20);
    EditNAverbacao = edit("EditNAverbacao", 40);
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnAdicionarSeguradora = botao("btnAdicionarSeguradora", "Adicionar");
    btnExcluirSeguradora = botao("btnExcluirSeguradora", "Excluir");
    btnAdicionarAverb = botao("btnAdicionarAverb", "Adicionar");
    btnExcluirAverb = botao("btnExcluirAverb", "Excluir");

    auto *seg = new QGroupBox(S("Seguradoras"), this);
    auto *gs = new QGridLayout(seg);
    const std::pair<const char *, QWidget *> campos[] = {
        {"Nome da Seguradora", EditRazao},
        {"CNPJ da Seguradora", EditCNPJSeguradora},
        {"Número da Apólice", EditNApolice},
        {"Responsável Pelo Seguro", ComboBoxResponsavelSeguro},
        {"CNPJ / CPF do Responsável pelo Seguro", EditCNPJ_CPF_Responsavel},
    };
    int i = 0;
    for (const auto &[titulo, w] : campos) {
        // Three fields to a line and two grid rows per line, label over field. The fifth field has
        // i = 4, so its label is at row 2, column 1 and its field at row 3, column 1.
        gs->addWidget(new QLabel(S(titulo), seg), (i / 3) * 2, i % 3);
        gs->addWidget(w, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
    auto *lb = new QHBoxLayout;
    lb->addStretch(1);
    lb->addWidget(btnAdicionarSeguradora);
    lb->addWidget(btnExcluirSeguradora);
    // The buttons use the cell left free beside the fifth field. A sixth field would have i = 5
    // and land on this same cell, so the buttons would have to move.
    gs->addLayout(lb, 3, 2);
    gs->addWidget(m_gradeSeguros.grade, 4, 0, 1, 3);
    auto *averb = new QGroupBox(S("Averbações"), this);
    auto *ga = new QGridLayout(averb);
    ga->addWidget(new QLabel(S("Número da Averbação"), averb), 0, 0);
    ga->addWidget(EditNAverbacao, 1, 0, 1, 2);
    ga->addWidget(btnAdicionarAverb, 2, 0);
    ga->addWidget(btnExcluirAverb, 2, 1);
    ga->addWidget(m_gradeAverb.grade, 3, 0, 1, 2);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(seg, 3);
    raiz->addWidget(averb, 2);
    const QList<QWidget *> ordem{EditRazao, EditCNPJSeguradora, EditNApolice, ComboBoxResponsavelSeguro,
                                 EditCNPJ_CPF_Responsavel, btnAdicionarSeguradora, btnExcluirSeguradora,
                                 m_gradeSeguros.grade, EditNAverbacao, btnAdicionarAverb, btnExcluirAverb,
                                 m_gradeAverb.grade};
    for (int k = 1; k < ordem.size(); ++k)
        setTabOrder(ordem[k - 1], ordem[k]);

    AplicaPadroes();
    for (QLineEdit *e : {EditCNPJSeguradora, EditCNPJ_CPF_Responsavel}) {
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoCNPJ_CPF_Exit);
    }
    for (QLineEdit *e : {EditRazao, EditNApolice})
        LigaSaida(e, &TQVPadrao::PadraoTextoExit);
    ligaDelete(m_gradeSeguros.grade, btnExcluirSeguradora);
    ligaDelete(m_gradeAverb.grade, btnExcluirAverb);

    const auto responsaveis = TMDF::ListaResponsaveisSeguro();
    // Filled before the signal is connected, so this does not reach ResponsavelSeguro; the
    // constructor calls it once at the end to apply the starting choice.
    KitTela::PreencheCombo(ComboBoxResponsavelSeguro, responsaveis.itens, responsaveis.selecionado);
    connect(ComboBoxResponsavelSeguro, &QComboBox::currentIndexChanged, this, [this] { ResponsavelSeguro(); });
    // Needs the selection model that exists once grade() has given the view its model; setting
    // another model later would lose this connection.
    connect(m_gradeSeguros.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_recarregando)
            Protegido([this] { AtualizarAverbacoes(0); });
    });
    connect(btnAdicionarSeguradora, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnAdicionarSeguradoraClick(); }); });
    connect(btnExcluirSeguradora, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnExcluirSeguradoraClick(); }); });
    connect(btnAdicionarAverb, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarAverbClick(); }); });
    connect(btnExcluirAverb, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAverbClick(); }); });
    ResponsavelSeguro();
    habilita();
}

// Runs on each change of the box, at the start and after an insurer is added. Leaving type 1
// clears the field, so the issuer's number does not remain as that of another responsible party.
void TFormMDF_Seguros::ResponsavelSeguro()
{
    // 1 Emitente: the issuer's own CNPJ, not typed; 2 Tomador: typed.
    if (TQVBase::PegaIDCombo(ComboBoxResponsavelSeguro) == 1) {
        EditCNPJ_CPF_Responsavel->setText(TQVBase::FormataCNPJCPF(Config ? Config->CNPJEmissor() : QString()));
        EditCNPJ_CPF_Responsavel->setEnabled(false);
    } else {
        EditCNPJ_CPF_Responsavel->clear();
        EditCNPJ_CPF_Responsavel->setEnabled(true);
    }
}

void TFormMDF_Seguros::Atualizar(int id)
{
    // Given none (0), the selected insurer stays selected; -1 asks for the first row.
    if (id == 0)
        id = idAtual(BufSeguros);
    m_recarregando = true;
    TMDF m;
    m.ID_MDF = m_idMDF;
    try {
        m.ListaSeguros(BufSeguros);
        m_gradeSeguros.mostra(BufSeguros, S("ID"), Valor(id), [this] {
            colunas(m_gradeSeguros, {{"RAZAO", "Seguradora"}, {"CNPJ_SEGURADORA", "CNPJ"}, {"N_APOLICE", "Número Apólice"},
                                     {"RESPONSAVEL", "Responsável"}, {"CNPJ_CPF_RESPONSAVEL", "Doc Responsável"}});
        });
    } catch (...) {
        // The flag is cleared on this path too; otherwise later row changes would no longer load
        // the endorsements. The error still goes on to the caller.
        m_recarregando = false;
        throw;
    }
    m_recarregando = false;
    AtualizarAverbacoes(0);
}

// Takes the insurer from the current row of BufSeguros, so that dataset has to be loaded first.
// The id is the endorsement to select, and 0 names none.
void TFormMDF_Seguros::AtualizarAverbacoes(int id)
{
    m_idSeguro = idAtual(BufSeguros);
    TMDF m;
    m.ListaAverbacoes(m_idSeguro, BufAverb);
    m_gradeAverb.mostra(BufAverb, S("ID"), Valor(id), [this] { colunas(m_gradeAverb, {{"NUMERO", "Número"}}); });
    habilita();
}

// An endorsement belongs to an insurer, so adding one depends on BufSeguros, and removing one on
// BufAverb. In the constructor both are still empty and the three buttons start disabled.
void TFormMDF_Seguros::habilita()
{
    const bool seguros = BufSeguros.quantidade() > 0;
    btnExcluirSeguradora->setEnabled(seguros);
    btnAdicionarAverb->setEnabled(seguros);
    btnExcluirAverb->setEnabled(BufAverb.quantidade() > 0);
}

void TFormMDF_Seguros::btnAdicionarSeguradoraClick()
{
    TMDF m;
    m.ID_MDF = m_idMDF;
    m.SEGURADORA_RAZAO = EditRazao->text();
    m.SEGURADORA_CNPJ = EditCNPJSeguradora->text();
    m.SEGURO_NAPOLICE = EditNApolice->text();
    m.SEGURADORA_RESPONSAVEL_TIPO = TQVBase::PegaIDCombo(ComboBoxResponsavelSeguro);
    // Reads the same field for both types: with type 1 it is disabled but already holds the
    // issuer's CNPJ.
    m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = EditCNPJ_CPF_Responsavel->text();
    const int id = m.InsereSeguro();
    // Cleared only after InsereSeguro returns, so an insert that throws leaves the typed data in
    // place.
    for (QLineEdit *e : {EditRazao, EditCNPJSeguradora, EditNApolice}) {
        e->clear();
        PintaFundo(e);
    }
    // The chosen type stays for the next insurer. Type 1 gets the issuer's CNPJ again, and any
    // other starts with an empty field.
    ResponsavelSeguro();
    EditRazao->setFocus();
    Atualizar(id);
}

// Atualizar reads 0 as a wish to keep the current row, so an id of 0 is turned into -1; an id such
// as 7 is passed on as it is.
void TFormMDF_Seguros::btnExcluirSeguradoraClick()
{
    // The insurer removed, its neighbour (or the new first row) is selected, not
    // the row that happens to stand where it stood.
    excluiAtual(BufSeguros, [](int id) { TMDF().ExcluiSeguro(id); },
                [this](int id) { Atualizar(id > 0 ? id : -1); });
}

void TFormMDF_Seguros::btnAdicionarAverbClick()
{
    // Stored under m_idSeguro, which AtualizarAverbacoes keeps in step with the selected insurer.
    // The field is emptied only once the insert has succeeded, and the new row is then selected.
    const int id = TMDF().InsereAverbacao(m_idSeguro, EditNAverbacao->text());
    EditNAverbacao->clear();
    EditNAverbacao->setFocus();
    AtualizarAverbacoes(id);
}

// The id goes on unchanged, even when 0, because AtualizarAverbacoes gives that value no special
// meaning as Atualizar does.
void TFormMDF_Seguros::btnExcluirAverbClick()
{
    excluiAtual(BufAverb, [](int id) { TMDF().ExcluiAverbacao(id); }, [this](int id) { AtualizarAverbacoes(id); });
}
