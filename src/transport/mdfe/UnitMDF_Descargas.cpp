/*
 * Keeps two linked grids, the unloading municipalities of an MDF and the documents unloaded in the
 * selected one. Atualizar reloads the municipalities and then calls AtualizarDocumentos, which
 * takes the current row's id into m_idDescarga and lists its documents; moving to another row does
 * the second half alone. Additions and removals go straight to TMDF and end in one of these two
 * reloads, so the grids show what is stored. ID_MDF has to be set before the first Atualizar,
 * which also reads the manifest's final state.
 */
#include "transport/mdfe/UnitMDF_Descargas.h"

#include "app/CombosBanco.h"
#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

// The grid widgets are children of the form and are deleted by the QWidget destructor, after the
// member datasets are gone, so solta is called while BufMun and BufDocs still exist.
TFormMDF_Descargas::~TFormMDF_Descargas()
{
    m_gradeMun.solta();
    m_gradeDocs.solta();
}

TFormMDF_Descargas::TFormMDF_Descargas(QWidget *parent) : TFormMDFFilho(parent)
{
    setObjectName(S("FormMDF_Descargas"));
    setWindowTitle(S("Descargas do MDF"));
    resize(900, 520);
    m_gradeMun = grade("DBGridMunicipios", BufMun);
    m_gradeDocs = grade("DBGridDocumentos", BufDocs);
    ComboBoxUF = new QComboBox(this);
    ComboBoxUF->setObjectName(S("ComboBoxUF"));
    ComboBoxMun = new QComboBox(this);
    ComboBoxMun->setObjectName(S("ComboBoxMun"));
    // The limit is above the 44 characters of an access key: one written in groups of four has 10
    // blanks and takes 54.
    EditChave = edit("EditChave", 60);
    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnAddMun = botao("btnAddMun", "Adicionar Município");
    btnDelMun = botao("btnDelMun", "Remover Município");
    btnAddDoc = botao("btnAddDoc", "Adicionar Documento");
    btnDelDoc = botao("btnDelDoc", "Remover Documento");

    auto *mun = new QGroupBox(S("Municípios de Descargas"), this);
    auto *gm = new QGridLayout(mun);
    gm->addWidget(new QLabel(S("UF"), mun), 0, 0);
    gm->addWidget(new QLabel(S("Município"), mun), 0, 1);
    gm->addWidget(ComboBoxUF, 1, 0);
    gm->addWidget(ComboBoxMun, 1, 1);
    gm->addWidget(btnAddMun, 2, 0);
    gm->addWidget(btnDelMun, 2, 1);
    gm->addWidget(m_gradeMun.grade, 3, 0, 1, 2);
    gm->setColumnStretch(1, 1);
    auto *docs = new QGroupBox(S("Documentos"), this);
    auto *gd = new QGridLayout(docs);
    gd->addWidget(new QLabel(S("Chave"), docs), 0, 0);
    gd->addWidget(EditChave, 1, 0, 1, 2);
    gd->addWidget(btnAddDoc, 2, 0);
    gd->addWidget(btnDelDoc, 2, 1);
    gd->addWidget(m_gradeDocs.grade, 3, 0, 1, 2);
    auto *raiz = new QHBoxLayout(this);
    raiz->addWidget(mun, 1);
    raiz->addWidget(docs, 2);
    const QList<QWidget *> ordem{ComboBoxUF, ComboBoxMun, btnAddMun, btnDelMun, m_gradeMun.grade,
                                 EditChave,  btnAddDoc,   btnDelDoc, m_gradeDocs.grade};
    // Linked from front to back, because each call places the second widget right after the first;
    // another order of calls would break the chain.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    AplicaPadroes();
    LigaSaida(EditChave, [this](QObject *) { EditChave->setText(ZIDeDFeUtil::CaracteresChave(EditChave->text())); });
    ligaDelete(m_gradeMun.grade, btnDelMun);
    ligaDelete(m_gradeDocs.grade, btnDelDoc);

    Protegido([this] {
        // The state box's signal is connected only further down, so the municipality list is built
        // here by one explicit call to refazMunicipios.
        const QSignalBlocker b(ComboBoxUF);
        KitTela::PreencheCombo(ComboBoxUF, TMDF().ListaUFs());
        // The issuer's state until the manifest's final one is known.
        ComboBoxUF->setCurrentText(Config ? Config->UFEmissor().trimmed().toUpper() : QString());
        refazMunicipios();
    });
    connect(ComboBoxUF, &QComboBox::currentTextChanged, this, [this] { Protegido([this] { refazMunicipios(); }); });
    // The selection model comes with the model that grade() has put on the view, so this must
    // follow that call. A later setModel on the grid would bring a new selection model and lose
    // this connection.
    connect(m_gradeMun.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_recarregando)
            Protegido([this] { AtualizarDocumentos(0); });
    });
    connect(btnAddMun, &QPushButton::clicked, this, [this] { Protegido([this] { btnAddMunClick(); }); });
    connect(btnDelMun, &QPushButton::clicked, this, [this] { Protegido([this] { btnDelMunClick(); }); });
    connect(btnAddDoc, &QPushButton::clicked, this, [this] { Protegido([this] { btnAddDocClick(); }); });
    connect(btnDelDoc, &QPushButton::clicked, this, [this] { Protegido([this] { btnDelDocClick(); }); });
    habilita();
}

