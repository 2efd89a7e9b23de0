/*
 * Builds the CT-e editor and moves data between its fields and a TCTE row. The constructor creates
 * the fields, has montaTela place them, fills the lists and connects the signals last; Carregar
 * then copies a stored row into the fields, and btnSalvarClick copies them back into a fresh TCTE
 * that is stored and generated. The sub-forms share nothing with the editor but the row id, and in
 * two ICMS cases a starting base, so what they store is read again from the database when the
 * total is calculated.
 */
#include "transport/cte/UnitCTE_2.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "cte/component/ZIDeCTe.h"
#include "database/QVDB.h"
#include "transport/DocumentoTransporte.h"
#include "transport/UnitTransporte_Filhos.h"
#include "transport/cte/EmissaoCTeComum.h"
#include "transport/cte/UnitCTE_CHAVES.h"
#include "transport/cte/UnitCTE_CHAVES_ANT_CTE.h"
#include "transport/cte/UnitCTE_Filhos.h"
#include "transport/cte/UnitCTE_ICMS_000.h"
#include "transport/cte/UnitCTE_ICMS_090.h"
#include "transport/cte/UnitCTE_ICMS_OUT.h"
#include "transport/cte/UnitCTE_INF_CARGA.h"
#include "transport/cte/libCTE.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

using ::Literais::S;

// Raises when no settings are loaded, so the handlers that store a setting fail with a message
// instead of dereferencing null.
TConfig &config()
{
    if (!Config)
        throw std::runtime_error("Configurações não carregadas!");
    return *Config;
}

// Opens a sub-form on the CT-e, modally over `dono`.
template <class Form>
void abre(QWidget *dono, int idCTe, const std::function<void(Form &)> &prepara = {})
{
    // The form lives only for this call: exec blocks until it closes, and the pointer then
    // destroys it.
    auto f = std::make_unique<Form>(dono);
    f->setDono(dono);
    f->setID_CTE(idCTe);
    // Runs after the id is set and before the form is shown, so values handed over here are in
    // place when it opens.
    if (prepara)
        prepara(*f);
    f->exec();
}

} // namespace

