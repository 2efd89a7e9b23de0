/*
 * Builds the editor of one CT-e OS and moves its data between the widgets and short-lived TCTEOS
 * objects. The constructor creates the widgets, lays them out, fills the lists and then connects
 * the handlers. Carregar shows the row in m_id; btnSalvarClick collects the screen into a fresh
 * object and passes it to salvaEGera with the step that generates the document. The final state
 * decides the title and length of the TAF box and which field its text belongs to, so
 * ComboBoxUF_FimExit has to run before that box is filled.
 */
#include "transport/cteos/UnitCTEOS_2.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "cte/component/ZIDeCTe.h"
#include "database/QVDB.h"
#include "transport/DocumentoTransporte.h"
#include "transport/UnitTransporte_Filhos.h"
#include "transport/cte/CTeComum.h"
#include "transport/cte/EmissaoCTeComum.h"
#include "transport/cteos/libCTEOS.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using ::Literais::S;

// Config is checked on every call, so settings that were not loaded give an exception with a
// message instead of a null dereference.
TConfig &config()
{
    if (!Config)
        throw std::runtime_error("Configurações não carregadas!");
    return *Config;
}

// The lengths of the two kinds of the trip's authorisation (all digits).
constexpr int kTamanhoTAF = 12;
constexpr int kTamanhoRegistroEstadual = 25;

} // namespace