// Rebuilds the list for the state now in the box, dropping the previous choice. The selected entry
// later gives btnAddMunClick both the municipality's id and its name.
void TFormMDF_Descargas::refazMunicipios()
{
    ComboBoxMun->clear();
    CombosBanco::PoeMunicipios(ComboBoxMun, TMDF().ListaMunicipios(ComboBoxUF->currentText()));
}

void TFormMDF_Descargas::Atualizar(int id)
{
    // The documents follow once, for the row finally selected.
    m_recarregando = true;
    // Clears the flag also when a load below throws; left set, it would stop row changes from
    // refreshing the documents.
    struct Fim {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_recarregando};
    TMDF m;
    m.ID_MDF = m_idMDF;
    if (!m_ufFinalPosta) {
        // the goods are unloaded where the trip ends: the manifest's final state
        // until the operator picks another one
        m_ufFinalPosta = true;
        // Read once per form, on the first Atualizar. Setting the box to a different state fires
        // its signal, and refazMunicipios then lists that state's municipalities. A state not in
        // the list leaves the box as it is.
        TMDF manifesto;
        manifesto.ID_MDF = m_idMDF;
        manifesto.Carrega();
        if (const QString uf = manifesto.UFFIM.trimmed().toUpper(); ComboBoxUF->findText(uf) >= 0)
            ComboBoxUF->setCurrentText(uf);
    }
    m.ListaDescargas(BufMun);
    m_gradeMun.mostra(BufMun, S("ID"), Valor(id), [this] { colunas(m_gradeMun, {{"XMUNDESCARGA", "Municípios"}}); });
    m_recarregando = false;
    AtualizarDocumentos(0);
}

// Relies on the current row of BufMun, so the municipalities must be loaded first. The id is that
// of the document to select, and 0 names none.
void TFormMDF_Descargas::AtualizarDocumentos(int id)
{
    m_idDescarga = idAtual(BufMun);
    TMDF m;
    m.ListaDocumentosDescarga(m_idDescarga, BufDocs);
    m_gradeDocs.mostra(BufDocs, S("ID"), Valor(id),
                       [this] { colunas(m_gradeDocs, {{"MODELO", "Mod"}, {"DOC", "Doc"}, {"CHAVE", "Chave"}}); });
    habilita();
}

// Depends on the row counts of both datasets, so it runs after each load of the documents. A
// document needs a municipality to belong to, hence btnAddDoc follows BufMun and not BufDocs.
void TFormMDF_Descargas::habilita()
{
    const bool municipios = BufMun.quantidade() > 0;
    btnAddDoc->setEnabled(municipios);
    btnDelMun->setEnabled(municipios);
    btnDelDoc->setEnabled(BufDocs.quantidade() > 0);
}

void TFormMDF_Descargas::btnAddMunClick()
{
    TMDF m;
    const int id = m.InsereDescarga(m_idMDF, TQVBase::PegaIDCombo(ComboBoxMun), ComboBoxMun->currentText());
    Atualizar(id);
}

void TFormMDF_Descargas::btnDelMunClick()
{
    excluiAtual(BufMun, [](int id) { TMDF().ExcluiDescarga(id); }, [this](int id) { Atualizar(id); });
}

void TFormMDF_Descargas::btnAddDocClick()
{
    const QString chave = ZIDeDFeUtil::CaracteresChave(EditChave->text());
    EditChave->setText(chave);
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(S("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    // In the key, 2 digits of state, 4 of year and month and 14 of CNPJ come before the model,
    // which therefore starts at index 20. A key with 57 there gives 57 and passes; one with 65 is
    // refused.
    const int modelo = chave.mid(20, 2).toInt();
    if (modelo != 55 && modelo != 57) {
        TQVBase::Aviso(S("Modelo de documento inválido!\nSó é Permitido NFe 55 e CTe 57"));
        EditChave->setFocus();
        return;
    }
    if (TMDF().DocumentoJaDescarregado(m_idDescarga, chave)) {
        TQVBase::Aviso(S("Este documento já está nos descarregamentos deste MDF-e!"));
        EditChave->setFocus();
        return;
    }
    const int id = TMDF().InsereDocumentoDescarga(m_idDescarga, modelo, chave);
    AtualizarDocumentos(id);
}

void TFormMDF_Descargas::btnDelDocClick()
{
    excluiAtual(BufDocs, [](int id) { TMDF().ExcluiDocumentoDescarga(id); },
                [this](int id) { AtualizarDocumentos(id); });
}