TFormCTE_2::TFormCTE_2(QWidget *parent) : TFormEditorTransporte("CTE", parent)
{
    setObjectName(S("FormCTE_2"));

    // The fields are only created here and get their place in montaTela, which uses them all and
    // so must come later. Boxes used below but not created here, such as ComboBoxCFOP and
    // EditVTPREST, belong to the base class.
    CheckBoxINDGLOBALIZADO = new QCheckBox(S("Globalizado"), this);
    CheckBoxINDGLOBALIZADO->setObjectName(S("CheckBoxINDGLOBALIZADO"));
    ComboBoxTPCTE = combo("ComboBoxTPCTE");
    ComboBoxTPSERV = combo("ComboBoxTPSERV");
    ComboBoxTOMA = combo("ComboBoxTOMA");
    ComboBoxINDIETOMA = combo("ComboBoxINDIETOMA");
    // The array keeps pointers to the parts that montaParte returns by reference. All five slots
    // must be filled before montaTela, which dereferences each of them and lays out the rows and
    // the tab order by the enum's order.
    m_partes[Tomador] = &montaParte("Tomador", "Tomador", "Tomador é quem contrata (paga) o serviço", "Tomador: ");
    m_partes[Remetente] =
        &montaParte("Remetente", "Remetente",
                    "Remetente é o que entrega a mercadoria para ser transportada, geralmente quem emite a NF",
                    "Remetente: ");
    m_partes[Destinatario] = &montaParte("Destinatario", "Destinatário", "Destinatário é o que recebe a mercadoria",
                                         "Destinatário: ");
    m_partes[Expedidor] = &montaParte("Expedidor", "Expedidor",
                                      "Expedidor é o que entrega a mercadoria (Não obrigatório)", "Expedidor: ");
    m_partes[Recebedor] = &montaParte("Recebedor", "Recebedor",
                                      "Recebedor é o que recebe a mercadoria (Não obrigatório)", "Recebedor: ");
    EditValorTranporteUnidade = edit("EditValorTranporteUnidade", 10);
    ComboBoxCST_ICMS = combo("ComboBoxCST_ICMS");
    EditRNTRC = edit("EditRNTRC", 8);
    EditVCARGA = edit("EditVCARGA", 10);
    EditPROPRED = edit("EditPROPRED", 60);
    EditXOUTCAT = edit("EditXOUTCAT", 30);
    EditXOBS = edit("EditXOBS", 2000);
    for (QLineEdit *e : {EditValorTranporteUnidade, EditVCARGA})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto botao = [this](const char *nome, const char *texto, const char *dica) {
        QPushButton *b = KitTela::Botao(this, S(nome), S(texto));
        if (*dica)
            b->setToolTip(S(dica));
        return b;
    };
    btnCalculaTotalServico = botao("btnCalculaTotalServico", "Calcular", "Calcular Valor do Total do Serviço");
    btnICMS = botao("btnICMS", "ICMS", "");
    btnInfCarga = botao("btnInfCarga", "Informações da Carga", "");
    btnNotasFiscais = botao("btnNotasFiscais", "Notas Fiscais", "Notas Fiscais das mercadorias");
    btnCTEAnt = botao("btnCTEAnt", "CTE Anterior", "CTE Anterior referenciado");
    btnSalvar = botao("btnSalvar", "Salvar", "Salvar dados em banco e gerar XML");

    // Must run before ligaComuns, since it creates GroupBoxSerie and GroupBoxNCT, which are passed
    // there.
    montaTela();

    AplicaPadroes();
    // The next new CT-e continues from the series and number typed.
    ligaComuns(GroupBoxSerie, GroupBoxNCT, [](int n) { config().setSerieCTE(n); },
               [](int n) { config().setNumeroCTE(n + 1); });
    for (QLineEdit *e : {EditValorTranporteUnidade, EditVCARGA})
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
    // The two value boxes differ on leaving: the cargo value gets only the standard treatment,
    // while the unit value goes through saiDoValorUnidade, which also stores it in the settings.
    LigaSaida(EditVCARGA, &TQVPadrao::PadraoValorExit);
    LigaSaida(EditValorTranporteUnidade, [this](QObject *) { Protegido([this] { saiDoValorUnidade(); }); });
    for (QLineEdit *e : {EditPROPRED, EditXOUTCAT, EditXOBS})
        LigaSaida(e, &TQVPadrao::PadraoTextoExit);

    // FormCreate: the lists with their preselections, the locked series and number.
    for (const auto &[combo, lista] :
         {std::pair{ComboBoxCFOP, TCTE::ListaCFOP()}, std::pair{ComboBoxTPCTE, TCTE::ListaTipoCTe()},
          std::pair{ComboBoxTPSERV, TCTE::ListaTipoServico()}, std::pair{ComboBoxTOMA, TCTE::ListaTomador()},
          std::pair{ComboBoxINDIETOMA, TCTE::ListaIndIEToma()}, std::pair{ComboBoxCST_ICMS, TCTE::ListaCST()}})
        KitTela::PreencheCombo(combo, lista.itens, lista.selecionado);
    // The state signals are connected further down, so filling the state lists does not yet
    // rebuild the cities; they are built by hand here for the preselected states.
    Protegido([this] {
        listaUFs({ComboBoxUF_Ini, ComboBoxUF_Fim});
        refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
        refazMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    });
    // Tests Config directly instead of calling config(), so that the editor can still be built
    // without settings; the box then shows a default Currency.
    EditValorTranporteUnidade->setText(
        TQVBase::FormataValor(Config ? Config->ValorTranspUndCTE() : Currency(), 2, false));
    // The CST signal is not connected yet, so the button's first state is set by hand for the
    // preselected CST.
    habilitaICMS();

    contaComoEdicao({ComboBoxCFOP, ComboBoxTPCTE, ComboBoxTPSERV, ComboBoxTOMA, ComboBoxINDIETOMA,
                     ComboBoxMunicipio_Ini, ComboBoxMunicipio_Fim});
    connect(CheckBoxINDGLOBALIZADO, &QCheckBox::toggled, this, [this] { alterado(); });
    connect(ComboBoxUF_Ini, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini); }); });
    connect(ComboBoxUF_Fim, &QComboBox::currentIndexChanged, this,
            [this] { Protegido([this] { refazMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim); }); });
    connect(ComboBoxCST_ICMS, &QComboBox::currentIndexChanged, this, [this] { habilitaICMS(); });
    // The callback is moved into the connected lambda and lives as long as the connection, well
    // after the constructor has returned.
    auto liga = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { Protegido(f); });
    };
    liga(btnSalvar, [this] { btnSalvarClick(); });
    liga(btnCalculaTotalServico, [this] { btnCalculaTotalServicoClick(); });
    liga(btnICMS, [this] { btnICMSClick(); });
    // These lambdas capture the editor, not the id, so m_id is read at the click. The id set by
    // the opener after construction, or changed when a row is created, is therefore the one the
    // sub-form gets.
    liga(btnInfCarga, [this] { abre<TFormCTE_INF_CARGA>(this, m_id); });
    liga(btnNotasFiscais, [this] { abre<TFormCTE_CHAVES>(this, m_id); });
    liga(btnCTEAnt, [this] { abre<TFormCTE_CHAVES_ANT_CTE>(this, m_id); });
    // Set last, so that a freshly built editor counts as saved whatever the filling above did to
    // the flag.
    m_salvo = true;
}