TFormCTEOS_2::TFormCTEOS_2(QWidget *parent) : TFormEditorTransporte("CTEOS", parent)
{
    setObjectName(S("FormCTEOS_2"));

    m_tomador = &montaParte("Tomador", "Tomador", "Tomador é quem contrata (paga) o serviço", "Tomador: ");
    ComboBoxTPCTEOS = combo("ComboBoxTPCTEOS");
    ComboBoxTPSERV = combo("ComboBoxTPSERV");
    dtpDHVIAGEM = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    dtpDHVIAGEM->setObjectName(S("dtpDHVIAGEM"));
    dtpDHVIAGEM->setDisplayFormat(S("dd/MM/yyyy HH:mm"));
    dtpDHVIAGEM->setCalendarPopup(true);
    EditTAF = edit("EditTAF", kTamanhoTAF);
    btnBuscaTAF_NroRegistroEstadual = KitTela::BotaoSemFoco(this, S("btnBuscaTAF_NroRegistroEstadual"), "...",
                                                   "Busca o último informado");
    EditVEIC_PLACA = edit("EditVEIC_PLACA", 7);
    EditVEIC_RENAVAM = edit("EditVEIC_RENAVAM", 11);
    ComboBoxVEIC_UF = combo("ComboBoxVEIC_UF");
    EditCPLXOBX = edit("EditCPLXOBX", 2000);
    EditXDESCRSERV = edit("EditXDESCRSERV", 30);
    btnSalvar = KitTela::Botao(this, S("btnSalvar"), S("Salvar"));
    btnSalvar->setToolTip(S("Salvar dados em banco e gerar XML"));

    // Sits between two needs: the edits and combos must already exist to be framed, and ligaComuns
    // below takes GroupBoxSerie and GroupBoxNumero, which are created in here.
    montaTela();

    AplicaPadroes();
    // The next new CT-e OS continues from the series and number typed.
    ligaComuns(GroupBoxSerie, GroupBoxNumero, [](int n) { config().setSerieCTEOS(n); },
               [](int n) { config().setNumeroCTEOS(n + 1); });
    LigaSaida(EditTAF, [this](QObject *) { EditTAFExit(); });
    for (QLineEdit *e : {EditCPLXOBX, EditXDESCRSERV})
        LigaSaida(e, &TQVPadrao::PadraoTextoExit);

    // FormCreate: the lists with their preselections, the state handlers once.
    for (const auto &[combo, lista] :
         {std::pair{ComboBoxCFOP, TCTEOS::ListaCFOP()}, std::pair{ComboBoxTPCTEOS, TCTEOS::ListaTipoCTe()},
          std::pair{ComboBoxTPSERV, TCTEOS::ListaTipoServico()}})
        KitTela::PreencheCombo(combo, lista.itens, lista.selecionado);
    // The states come first because each list of municipalities is built from the state selected.
    // The handlers are not connected yet, so both routes are filled by direct calls; the one for
    // the final state also sets up the TAF box.
    Protegido([this] {
        listaUFs({ComboBoxUF_Ini, ComboBoxUF_Fim, ComboBoxVEIC_UF});
        refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
        ComboBoxUF_FimExit();
    });

    contaComoEdicao({ComboBoxCFOP, ComboBoxTPCTEOS, ComboBoxTPSERV, ComboBoxMunicipio_Ini, ComboBoxMunicipio_Fim});
    connect(ComboBoxUF_Ini, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini); }); });
    // The final state has a handler of its own because, besides the municipalities, it changes the
    // CFOP and the TAF box.
    connect(ComboBoxUF_Fim, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { ComboBoxUF_FimExit(); }); });
    connect(btnBuscaTAF_NroRegistroEstadual, &QToolButton::clicked, this,
            [this] { Protegido([this] { btnBuscaTAF_NroRegistroEstadualClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    // Set last, so that filling the lists above does not leave a newly opened screen marked as
    // having unsaved changes.
    m_salvo = true;
}

void TFormCTEOS_2::montaTela()
{
    GroupBoxSerie = KitTela::Moldura(this, "Série", EditSerie, nullptr, "GroupBoxSerie");
    GroupBoxNumero = KitTela::Moldura(this, "Número", EditNCT, nullptr, "GroupBoxNumero");
    auto *cab = new QHBoxLayout;
    cab->addWidget(GroupBoxSerie, 1);
    cab->addWidget(GroupBoxNumero, 2);
    cab->addWidget(KitTela::Moldura(this, "CFOP", ComboBoxCFOP), 2);
    cab->addWidget(KitTela::Moldura(this, "Natureza da Operação", EditNATOP), 6);

    auto *rotas = new QHBoxLayout;
    rotas->addWidget(rota("Início", ComboBoxUF_Ini, ComboBoxMunicipio_Ini));
    rotas->addWidget(rota("Fim", ComboBoxUF_Fim, ComboBoxMunicipio_Fim));

    auto *servico = new QHBoxLayout;
    servico->addWidget(KitTela::Moldura(this, "Tipo CTE", ComboBoxTPCTEOS), 2);
    servico->addWidget(KitTela::Moldura(this, "Tipo Serviço", ComboBoxTPSERV), 3);
    servico->addWidget(KitTela::Moldura(this, "Valor Tot Serviço", EditVTPREST), 2);
    servico->addWidget(KitTela::Moldura(this, "Valor a Receber", EditVREC), 2);
    servico->addWidget(KitTela::Moldura(this, "Data / Hora da Viagem", dtpDHVIAGEM), 3);

    // Kept in a member because ComboBoxUF_FimExit reads and changes this title. It must start as
    // exactly "TAF", one of the two titles compared there.
    GroupBoxTAF = KitTela::Moldura(this, "TAF", EditTAF, btnBuscaTAF_NroRegistroEstadual, "GroupBoxTAF");
    auto *veiculo = new QHBoxLayout;
    veiculo->addWidget(GroupBoxTAF, 4);
    veiculo->addWidget(KitTela::Moldura(this, "Placa", EditVEIC_PLACA), 2);
    veiculo->addWidget(KitTela::Moldura(this, "Renavam", EditVEIC_RENAVAM), 2);
    veiculo->addWidget(KitTela::Moldura(this, "UF Veic.", ComboBoxVEIC_UF), 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnSalvar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cab);
    raiz->addLayout(rotas);
    raiz->addWidget(m_tomador->grupo);
    raiz->addLayout(servico);
    raiz->addLayout(veiculo);
    raiz->addWidget(KitTela::Moldura(this, "Descrição do Serviço", EditXDESCRSERV));
    raiz->addWidget(
        KitTela::Moldura(this, "Observações complementares \"Para quebra de Linha use | (pipe)\"", EditCPLXOBX));
    raiz->addStretch(1);
    raiz->addLayout(botoes);

    // The keyboard walks the screen in reading order.
    const QList<QWidget *> ordem{EditSerie,       EditNCT,          ComboBoxCFOP,        EditNATOP,
                                 ComboBoxUF_Ini,  ComboBoxMunicipio_Ini, ComboBoxUF_Fim, ComboBoxMunicipio_Fim,
                                 m_tomador->edit, ComboBoxTPCTEOS,  ComboBoxTPSERV,      EditVTPREST,
                                 EditVREC,        dtpDHVIAGEM,      EditTAF,             EditVEIC_PLACA,
                                 EditVEIC_RENAVAM, ComboBoxVEIC_UF, EditXDESCRSERV,      EditCPLXOBX,
                                 btnSalvar};
    // Links neighbours in pairs, first to second, second to third and so on, so a new widget only
    // needs its place in the list.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // The width is at least 900: a hint of 700 opens at 900, and one of 1000 stays at 1000.
    resize(qMax(sizeHint().width(), 900), sizeHint().height());
}

// ---------------------------------------------------------------- fields

void TFormCTEOS_2::DefineTomador(int id) { defineParte(*m_tomador, id); }

// True when the trip ends in the issuer's own state. With no state selected it is false, so the
// screen then behaves as for a trip ending elsewhere.
bool TFormCTEOS_2::terminaNoEstado() const
{
    const QString uf = ComboBoxUF_Fim->currentText().trimmed().toUpper();
    return !uf.isEmpty() && uf == CTeComum::UFEmissor(config());
}

void TFormCTEOS_2::ComboBoxUF_FimExit()
{
    refazMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    const bool registro = terminaNoEstado();
    // For an issuer in SP, a trip ending in SP selects 5353 and one ending in MG selects 6353.
    TQVBase::SelecionaIDCombo(ComboBoxCFOP, registro ? 5353 : 6353);
    const QString titulo = registro ? S("Nº Registro Estadual") : S("TAF");
    // The title doubles as the record of which kind of number the box holds. Going from one
    // outside state to another leaves it equal and keeps the number typed; crossing into or out of
    // the issuer's state clears it.
    if (GroupBoxTAF->title() != titulo) {
        // A registration is no term nor the other way round: cut to the other
        // length it would be a wrong number of the other kind.
        EditTAF->clear();
        GroupBoxTAF->setTitle(titulo);
    }
    // This limit is also the width to which EditTAFExit pads, so it must always match the kind
    // shown in the title.
    EditTAF->setMaxLength(registro ? kTamanhoRegistroEstadual : kTamanhoTAF);
}

void TFormCTEOS_2::EditTAFExit()
{
    // (an empty box stays empty: zeros would pass for a number never given)
    const QString texto = EditTAF->text().trimmed();
    // Pads with zeros on the left up to the current limit: 123 becomes 000000000123 for a TAF, and
    // gets 22 zeros for a state registration of 25 digits.
    EditTAF->setText(texto.isEmpty() ? texto : TQVBase::PreencheEsquerda(texto, S("0"), EditTAF->maxLength()));
}

void TFormCTEOS_2::btnBuscaTAF_NroRegistroEstadualClick()
{
    TCTEOS c;
    c.ID_CTEOS = m_id;
    // The kind asked for follows the final state, as the box does. When no earlier number is
    // found, the box keeps what was typed.
    const QString ultimo = c.UltimoTAF_NroRegEstadual(terminaNoEstado());
    if (!ultimo.isEmpty())
        EditTAF->setText(ultimo);
}

// ---------------------------------------------------------------- opening and saving

int TFormCTEOS_2::clona(int id)
{
    // The member pointer tells the shared routine which field of TCTEOS holds the row's id.
    return clonaDocumento(&TCTEOS::ID_CTEOS, id);
}

int TFormCTEOS_2::novo()
{
    TCTEOS c;
    return c.Novo();
}

void TFormCTEOS_2::Carregar()
{
    TCTEOS c;
    c.ID_CTEOS = m_id;
    c.Carregar();
    // Has to be a named local: it then lasts through all the field changes below and ends with the
    // method.
    const Carga carga(this);
    // The CRT has no widget, so it is kept here and given back to the object in btnSalvarClick;
    // otherwise saving would lose it.
    m_crt = c.CRT;
    EditSerie->setText(QString::number(c.SERIE));
    EditNCT->setText(QString::number(c.NCT));
    DefineTomador(c.ID_TOMADOR);
    TQVBase::SelecionaIDCombo(ComboBoxCFOP, c.CFOP);
    TQVBase::SelecionaIDCombo(ComboBoxTPCTEOS, c.TPCTEOS);
    TQVBase::SelecionaIDCombo(ComboBoxTPSERV, c.TPSERV);
    EditVTPREST->setText(TQVBase::FormataValor(c.VTPREST, 2, false));
    EditVREC->setText(TQVBase::FormataValor(c.VREC, 2, false));
    // A row without a valid trip date shows the present moment.
    dtpDHVIAGEM->setDateTime(c.DHVIAGEM.isValid() ? c.DHVIAGEM : QDateTime::currentDateTime());
    EditNATOP->setText(c.NATOP);
    // A state missing from the list gives index -1, which leaves the combo with no selection.
    ComboBoxUF_Ini->setCurrentIndex(ComboBoxUF_Ini->findText(c.UFINI));
    // Called directly because the combo signals only a change of index; a row with the state
    // already selected would not set it off.
    refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
    ComboBoxUF_Fim->setCurrentIndex(ComboBoxUF_Fim->findText(c.UFFIM));
    ComboBoxUF_FimExit();
    // The municipalities are chosen only after both lists have been rebuilt for their states,
    // since rebuilding a list would discard an earlier choice.
    TQVBase::SelecionaIDCombo(ComboBoxMunicipio_Ini, c.CMUNINI);
    TQVBase::SelecionaIDCombo(ComboBoxMunicipio_Fim, c.CMUNFIM);
    // Must follow ComboBoxUF_FimExit, which may clear the box and sets its limit: a registration
    // of 25 digits put in under the TAF limit would be cut to 12.
    EditTAF->setText(terminaNoEstado() ? c.NROREGESTADUAL : c.TAF);
    EditVEIC_PLACA->setText(c.VEIC_PLACA);
    ComboBoxVEIC_UF->setCurrentIndex(ComboBoxVEIC_UF->findText(c.VEIC_UF));
    EditVEIC_RENAVAM->setText(c.VEIC_RENAVAM);
    EditCPLXOBX->setText(c.CPLXOBX);
    EditXDESCRSERV->setText(c.XDESCRSERV);
}

void TFormCTEOS_2::btnSalvarClick()
{
    // The object starts fresh and not from the stored row, so a value that has to survive saving
    // must be assigned below, even when the screen does not show it.
    TCTEOS c;
    c.ID_CTEOS = m_id;
    c.CRT = m_crt;
    c.ID_TOMADOR = IdTomador();
    c.SERIE = InteiroDoCampo(EditSerie, "Série");
    c.NCT = InteiroDoCampo(EditNCT, "Número");
    c.CFOP = TQVBase::PegaIDCombo(ComboBoxCFOP);
    c.TPCTEOS = TQVBase::PegaIDCombo(ComboBoxTPCTEOS);
    c.TPSERV = TQVBase::PegaIDCombo(ComboBoxTPSERV);
    // The screen offers no choice of tax situation; each CT-e OS saved here carries 40.
    c.CST = 40;
    c.VTPREST = ValorDoCampo(EditVTPREST, "Valor Tot Serviço");
    c.VREC = ValorDoCampo(EditVREC, "Valor a Receber");
    c.DHVIAGEM = dtpDHVIAGEM->dateTime();
    c.NATOP = EditNATOP->text();
    // leRota fills the state, the municipality's code and its name together, so the three describe
    // the same choice.
    leRota(ComboBoxUF_Ini, ComboBoxMunicipio_Ini, c.UFINI, c.CMUNINI, c.XMUNINI);
    leRota(ComboBoxUF_Fim, ComboBoxMunicipio_Fim, c.UFFIM, c.CMUNFIM, c.XMUNFIM);
    // Only one of the two fields receives the number; the other stays as the new object has it.
    // The test is the same as in Carregar, so the number comes back to the box it was typed in.
    if (terminaNoEstado())
        c.NROREGESTADUAL = EditTAF->text();
    else
        c.TAF = EditTAF->text();
    c.VEIC_PLACA = EditVEIC_PLACA->text();
    c.VEIC_UF = ComboBoxVEIC_UF->currentText();
    c.VEIC_RENAVAM = EditVEIC_RENAVAM->text();
    c.CPLXOBX = EditCPLXOBX->text();
    c.XDESCRSERV = EditXDESCRSERV->text();
    // The generating step works on the TCTEOS it is handed, not on c, so it must not rely on
    // values set only on c.
    salvaEGera(c, &TCTEOS::ID_CTEOS,
               [](TCTEOS &gera, cte::TZIDeCTe &componente, QStringList &avisos) {
                   gera.GerarCTeOS(componente, true, &avisos);
               },
               DocumentoTransporte::TTabela::CTEOS);
}