void TFormCTE_2::montaTela()
{
    // Both groups are kept in members because the constructor needs them afterwards for the
    // unlocking and storing of series and number.
    GroupBoxSerie = KitTela::Moldura(this, "Série", EditSerie, nullptr, "GroupBoxSerie");
    GroupBoxNCT = KitTela::Moldura(this, "Número", EditNCT, nullptr, "GroupBoxNCT");
    auto *cab = new QGridLayout;
    cab->addWidget(GroupBoxSerie, 0, 0);
    cab->addWidget(GroupBoxNCT, 0, 1);
    cab->addWidget(KitTela::Moldura(this, "CFOP", ComboBoxCFOP), 0, 2);
    cab->addWidget(KitTela::Moldura(this, "Natureza da Operação", EditNATOP), 0, 3, 1, 2);
    cab->addWidget(KitTela::Moldura(this, "Tipo CTE", ComboBoxTPCTE), 1, 0);
    cab->addWidget(KitTela::Moldura(this, "Tipo Serviço", ComboBoxTPSERV), 1, 1);
    cab->addWidget(KitTela::Moldura(this, "Tipo Tomador", ComboBoxTOMA), 1, 2);
    cab->addWidget(KitTela::Moldura(this, "Tipo IE Tomador", ComboBoxINDIETOMA), 1, 3);
    cab->addWidget(CheckBoxINDGLOBALIZADO, 1, 4, Qt::AlignBottom);
    auto *rotas = new QHBoxLayout;
    rotas->addWidget(rota("Início", ComboBoxUF_Ini, ComboBoxMunicipio_Ini));
    rotas->addWidget(rota("Fim", ComboBoxUF_Fim, ComboBoxMunicipio_Fim));
    // One party a row: its label holds the whole name with the document and state.
    auto *partes = new QVBoxLayout;
    partes->setSpacing(2);
    for (const ParteTela *t : m_partes)
        partes->addWidget(t->grupo);
    auto *valores = new QHBoxLayout;
    valores->addWidget(KitTela::Moldura(this, "Valor Transp / Und", EditValorTranporteUnidade, btnCalculaTotalServico), 3);
    valores->addWidget(KitTela::Moldura(this, "Valor Tot Serviço", EditVTPREST), 2);
    valores->addWidget(KitTela::Moldura(this, "Valor a Receber", EditVREC), 2);
    valores->addWidget(KitTela::Moldura(this, "CST", ComboBoxCST_ICMS, btnICMS), 3);
    valores->addWidget(KitTela::Moldura(this, "RNTRC", EditRNTRC), 2);
    auto *carga = new QGroupBox(S("Carga"), this);
    auto *lc = new QHBoxLayout(carga);
    lc->setContentsMargins(6, 2, 6, 4);
    lc->addWidget(KitTela::Moldura(carga, "Valor da Carga", EditVCARGA), 1);
    lc->addWidget(KitTela::Moldura(carga, "Produto Predominante", EditPROPRED), 3);
    lc->addWidget(KitTela::Moldura(carga, "Outras Características", EditXOUTCAT), 2);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnInfCarga, btnNotasFiscais, btnCTEAnt})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnSalvar);

    auto *corpo = new QVBoxLayout;
    corpo->addLayout(cab);
    corpo->addLayout(rotas);
    corpo->addLayout(partes);
    corpo->addLayout(valores);
    corpo->addWidget(carga);
    corpo->addWidget(KitTela::Moldura(this, "Obs", EditXOBS));
    corpo->addStretch(1);
    // On a small screen the fields scroll; the buttons stay in sight.
    auto *raiz = new QVBoxLayout(this);
    QWidget *rolagem = KitTela::Rolagem(this, corpo);
    raiz->addWidget(rolagem, 1);
    raiz->addLayout(botoes);

    // The keyboard walks the screen in reading order.
    QList<QWidget *> ordem{EditSerie,      EditNCT,        ComboBoxCFOP,     EditNATOP,
                           CheckBoxINDGLOBALIZADO, ComboBoxTPCTE, ComboBoxTPSERV, ComboBoxTOMA,
                           ComboBoxINDIETOMA, ComboBoxUF_Ini, ComboBoxMunicipio_Ini, ComboBoxUF_Fim,
                           ComboBoxMunicipio_Fim};
    for (const ParteTela *t : m_partes)
        ordem << t->edit;
    ordem << QList<QWidget *>{EditValorTranporteUnidade, btnCalculaTotalServico, EditVTPREST, EditVREC,
                              ComboBoxCST_ICMS, btnICMS, EditRNTRC, EditVCARGA, EditPROPRED, EditXOUTCAT,
                              EditXOBS, btnInfCarga, btnNotasFiscais, btnCTEAnt, btnSalvar};
    // setTabOrder links one pair at a time, so the list is chained neighbour by neighbour: series
    // to number, number to CFOP, and so on. A new field has to be entered in this list at its
    // place, or it stays outside the chain.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    const QMargins m = raiz->contentsMargins();
    // The size comes from the content and not from the scrolling widget around it. A content hint
    // 900 wide with side margins of 9 gives max(900, 1000) + 18 = 1018; the height adds content,
    // spacing, button row and margins.
    KitTela::Dimensiona(this, QSize(qMax(corpo->sizeHint().width(), 1000) + m.left() + m.right(),
                                    corpo->sizeHint().height() + raiz->spacing() + botoes->sizeHint().height()
                                        + m.top() + m.bottom()));
}

// ---------------------------------------------------------------- parties

void TFormCTE_2::DefineParte(Parte p, int id) { defineParte(*m_partes[p], id); }

// ---------------------------------------------------------------- fields

void TFormCTE_2::habilitaICMS()
{
    // These are the codes that have an ICMS sub-form. The list must match the cases of
    // btnICMSClick: a code missing here leaves its form out of reach, and one missing there gives
    // a button that does nothing.
    const int cst = TQVBase::PegaIDCombo(ComboBoxCST_ICMS);
    btnICMS->setEnabled(cst == 0 || cst == 90 || cst == 1000);
}

void TFormCTE_2::saiDoValorUnidade()
{
    // The box gets its standard exit treatment before it is read, so the stored setting comes from
    // the text the user sees afterwards. Without loaded settings config() raises and nothing is
    // stored.
    PadraoValorExit(EditValorTranporteUnidade);
    config().setValorTranspUndCTE(ValorDoCampo(EditValorTranporteUnidade, "Valor Transp / Und"));
}

void TFormCTE_2::btnCalculaTotalServicoClick()
{
    // The total is the unit value times the cargo quantities stored for this CT-e. With 12.50 per
    // unit and quantities adding up to 3.5 it is 43.75. Only the two boxes change; the row keeps
    // its old values until the CT-e is saved.
    const Currency unidade = ValorDoCampo(EditValorTranporteUnidade, "Valor Transp / Und");
    // Fixed point with 4 places, ties to the even neighbour.
    const Currency total = unidade * TCTE().SomaQCarga(m_id);
    EditVTPREST->setText(TQVBase::FormataValor(total, 2, false));
    // Copies the formatted text, so both boxes agree to the last digit; a different value to
    // receive has to be typed after calculating.
    EditVREC->setText(EditVTPREST->text());
}

void TFormCTE_2::btnICMSClick()
{
    switch (TQVBase::PegaIDCombo(ComboBoxCST_ICMS)) {
    case 0: {
        // The base offered is the value now in the box, saved or not. It is read before the
        // sub-form is created, so a failure to read it opens nothing.
        const Currency vbc = ValorDoCampo(EditVREC, "Valor a Receber");
        abre<TFormCTE_ICMS_000>(this, m_id, [vbc](TFormCTE_ICMS_000 &f) { f.setVBC(vbc); });
        break;
    }
    case 90: {
        const Currency vbc = ValorDoCampo(EditVREC, "Valor a Receber");
        abre<TFormCTE_ICMS_090>(this, m_id, [vbc](TFormCTE_ICMS_090 &f) { f.setVBC(vbc); });
        break;
    }
    case 1000:
        // Opened without a base, unlike the two cases above.
        abre<TFormCTE_ICMS_OUT>(this, m_id);
        break;
    // The button is disabled for the other codes, but the method is public and may be called
    // directly; it then does nothing.
    default:
        break;
    }
}

// ---------------------------------------------------------------- opening, saving, closing

int TFormCTE_2::clona(int id)
{
    // The pointer to member tells the shared cloning code both the service class and the field
    // that holds the row id.
    return clonaDocumento(&TCTE::ID_CTE, id);
}

int TFormCTE_2::novo()
{
    TCTE c;
    c.Novo();
    // Novo leaves the id of the created row in the object, and that id becomes the one the editor
    // works on.
    return c.ID_CTE;
}

void TFormCTE_2::Carregar()
{
    TCTE c;
    // The id is the only input: Carregar finds the row by it and fills the remaining members.
    c.ID_CTE = m_id;
    c.Carregar();
    // Named so that it lives to the end of the method and spans all the field changes below. It is
    // created after the row has been read, so a failing read leaves the fields untouched.
    const Carga carga(this);
    m_crt = c.CRT;
    EditSerie->setText(QString::number(c.SERIE));
    EditNCT->setText(QString::number(c.NCT));
    DefineParte(Tomador, c.ID_TOMADOR);
    DefineParte(Remetente, c.ID_REMETENTE);
    DefineParte(Destinatario, c.ID_DESTINATARIO);
    DefineParte(Expedidor, c.ID_EXPEDIDOR);
    DefineParte(Recebedor, c.ID_RECEBEDOR);
    TQVBase::SelecionaIDCombo(ComboBoxCFOP, c.CFOP);
    TQVBase::SelecionaIDCombo(ComboBoxTPCTE, c.TPCTE);
    TQVBase::SelecionaIDCombo(ComboBoxTPSERV, c.TPSERV);
    TQVBase::SelecionaIDCombo(ComboBoxTOMA, c.TOMA);
    TQVBase::SelecionaIDCombo(ComboBoxINDIETOMA, c.INDIETOMA);
    CheckBoxINDGLOBALIZADO->setChecked(c.INDGLOBALIZADO);
    EditVTPREST->setText(TQVBase::FormataValor(c.VTPREST, 2, false));
    EditVREC->setText(TQVBase::FormataValor(c.VREC, 2, false));
    EditNATOP->setText(c.NATOP);
    TQVBase::SelecionaIDCombo(ComboBoxCST_ICMS, c.CST);
    EditVCARGA->setText(TQVBase::FormataValor(c.VCARGA, 2, false));
    // A state that is not in the list gives index -1, which leaves the list without a selection.
    ComboBoxUF_Ini->setCurrentIndex(ComboBoxUF_Ini->findText(c.UFINI));
    // The cities are rebuilt explicitly because the list emits no change signal when the stored
    // state is already the selected one. This must come before the city is selected, since the
    // code is looked up among the cities of that state.
    refazMunicipios(ComboBoxUF_Ini, ComboBoxMunicipio_Ini);
    TQVBase::SelecionaIDCombo(ComboBoxMunicipio_Ini, c.CMUNINI);
    ComboBoxUF_Fim->setCurrentIndex(ComboBoxUF_Fim->findText(c.UFFIM));
    refazMunicipios(ComboBoxUF_Fim, ComboBoxMunicipio_Fim);
    TQVBase::SelecionaIDCombo(ComboBoxMunicipio_Fim, c.CMUNFIM);
    EditPROPRED->setText(c.PROPRED);
    EditXOUTCAT->setText(c.XOUTCAT);
    EditRNTRC->setText(c.RNTRC);
    EditXOBS->setText(c.XOBS);
}

void TFormCTE_2::btnSalvarClick()
{
    // Starts from an empty object and not from the loaded row, so a column added to TCTE must be
    // loaded into the editor and set here too, or saving writes its default.
    TCTE c;
    c.ID_CTE = m_id;
    // No field shows the tax regime, so the value kept by Carregar is the only source for it.
    c.CRT = m_crt;
    c.ID_TOMADOR = IdParte(Tomador);
    c.ID_REMETENTE = IdParte(Remetente);
    c.ID_DESTINATARIO = IdParte(Destinatario);
    c.ID_EXPEDIDOR = IdParte(Expedidor);
    c.ID_RECEBEDOR = IdParte(Recebedor);
    c.SERIE = InteiroDoCampo(EditSerie, "Série");
    c.NCT = InteiroDoCampo(EditNCT, "Número");
    c.CFOP = TQVBase::PegaIDCombo(ComboBoxCFOP);
    c.TPCTE = TQVBase::PegaIDCombo(ComboBoxTPCTE);
    c.TPSERV = TQVBase::PegaIDCombo(ComboBoxTPSERV);
    c.TOMA = TQVBase::PegaIDCombo(ComboBoxTOMA);
    c.INDIETOMA = TQVBase::PegaIDCombo(ComboBoxINDIETOMA);
    c.CST = TQVBase::PegaIDCombo(ComboBoxCST_ICMS);
    c.INDGLOBALIZADO = CheckBoxINDGLOBALIZADO->isChecked();
    c.VTPREST = ValorDoCampo(EditVTPREST, "Valor Tot Serviço");
    c.VREC = ValorDoCampo(EditVREC, "Valor a Receber");
    c.VCARGA = ValorDoCampo(EditVCARGA, "Valor da Carga");
    // Fills three members per end of the route, the state, the city code and the city name, from
    // the two lists.
    leRota(ComboBoxUF_Ini, ComboBoxMunicipio_Ini, c.UFINI, c.CMUNINI, c.XMUNINI);
    leRota(ComboBoxUF_Fim, ComboBoxMunicipio_Fim, c.UFFIM, c.CMUNFIM, c.XMUNFIM);
    c.NATOP = EditNATOP->text();
    c.PROPRED = EditPROPRED->text();
    c.XOUTCAT = EditXOUTCAT->text();
    // Pads with zeros on the left to 8 digits after trimming: "1234567" becomes "01234567".
    c.RNTRC = TQVBase::PreencheEsquerda(EditRNTRC->text().trimmed(), S("0"), 8);
    c.XOBS = EditXOBS->text();
    // The shared code does the storing and calls the lambda for the one step that is particular to
    // the CT-e. The lambda uses the object it is given and captures nothing, so it does not depend
    // on this method's variables.
    salvaEGera(
        c, &TCTE::ID_CTE,
        [](TCTE &gera, cte::TZIDeCTe &componente, QStringList &avisos) { gera.GerarCTe(componente, true, &avisos); },
        DocumentoTransporte::TTabela::CTE);
}
