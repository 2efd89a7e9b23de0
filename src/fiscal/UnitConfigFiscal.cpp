/*
 * Shows the fiscal settings in groups and stores them as the operator goes: a box when it is left,
 * a list when an item is chosen, a check box when it is switched. The constructor builds the
 * groups, connects the events and then loads, with the check boxes disconnected while they are
 * set. Closing runs the same handlers once more, one by one, and reports the failures together.
 * Contingency, environment and offline server belong to the whole shop, so they are written only
 * when this screen changed them. The certificate labels are filled by one button's handler, which
 * other handlers click.
 */
#include "fiscal/UnitConfigFiscal.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "nfe/ZIDeNFe.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/gui/Dialogos.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

QCheckBox *caixa(QWidget *dono, const char *nome, const char *texto)
{
    auto *c = new QCheckBox(S(texto), dono);
    c->setObjectName(S(nome));
    return c;
}

QPushButton *botao(QWidget *dono, const char *nome, const char *texto, const char *dica = "")
{
    auto *b = new QPushButton(S(texto), dono);
    b->setObjectName(S(nome));
    // An empty hint sets no tooltip.
    if (*dica)
        b->setToolTip(S(dica));
    return b;
}

QLabel *rotulo(QWidget *dono, const char *nome) { return KitTela::Rotulo(dono, S(nome), QString()); }

QString texto(int v) { return QString::number(v); }

// The chosen file or folder of a dialog; empty when cancelled.
QString escolhe(Dialogos::Tipo tipo, QWidget *dono, const QString &titulo, const QString &filtro,
                const QString &inicio)
{
    Dialogos::Pedido p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.instrucao = titulo;
    p.filtro = filtro;
    p.valor = inicio;
    p.pai = dono;
    const Dialogos::Resposta r = Dialogos::perguntar(p);
    // A cancelled dialog and a blank choice give the same empty text, so the callers test just for
    // that and leave their box alone.
    return r.aceito ? r.valor.trimmed() : QString();
}

} // namespace

QLineEdit *TFormConfigFiscal::edit(const char *nome, QWidget *dono)
{
    return KitTela::CaixaTexto(dono, S(nome));
}

TFormConfigFiscal::TFormConfigFiscal(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormConfigFiscal"));
    resize(760, 620);
    // The groups top to bottom, in the order the keyboard walks them.
    auto *g = new QGridLayout;
    montaCertificado(g);
    montaLocais(g);
    montaCupom(g);
    montaEmissao(g);
    montaSeries(g);
    montaContabilidade(g);
    montaRespTec(g);
    // On a screen lower than the settings (a 1366x768 notebook) the rest scrolls.
    (new QVBoxLayout(this))->addWidget(KitTela::Rolagem(this, g));
    AplicaPadroes();
    // The boxes whose text is a CONFIG value take no more than it holds (the
    // certificate password and the CSC: what fits there once enciphered).
    KitTela::LimitaPelasConfigs({{EditSenhaCertificado, "NF_CERT_SENHA"},
                                 {EditCSC_NFC, "NF_CSC"},
                                 {EditIDCSC, "NF_ID_CSC"},
                                 {EditEmailContabilidade, "EMAIL_CONTABILIDADE"},
                                 {EditRespTecCNPJ, "NF_RESPTEC_CNPJ"},
                                 {EditRespTecContato, "NF_RESPTEC_CONTATO"},
                                 {EditRespTecEmail, "NF_RESPTEC_EMAIL"},
                                 {EditRespTecFone, "NF_RESPTEC_FONE"}});
    // Must follow the montaXxx calls, which create the controls connected here, and precede
    // CarregarDados, whose last step clicks a button. The check boxes are not among these events:
    // ligaCaixas connects them, during the load.
    ligaEventos();

    // FormCreate
    setWindowTitle(S("Configurações Fiscais"));
    // These texts keep the case in which they are typed; upper-casing would turn a password or a
    // CSC into another one.
    for (QLineEdit *e : {EditLocalCertificadoA1, EditLocalSchemas, EditLocalLogoNFe, EditLocalArquivosFiscais,
                         EditSenhaCertificado, EditCSC_NFC, EditEmailContabilidade, EditRespTecEmail})
        setMaiusculas(e, false);
    // The position in this list is the value stored: gravaChavesDaLoja writes the index itself, 0
    // for RS and 1 for AN. Changing the order would change the meaning of settings already stored.
    ComboBoxServidorOffline->addItems({S("Rio Grande do Sul - RS"), S("Âmbito Nacional - AN")});
    // The series are locked against a stray edit. A double click on the document's group opens its
    // box, and a successful store on leaving locks it again.
    for (QLineEdit *e : {EditSerieNFE, EditSerieNFC, EditSerieCTE, EditSerieCTEOS, EditSerieMDF})
        e->setEnabled(false);
    // Filled before the load, which selects the stored office by its id and needs the items to be
    // there.
    Config->ListaContabilidades(ComboBoxContabilidades);
    CarregarDados();
}

void TFormConfigFiscal::montaCertificado(QGridLayout *g)
{
    auto *cert = new QGroupBox(S("Certificado Digital"), this);
    cert->setObjectName(S("GroupBoxCertificado"));
    auto *lc = new QGridLayout(cert);
    CheckBoxCertA1 = caixa(cert, "CheckBoxCertA1", "Arquivo .pfx");
    EditLocalCertificadoA1 = edit("EditLocalCertificadoA1", cert);
    btnPesquisaCertA1 = botao(cert, "btnPesquisaCertA1", "...");
    EditSenhaCertificado = edit("EditSenhaCertificado", cert);
    EditSenhaCertificado->setEchoMode(QLineEdit::Password);
    ComboBoxCertSerialWindows = new QComboBox(cert);
    ComboBoxCertSerialWindows->setObjectName(S("ComboBoxCertSerialWindows"));
    btnCarregarDadosCertificado =
        botao(cert, "btnCarregarDadosCertificado", "Recarregar", "Recarregar dados do Certificado");
    LabelVencCert = rotulo(cert, "LabelVencCert");
    LabelRazaoCert = rotulo(cert, "LabelRazaoCert");
    LabelCNPJ_Cert = rotulo(cert, "LabelCNPJ_Cert");
    lc->addWidget(CheckBoxCertA1, 0, 0);
    lc->addWidget(EditLocalCertificadoA1, 0, 1, 1, 2);
    lc->addWidget(btnPesquisaCertA1, 0, 3);
    lc->addWidget(new QLabel(S("Senha"), cert), 1, 0);
    lc->addWidget(EditSenhaCertificado, 1, 1);
    lc->addWidget(new QLabel(S("Certificado da loja"), cert), 2, 0);
    lc->addWidget(ComboBoxCertSerialWindows, 2, 1, 1, 2);
    lc->addWidget(btnCarregarDadosCertificado, 2, 3);
    lc->addWidget(new QLabel(S("Vencimento"), cert), 3, 0);
    lc->addWidget(LabelVencCert, 3, 1);
    lc->addWidget(new QLabel(S("Razão"), cert), 4, 0);
    lc->addWidget(LabelRazaoCert, 4, 1, 1, 3);
    lc->addWidget(new QLabel(S("CNPJ"), cert), 5, 0);
    lc->addWidget(LabelCNPJ_Cert, 5, 1);
    g->addWidget(cert, 0, 0, 1, 2);
}

void TFormConfigFiscal::montaLocais(QGridLayout *g)
{
    auto *pastas = new QGroupBox(S("Locais"), this);
    pastas->setObjectName(S("GroupBoxLocais"));
    auto *lp = new QGridLayout(pastas);
    EditLocalSchemas = edit("EditLocalSchemas", pastas);
    btnPesquisaLocalSchemas = botao(pastas, "btnPesquisaLocalSchemas", "...");
    EditLocalLogoNFe = edit("EditLocalLogoNFe", pastas);
    btnPesquisaLocalLogoNFE = botao(pastas, "btnPesquisaLocalLogoNFE", "...");
    EditLocalArquivosFiscais = edit("EditLocalArquivosFiscais", pastas);
    btnPesquisaLocalArquivos = botao(pastas, "btnPesquisaLocalArquivos", "...");
    int linha = 0;
    // The table copies the pointers, so the boxes and buttons have to be created above it. `linha`
    // advances on the last use in the body, after the three cells of the row are placed.
    for (auto [t, e, b] : {std::tuple{"Schemas", EditLocalSchemas, btnPesquisaLocalSchemas},
                           std::tuple{"Logo", EditLocalLogoNFe, btnPesquisaLocalLogoNFE},
                           std::tuple{"Arquivos", EditLocalArquivosFiscais, btnPesquisaLocalArquivos}}) {
        lp->addWidget(new QLabel(S(t), pastas), linha, 0);
        lp->addWidget(e, linha, 1);
        lp->addWidget(b, linha++, 2);
    }
    g->addWidget(pastas, 1, 0, 1, 2);
}

void TFormConfigFiscal::montaCupom(QGridLayout *g)
{
    auto *cupom = new QGroupBox(S("Cupom NFC-e"), this);
    cupom->setObjectName(S("GroupBoxCupomNFC"));
    auto *lcp = new QGridLayout(cupom);
    EditLarguraNFC = edit("EditLarguraNFC", cupom);
    EditMargEsqNFC = edit("EditMargEsqNFC", cupom);
    EditMargCimaNFC = edit("EditMargCimaNFC", cupom);
    EditMargDirNFC = edit("EditMargDirNFC", cupom);
    EditMargBaixoNFC = edit("EditMargBaixoNFC", cupom);
    int linha = 0;
    for (auto [t, e] : {std::pair{"Largura", EditLarguraNFC}, std::pair{"Margem esquerda", EditMargEsqNFC},
                        std::pair{"Margem superior", EditMargCimaNFC}, std::pair{"Margem direita", EditMargDirNFC},
                        std::pair{"Margem inferior", EditMargBaixoNFC}}) {
        lcp->addWidget(new QLabel(S(t), cupom), linha, 0);
        lcp->addWidget(e, linha++, 1);
        // Keeps the caption for EditLarguraNFCExit, which names the box with it when it refuses a
        // text. A number box missing from this map would be refused without a name.
        m_nomesNumeros.insert(e, S(t));
    }
    g->addWidget(cupom, 2, 0);
}

void TFormConfigFiscal::montaEmissao(QGridLayout *g)
{
    auto *emissao = new QGroupBox(S("Emissão"), this);
    emissao->setObjectName(S("GroupBoxEmissao"));
    auto *le = new QGridLayout(emissao);
    CheckBoxAmbienteProducao = caixa(emissao, "CheckBoxAmbienteProducao", "Ambiente de Produção");
    CheckBoxContigencia = caixa(emissao, "CheckBoxContigencia", "Contingência");
    CheckBoxContigencia->setToolTip(S("Modelo 65 apenas offline e modelo 55 online RS"));
    ComboBoxServidorOffline = new QComboBox(emissao);
    ComboBoxServidorOffline->setObjectName(S("ComboBoxServidorOffline"));
    ComboBoxServidorOffline->setToolTip(
        S("Só mudar par Âmbito Nacional \"AN\" se o Rio Grande so Sul \"RS\" estiver indisponível."));
    EditIDCSC = edit("EditIDCSC", emissao);
    EditCSC_NFC = edit("EditCSC_NFC", emissao);
    EditCSC_NFC->setEchoMode(QLineEdit::Password);
    le->addWidget(CheckBoxAmbienteProducao, 0, 0, 1, 2);
    le->addWidget(CheckBoxContigencia, 1, 0);
    le->addWidget(ComboBoxServidorOffline, 1, 1);
    le->addWidget(new QLabel(S("ID CSC"), emissao), 2, 0);
    le->addWidget(EditIDCSC, 2, 1);
    le->addWidget(new QLabel(S("CSC"), emissao), 3, 0);
    le->addWidget(EditCSC_NFC, 3, 1);
    g->addWidget(emissao, 2, 1);
}

void TFormConfigFiscal::montaSeries(QGridLayout *g)
{
    auto *series = new QWidget(this);
    auto *ls = new QHBoxLayout(series);
    ls->setContentsMargins(0, 0, 0, 0);
    // Builds one document's group and hands its two boxes back through the reference parameters,
    // so the members are set by the same call that names them. The group itself is returned
    // because the double click is matched against it later.
    auto serie = [&](const char *nome, const char *titulo, const char *nSerie, const char *nNum, QLineEdit *&eSerie,
                     QLineEdit *&eNum) {
        auto *box = new QGroupBox(S(titulo), series);
        box->setObjectName(S(nome));
        // QGroupBox has no double-click signal, so the form watches the group's events and
        // eventFilter picks the double click out.
        box->installEventFilter(this);
        auto *l = new QGridLayout(box);
        eSerie = edit(nSerie, box);
        eNum = edit(nNum, box);
        l->addWidget(new QLabel(S("Série"), box), 0, 0);
        l->addWidget(eSerie, 0, 1);
        l->addWidget(new QLabel(S("Número"), box), 1, 0);
        l->addWidget(eNum, 1, 1);
        // The caption alone would be the same in all the groups; with the title the operator reads
        // "Série (NF-e 55)" or "Número (MDF-e 58)".
        m_nomesNumeros.insert(eSerie, S("Série (%1)").arg(S(titulo)));
        m_nomesNumeros.insert(eNum, S("Número (%1)").arg(S(titulo)));
        ls->addWidget(box);
        return box;
    };
    GroupBoxSerieNFE55 = serie("GroupBoxSerieNFE55", "NF-e 55", "EditSerieNFE", "EditNumNFE", EditSerieNFE, EditNumNFE);
    GroupBoxSerieNFC65 = serie("GroupBoxSerieNFC65", "NFC-e 65", "EditSerieNFC", "EditNumNFC", EditSerieNFC, EditNumNFC);
    GroupBoxSerieCTE57 = serie("GroupBoxSerieCTE57", "CT-e 57", "EditSerieCTE", "EditNumCTE", EditSerieCTE, EditNumCTE);
    GroupBoxSerieCTEOS67 =
        serie("GroupBoxSerieCTEOS67", "CT-e OS 67", "EditSerieCTEOS", "EditNumCTEOS", EditSerieCTEOS, EditNumCTEOS);
    GroupBoxSerieMDF58 = serie("GroupBoxSerieMDF58", "MDF-e 58", "EditSerieMDF", "EditNumMDF", EditSerieMDF, EditNumMDF);
    g->addWidget(series, 3, 0, 1, 2);
}

// The accountant and the modules.
void TFormConfigFiscal::montaContabilidade(QGridLayout *g)
{
    auto *contab = new QGroupBox(S("Contabilidade"), this);
    contab->setObjectName(S("GroupBoxContabilidade"));
    auto *lct = new QHBoxLayout(contab);
    ComboBoxContabilidades = new QComboBox(contab);
    ComboBoxContabilidades->setObjectName(S("ComboBoxContabilidades"));
    EditEmailContabilidade = edit("EditEmailContabilidade", contab);
    lct->addWidget(ComboBoxContabilidades, 1);
    lct->addWidget(EditEmailContabilidade, 1);
    g->addWidget(contab, 4, 0);
    auto *modulos = new QGroupBox(S("Módulos"), this);
    modulos->setObjectName(S("GroupBoxModulos"));
    auto *lm = new QHBoxLayout(modulos);
    CheckBoxNFE55 = caixa(modulos, "CheckBoxNFE55", "NFe - 55");
    CheckBoxNFC65 = caixa(modulos, "CheckBoxNFC65", "NFCe - 65");
    CheckBoxCTE57 = caixa(modulos, "CheckBoxCTE57", "CTe - 57");
    CheckBoxMDF58 = caixa(modulos, "CheckBoxMDF58", "MDFe - 58");
    CheckBoxCTEOS67 = caixa(modulos, "CheckBoxCTEOS67", "CTeOs - 67");
    for (QCheckBox *c : {CheckBoxNFE55, CheckBoxNFC65, CheckBoxCTE57, CheckBoxMDF58, CheckBoxCTEOS67})
        lm->addWidget(c);
    g->addWidget(modulos, 4, 1);
}

// The responsible technician (the infRespTec group that most states demand).
void TFormConfigFiscal::montaRespTec(QGridLayout *g)
{
    GroupBoxRespTec = new QGroupBox(S("Responsável Técnico"), this);
    GroupBoxRespTec->setObjectName(S("GroupBoxRespTec"));
    auto *lrt = new QGridLayout(GroupBoxRespTec);
    EditRespTecCNPJ = edit("EditRespTecCNPJ", GroupBoxRespTec);
    EditRespTecContato = edit("EditRespTecContato", GroupBoxRespTec);
    EditRespTecEmail = edit("EditRespTecEmail", GroupBoxRespTec);
    EditRespTecFone = edit("EditRespTecFone", GroupBoxRespTec);
    // The infRespTec group takes a contact and an e-mail of at most 60 characters.
    EditRespTecContato->setMaxLength(60);
    EditRespTecEmail->setMaxLength(60);
    lrt->addWidget(new QLabel(S("CNPJ"), GroupBoxRespTec), 0, 0);
    lrt->addWidget(EditRespTecCNPJ, 0, 1);
    lrt->addWidget(new QLabel(S("Contato"), GroupBoxRespTec), 0, 2);
    lrt->addWidget(EditRespTecContato, 0, 3);
    lrt->addWidget(new QLabel(S("E-mail"), GroupBoxRespTec), 1, 0);
    lrt->addWidget(EditRespTecEmail, 1, 1);
    lrt->addWidget(new QLabel(S("Telefone"), GroupBoxRespTec), 1, 2);
    lrt->addWidget(EditRespTecFone, 1, 3);
    g->addWidget(GroupBoxRespTec, 5, 0, 1, 2);
}

// The boxes' exits and keys, the buttons and the lists.
void TFormConfigFiscal::ligaEventos()
{
    LigaSaida(EditLocalCertificadoA1, [this](QObject *) { Protegido([this] { EditLocalCertificadoA1Exit(); }); });
    LigaSaida(EditLocalSchemas, [this](QObject *) { Protegido([this] { EditLocalSchemasExit(); }); });
    LigaSaida(EditLocalLogoNFe, [this](QObject *) { Protegido([this] { EditLocalLogoNFeExit(); }); });
    LigaSaida(EditLocalArquivosFiscais, [this](QObject *) { Protegido([this] { EditLocalArquivosFiscaisExit(); }); });
    LigaSaida(EditSenhaCertificado, [this](QObject *) { Protegido([this] { EditSenhaCertificadoExit(); }); });
    LigaSaida(EditCSC_NFC, [this](QObject *) { Protegido([this] { EditCSC_NFCExit(); }); });
    LigaSaida(EditEmailContabilidade, [this](QObject *) { Protegido([this] { EditEmailContabilidadeExit(); }); });
    LigaSaida(EditIDCSC, [this](QObject *) { Protegido([this] { EditIDCSCExit(); }); });
    LigaSaida(EditRespTecCNPJ, [this](QObject *) { Protegido([this] { EditRespTecCNPJExit(); }); });
    LigaSaida(EditRespTecContato, [this](QObject *) { Protegido([this] { EditRespTecContatoExit(); }); });
    LigaSaida(EditRespTecEmail, [this](QObject *) { Protegido([this] { EditRespTecEmailExit(); }); });
    LigaSaida(EditRespTecFone, [this](QObject *) { Protegido([this] { EditRespTecFoneExit(); }); });
    // One handler serves all the number boxes and tells them apart by the pointer it receives. `e`
    // is captured by value because the loop variable is gone when the box is left. A number box
    // added to the form has to be listed here, in FormClose and in the handler's chain of setters.
    for (QLineEdit *e : {EditLarguraNFC, EditMargEsqNFC, EditMargCimaNFC, EditMargDirNFC, EditMargBaixoNFC, EditSerieNFE,
                         EditNumNFE, EditSerieNFC, EditNumNFC, EditSerieCTE, EditNumCTE, EditSerieCTEOS, EditNumCTEOS,
                         EditSerieMDF, EditNumMDF}) {
        LigaTecla(e, &TQVPadrao::PadraoNumeroKeyPress);
        LigaSaida(e, [this, e](QObject *) { Protegido([this, e] { EditLarguraNFCExit(e); }); });
    }
    connect(btnPesquisaCertA1, &QPushButton::clicked, this, [this] { Protegido([this] { btnPesquisaCertA1Click(); }); });
    connect(btnPesquisaLocalSchemas, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnPesquisaLocalSchemasClick(); }); });
    connect(btnPesquisaLocalLogoNFE, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnPesquisaLocalLogoNFEClick(); }); });
    connect(btnPesquisaLocalArquivos, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnPesquisaLocalArquivosClick(); }); });
    connect(btnCarregarDadosCertificado, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnCarregarDadosCertificadoClick(); }); });
    // `activated` answers the operator's choice and not a setCurrentIndex made by the code, so
    // filling this list or selecting its item elsewhere in the form stores nothing.
    connect(ComboBoxCertSerialWindows, &QComboBox::activated, this,
            [this] { Protegido([this] { ComboBoxCertSerialWindowsChange(); }); });
    // The offline server is its own setting: choosing it leaves the store certificate alone.
    connect(ComboBoxServidorOffline, &QComboBox::activated, this,
            [this] { Protegido([this] { gravaChavesDaLoja(); }); });
    connect(ComboBoxContabilidades, &QComboBox::activated, this,
            [this] { Protegido([this] { ComboBoxContabilidadesChange(); }); });
}

void TFormConfigFiscal::ligaCaixas(bool ligado)
{
    // Drops the connections of the previous call before making new ones, so calling with true
    // twice does not run a handler twice. The handles are kept because `toggled`, unlike the
    // lists' `activated`, also fires when the code calls setChecked: CarregarDados has to be able
    // to silence just these connections.
    for (const QMetaObject::Connection &c : m_caixas)
        disconnect(c);
    m_caixas.clear();
    if (!ligado)
        return;
    const auto liga = [this](QCheckBox *c, std::function<void()> acao) {
        // `acao` is copied into the connected lambda, which outlives this call, and runs guarded
        // so that a setting that cannot be written is reported from the click.
        m_caixas << connect(c, &QCheckBox::toggled, this, [acao] { Protegido(acao); });
    };
    liga(CheckBoxCertA1, [this] { CheckBoxCertA1Change(); });
    liga(CheckBoxContigencia, [this] { gravaChavesDaLoja(); });
    liga(CheckBoxAmbienteProducao, [this] { gravaChavesDaLoja(); });
    liga(CheckBoxNFE55, [this] { Config->setAtivaNFE55(CheckBoxNFE55->isChecked()); });
    liga(CheckBoxNFC65, [this] { Config->setAtivaNFC65(CheckBoxNFC65->isChecked()); });
    liga(CheckBoxCTE57, [this] { Config->setAtivaCTE57(CheckBoxCTE57->isChecked()); });
    liga(CheckBoxMDF58, [this] { Config->setAtivaMDF58(CheckBoxMDF58->isChecked()); });
    liga(CheckBoxCTEOS67, [this] { Config->setAtivaCTEOS67(CheckBoxCTEOS67->isChecked()); });
}

void TFormConfigFiscal::CarregarDados()
{
    TConfig &c = *Config;
    // The shop's switches as they are stored now: another terminal may have
    // switched them since this one loaded its settings. What the screen does
    // meanwhile (the certificate data) goes on this reading; a stored server that
    // is not a number is told here once.
    m_leituraChaves.reset();
    // A failed reading is told and the load goes on with the values Config holds, so the operator
    // still gets a filled screen.
    try {
        c.LeChavesDaLoja();
        if (!c.ServidorOffLineIlegivel().isEmpty())
            TQVBase::Aviso(c.ServidorOffLineIlegivel());
    } catch (const std::exception &e) {
        TQVBase::Aviso(QString::fromUtf8(e.what()));
    }
    // Made whether or not the reading above succeeded. The tag says the switches have been read
    // already, so the object goes on from that attempt.
    m_leituraChaves.emplace(c, TChavesDaLoja::JaLidas{});
    EditLocalCertificadoA1->setText(c.NF_LocalCertA1());
    EditLocalSchemas->setText(c.NF_Local_Schemas());
    EditLocalLogoNFe->setText(c.NF_Local_LogoNFe());
    EditLocalArquivosFiscais->setText(c.NF_Local_Arquivos());
    EditLarguraNFC->setText(texto(c.NF_Cupom_LargBobina()));
    EditMargEsqNFC->setText(texto(c.NF_Cupom_Margem_Esq()));
    EditMargCimaNFC->setText(texto(c.NF_Cupom_Margem_Cima()));
    EditMargDirNFC->setText(texto(c.NF_Cupom_Margem_Dir()));
    EditMargBaixoNFC->setText(texto(c.NF_Cupom_Margem_Baixo()));
    // Loading writes nothing back and does not list the store's certificates.
    ligaCaixas(false);
    // A getter that raises must not leave the screen with dead check boxes, which would switch
    // without storing anything: the connections are restored before the error goes on.
    try {
        CheckBoxCertA1->setChecked(c.NF_CertA1());
        CheckBoxContigencia->setChecked(c.NF_Contigencia());
        CheckBoxAmbienteProducao->setChecked(c.NF_AmbienteProducao());
        CheckBoxNFE55->setChecked(c.AtivaNFE55());
        CheckBoxNFC65->setChecked(c.AtivaNFC65());
        CheckBoxCTE57->setChecked(c.AtivaCTE57());
        CheckBoxMDF58->setChecked(c.AtivaMDF58());
        CheckBoxCTEOS67->setChecked(c.AtivaCTEOS67());
    } catch (...) {
        ligaCaixas(true);
        throw;
    }
    ligaCaixas(true);
    EditSenhaCertificado->setText(c.NF_Senha_Cert());
    EditIDCSC->setText(c.NF_ID_CSC());
    EditCSC_NFC->setText(c.NF_CSC());
    EditSerieNFE->setText(texto(c.SerieNotaFiscal55()));
    EditNumNFE->setText(texto(c.NumeroNotaFiscal55()));
    EditSerieNFC->setText(texto(c.SerieNotaFiscal65()));
    EditNumNFC->setText(texto(c.NumeroNotaFiscal65()));
    EditSerieCTE->setText(texto(c.SerieCTE()));
    EditNumCTE->setText(texto(c.NumeroCTE()));
    EditSerieCTEOS->setText(texto(c.SerieCTEOS()));
    EditNumCTEOS->setText(texto(c.NumeroCTEOS()));
    EditSerieMDF->setText(texto(c.SerieMDF()));
    EditNumMDF->setText(texto(c.NumeroMDF()));
    TQVBase::SelecionaIDCombo(ComboBoxContabilidades, c.ID_Contabilidade());
    EditEmailContabilidade->setText(c.EmailContabilidade());
    // A stored server that could not be read shows none: the operator chooses one.
    const int servidor = c.NFServidorOffLine();
    // A negative value selects nothing, 1 selects AN and any other number selects RS.
    ComboBoxServidorOffline->setCurrentIndex(servidor < 0 ? -1 : servidor == 1 ? 1 : 0);
    // The starting point for gravaChavesDaLoja, taken from the controls after all three are set.
    // It holds the list's index, not the stored number, because that is what will be compared.
    m_mostradas = {CheckBoxContigencia->isChecked(), CheckBoxAmbienteProducao->isChecked(),
                   ComboBoxServidorOffline->currentIndex()};
    EditRespTecCNPJ->setText(TQVBase::FormataCNPJCPF(c.LeConfig(S("NF_RESPTEC_CNPJ"))));
    EditRespTecContato->setText(c.LeConfig(S("NF_RESPTEC_CONTATO")));
    EditRespTecEmail->setText(c.LeConfig(S("NF_RESPTEC_EMAIL")));
    EditRespTecFone->setText(c.LeConfig(S("NF_RESPTEC_FONE")));
    // Clicking, instead of calling the handler, goes through the guarded connection, so an error
    // in the certificate data does not break the load.
    btnCarregarDadosCertificado->click();
}

// Stores the shop's switches that the operator changed on this screen, each judged by itself
// against m_mostradas. Suppose contingency was shown off and another terminal has turned it on
// since: closing this screen finds its own box unchanged and leaves the other terminal's choice in
// force.
void TFormConfigFiscal::gravaChavesDaLoja()
{
    const bool contigencia = CheckBoxContigencia->isChecked();
    const bool producao = CheckBoxAmbienteProducao->isChecked();
    const int servidor = ComboBoxServidorOffline->currentIndex();
    const bool mudouContigencia = contigencia != m_mostradas.contigencia;
    const bool mudouProducao = producao != m_mostradas.producao;
    // Without a selection the index is -1, which is no server: an unreadable stored value stays
    // until the operator chooses one.
    const bool mudouServidor = servidor >= 0 && servidor != m_mostradas.servidor;
    // The common case on closing: nothing was switched, so the database is not read either.
    if (!mudouContigencia && !mudouProducao && !mudouServidor)
        return;
    TConfig &c = *Config;
    // Compared with what is stored now, not with what this terminal last read.
    try {
        c.LeChavesDaLoja();
    } catch (const EQVConfig &) {
        // A database that cannot be read fails the writes below. (A stored server
        // that is not a number is held as none, and the operator's choice replaces it.)
    }
    if (mudouContigencia) {
        // The shown value is updated only after the setter returns. If the write raises, the
        // switch still counts as changed and the next call, at the latest the one on closing,
        // tries it again. The same holds for the two blocks below.
        c.setNF_Contigencia(contigencia);
        m_mostradas.contigencia = contigencia;
    }
    if (mudouProducao) {
        c.setNF_AmbienteProducao(producao);
        m_mostradas.producao = producao;
    }
    if (mudouServidor) {
        c.setNFServidorOffLine(servidor);
        m_mostradas.servidor = servidor;
    }
}

namespace {

// Writes a responsible-technician setting only when it changed.
void gravaRespTec(TConfig &c, const QString &campo, const QString &valor)
{
    // Both sides are trimmed, so surrounding spaces alone cause no write. It matters because these
    // handlers run whenever a box is left and again on closing.
    if (c.LeConfig(campo).trimmed() != valor.trimmed())
        c.GravaConfig(campo, valor);
}

} // namespace

void TFormConfigFiscal::EditRespTecCNPJExit()
{
    const QString texto = EditRespTecCNPJ->text().trimmed();
    // The punctuation goes before the check, which counts characters: a CNPJ has 14, and a CPF,
    // with 11, is refused by its size. An empty box skips the check and clears the setting.
    const QString cnpj = TQVBase::LimpaDocumento(texto);
    // A CNPJ only (the group has no CPF), checked as every CNPJ of the program; a wrong one
    // is not stored.
    if (!cnpj.isEmpty() && (cnpj.size() != 14 || !TQVBase::ValidaCNPJCPF(cnpj, false))) {
        // Refused with a warning and a return, not an exception: the typed text stays in the box
        // for correction, and on closing this refusal is not repeated in FormClose's list of
        // failures.
        TQVBase::Aviso(S("CNPJ do responsável técnico inválido! Informe o CNPJ da empresa que desenvolve ou mantém o "
                         "sistema."));
        return;
    }
    gravaRespTec(*Config, S("NF_RESPTEC_CNPJ"), cnpj);
    EditRespTecCNPJ->setText(TQVBase::FormataCNPJCPF(cnpj));
}

void TFormConfigFiscal::EditRespTecContatoExit()
{
    // Inner runs of spaces shrink to one as well: "Setor   Fiscal" is stored as "Setor Fiscal".
    gravaRespTec(*Config, S("NF_RESPTEC_CONTATO"), EditRespTecContato->text().simplified());
}

void TFormConfigFiscal::EditRespTecEmailExit()
{
    const QString email = EditRespTecEmail->text().trimmed();
    if (!TQVBase::ValidaEmail(email, true)) {
        TQVBase::Aviso(S("E-mail do responsável técnico inválido!"));
        return;
    }
    gravaRespTec(*Config, S("NF_RESPTEC_EMAIL"), email);
}

void TFormConfigFiscal::EditRespTecFoneExit()
{
    // Stored as digits: area code and number, 6 to 14 digits as the document takes them.
    const QString fone = TQVBase::SoNumeros(EditRespTecFone->text(), true);
    // The size is checked on the digits alone: "(11) 98765-4321" counts as 11 and passes, while a
    // five-digit extension is refused. An empty box is accepted and clears the setting.
    if (!fone.isEmpty() && (fone.size() < 6 || fone.size() > 14)) {
        TQVBase::Aviso(S("Telefone do responsável técnico inválido! Informe o DDD e o número."));
        return;
    }
    gravaRespTec(*Config, S("NF_RESPTEC_FONE"), fone);
    EditRespTecFone->setText(fone);
}

// This handler and the plain ones after it store the trimmed text of their box. They also run
// without the box being left: from the search buttons, after a path is chosen, and from FormClose.
void TFormConfigFiscal::EditLocalCertificadoA1Exit() { Config->setNF_LocalCertA1(EditLocalCertificadoA1->text().trimmed()); }
void TFormConfigFiscal::EditLocalSchemasExit() { Config->setNF_Local_Schemas(EditLocalSchemas->text().trimmed()); }
void TFormConfigFiscal::EditLocalLogoNFeExit() { Config->setNF_Local_LogoNFe(EditLocalLogoNFe->text().trimmed()); }
void TFormConfigFiscal::EditLocalArquivosFiscaisExit()
{
    Config->setNF_Local_Arquivos(EditLocalArquivosFiscais->text().trimmed());
}
void TFormConfigFiscal::EditSenhaCertificadoExit() { Config->setNF_Senha_Cert(EditSenhaCertificado->text().trimmed()); }
void TFormConfigFiscal::EditCSC_NFCExit() { Config->setNF_CSC(EditCSC_NFC->text().trimmed()); }

void TFormConfigFiscal::EditEmailContabilidadeExit()
{
    // The box is rewritten first and then stored from its own text, so the screen and the setting
    // hold the same lower-case address.
    EditEmailContabilidade->setText(EditEmailContabilidade->text().trimmed().toLower());
    Config->setEmailContabilidade(EditEmailContabilidade->text());
}

void TFormConfigFiscal::EditIDCSCExit()
{
    // At least six digits, zero-padded; a longer number stays as typed.
    const QString digitos = TQVBase::SoNumeros(EditIDCSC->text(), true);
    // Leading zeros are stripped before padding, so the length typed does not matter: "0000001"
    // becomes "1" and then "000001". "1234567" is longer than six and is not cut. An empty box
    // becomes "0" and is stored as "000000"; the loop stops at one character, so a text of zeros
    // ends the same way.
    QString id = digitos.isEmpty() ? S("0") : digitos;
    while (id.size() > 1 && id.startsWith(u'0'))
        id.remove(0, 1);
    id = id.rightJustified(6, u'0');
    EditIDCSC->setText(id);
    Config->setNF_ID_CSC(id);
}

// Checks, rounds and stores one number box, whichever of the coupon, series or number boxes
// `sender` is. The box is marked or unmarked on every pass, so a corrected text loses its error
// mark.
void TFormConfigFiscal::EditLarguraNFCExit(QLineEdit *sender)
{
    // a text that is no number stays as typed and unstored: never a 0 in the
    // settings (a note numbered from 0)
    // (a decimal is rounded to a whole number, as the number boxes do)
    const QString recusa = NumeroRecusado({sender, m_nomesNumeros.value(sender), TipoNumero::Valor});
    MarcaErrado(sender, !recusa.isEmpty());
    // Raised, not warned, so that both callers can use it: leaving the box reports it through the
    // guard, and FormClose gathers it with the other failures. Nothing after this point runs, so
    // the setting keeps its previous value and a series box stays open.
    if (!recusa.isEmpty())
        throw ErroLocalizado(recusa);
    bool ok = false;
    // Formatting without decimals does the rounding and also gives the text shown back: "79,6"
    // becomes "80" in the box and 80 in the setting.
    QString t = TQVBase::FormataValorTexto(sender->text().trimmed(), 0, false);
    const int v = t.toInt(&ok);
    if (!ok)
        t = S("0");
    sender->setText(t);
    const int valor = ok ? v : 0;
    TConfig &c = *Config;
    // The box's pointer picks the setting. A box without a branch here would be checked and
    // reformatted but stored nowhere.
    if (sender == EditLarguraNFC) c.setNF_Cupom_LargBobina(valor);
    else if (sender == EditMargEsqNFC) c.setNF_Cupom_Margem_Esq(valor);
    else if (sender == EditMargCimaNFC) c.setNF_Cupom_Margem_Cima(valor);
    else if (sender == EditMargDirNFC) c.setNF_Cupom_Margem_Dir(valor);
    else if (sender == EditMargBaixoNFC) c.setNF_Cupom_Margem_Baixo(valor);
    else if (sender == EditSerieNFE) c.setSerieNotaFiscal55(valor);
    else if (sender == EditNumNFE) c.setNumeroNotaFiscal55(valor);
    else if (sender == EditSerieNFC) c.setSerieNotaFiscal65(valor);
    else if (sender == EditNumNFC) c.setNumeroNotaFiscal65(valor);
    else if (sender == EditSerieCTE) c.setSerieCTE(valor);
    else if (sender == EditNumCTE) c.setNumeroCTE(valor);
    else if (sender == EditSerieCTEOS) c.setSerieCTEOS(valor);
    else if (sender == EditNumCTEOS) c.setNumeroCTEOS(valor);
    else if (sender == EditSerieMDF) c.setSerieMDF(valor);
    else if (sender == EditNumMDF) c.setNumeroMDF(valor);
    // Reached only after the setter returned, so a series that could not be stored stays open for
    // another try. The boxes are recognised by the start of their object names, which makes the
    // names given in montaSeries part of the behaviour.
    if (sender->objectName().startsWith(S("EditSerie")))
        sender->setEnabled(false);
}

void TFormConfigFiscal::GroupBoxSerieNFE55DblClick(QGroupBox *sender)
{
    QLineEdit *serie = nullptr;
    if (sender == GroupBoxSerieNFE55) serie = EditSerieNFE;
    else if (sender == GroupBoxSerieNFC65) serie = EditSerieNFC;
    else if (sender == GroupBoxSerieCTE57) serie = EditSerieCTE;
    else if (sender == GroupBoxSerieCTEOS67) serie = EditSerieCTEOS;
    else if (sender == GroupBoxSerieMDF58) serie = EditSerieMDF;
    // A group without a series has nothing to unlock.
    if (!serie)
        return;
    // Enabled first: a disabled box cannot take the focus. Leaving it, changed or not, stores the
    // series and locks it again.
    serie->setEnabled(true);
    serie->setFocus();
}

bool TFormConfigFiscal::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonDblClick)
        if (auto *box = qobject_cast<QGroupBox *>(obj)) {
            GroupBoxSerieNFE55DblClick(box);
            // The double click is consumed here; other events go on to the base class.
            return true;
        }
    return TQVPadrao::eventFilter(obj, ev);
}

// Switches between a certificate file and the certificates of the system's store. The choice is
// stored first, because the calls below take no argument telling which source to use. With a file
// the store's list is emptied; without one it is listed again, so this can run repeatedly, as it
// does on closing.
void TFormConfigFiscal::CheckBoxCertA1Change()
{
    Config->setNF_CertA1(CheckBoxCertA1->isChecked());
    if (CheckBoxCertA1->isChecked()) {
        if (ComboBoxCertSerialWindows->count() > 0)
            ComboBoxCertSerialWindows->clear();
    } else {
        const TFiscal::TCertificadosLoja lista = TFiscal().ListaCertificados();
        // Emptied before filling, or a second run would add every certificate again.
        ComboBoxCertSerialWindows->clear();
        ComboBoxCertSerialWindows->addItems(lista.itens);
        // Filling an empty list selects its first item by itself, so the configured certificate
        // has to be selected explicitly. A `escolhido` of -1 leaves none selected.
        ComboBoxCertSerialWindows->setCurrentIndex(lista.escolhido);
    }
    btnCarregarDadosCertificado->click();
}

void TFormConfigFiscal::ComboBoxCertSerialWindowsChange()
{
    const QString t = ComboBoxCertSerialWindows->currentText();
    // The serial is what follows the first bar: "EMPRESA | 1A2B" stores "1A2B". An item without a
    // bar is stored whole.
    const qsizetype barra = t.indexOf(u'|');
    Config->setCert_Serial_Windows(barra < 0 ? t.trimmed() : t.mid(barra + 1).trimmed());
    // The labels still describe the previous certificate until this re-reads the one just stored.
    btnCarregarDadosCertificado->click();
}

void TFormConfigFiscal::ComboBoxContabilidadesChange()
{
    if (ComboBoxContabilidades->currentIndex() < 0)
        return; // no accounting office listed: the setting stays
    const int id = TQVBase::PegaIDCombo(ComboBoxContabilidades);
    Config->setID_Contabilidade(id);
    QString email;
    Config->EmailDaContabilidade(id, email);
    EditEmailContabilidade->setText(email);
}

void TFormConfigFiscal::btnCarregarDadosCertificadoClick()
{
    // Declared outside the try because its certificate fields are read afterwards, failure
    // included: the labels then show whatever ConfigurarNFe had set before the error. The TZIDeNFe
    // is needed just for the configuration and is gone when the try block ends.
    TFiscal fiscal;
    try {
        TZIDeNFe nfe;
        fiscal.ConfigurarNFe(nfe);
    } catch (const std::exception &e) {
        // A wrong password and a file that is no certificate are told apart.
        const auto *explicado = dynamic_cast<const ComTextoOperador *>(&e);
        // Only errors that carry a text for the operator add a cause after the heading; the cast
        // gives null for the others, and they get the general message.
        const QString causa = explicado ? explicado->TextoOperador() : QString();
        TQVBase::Aviso(causa.isEmpty() ? S("Erro na leitura do certificado!")
                                       : S("Erro na leitura do certificado!\r") + causa);
    }
    // An invalid date shows as blank, so the label does not keep the expiry of a certificate read
    // earlier.
    LabelVencCert->setText(fiscal.ValidadeCert.isValid() ? fiscal.ValidadeCert.toString(S("dd/MM/yyyy")) : QString());
    LabelRazaoCert->setText(fiscal.RazaoCert);
    LabelCNPJ_Cert->setText(TQVBase::FormataCNPJCPF(fiscal.CNPJ_CERT));
    // The issuer's CNPJ is taken from the certificate only while the setting is blank and the
    // certificate's own number is valid. One already configured is not replaced, even when the
    // certificate belongs to another company.
    if (TQVBase::ValidaCNPJCPF(fiscal.CNPJ_CERT, false) && Config->CNPJEmissor().trimmed().isEmpty())
        Config->setCNPJEmissor(fiscal.CNPJ_CERT);
}

void TFormConfigFiscal::btnPesquisaCertA1Click()
{
    const QString arquivo = escolhe(Dialogos::Tipo::AbrirArquivo, this, S("Selecione o Certificado A1"),
                                    S("Certificado A1 (*.pfx)"), EditLocalCertificadoA1->text());
    if (arquivo.isEmpty())
        return;
    // The order counts: the path goes into the box, the exit handler stores it from there, and the
    // click then re-reads the certificate. ConfigurarNFe is not given the path, so it has to be in
    // the settings by then.
    EditLocalCertificadoA1->setText(arquivo);
    EditLocalCertificadoA1Exit();
    btnCarregarDadosCertificado->click();
}

void TFormConfigFiscal::btnPesquisaLocalSchemasClick()
{
    const QString pasta =
        escolhe(Dialogos::Tipo::Pasta, this, S("Selecione o local do Schemas"), QString(), EditLocalSchemas->text());
    if (pasta.isEmpty())
        return;
    // Setting the text is not leaving the box, so the exit handler is called by hand to store the
    // folder at once. The logo and XML searches below do the same.
    EditLocalSchemas->setText(pasta);
    EditLocalSchemasExit();
}

void TFormConfigFiscal::btnPesquisaLocalLogoNFEClick()
{
    const QString arquivo = escolhe(Dialogos::Tipo::AbrirArquivo, this, S("Selecione o logotipo"),
                                    S("Imagem PNG 200x200 (*.png)"), EditLocalLogoNFe->text());
    if (arquivo.isEmpty())
        return;
    EditLocalLogoNFe->setText(arquivo);
    EditLocalLogoNFeExit();
}

void TFormConfigFiscal::btnPesquisaLocalArquivosClick()
{
    const QString pasta = escolhe(Dialogos::Tipo::Pasta, this, S("Selecione o local dos XMLs"), QString(),
                                  EditLocalArquivosFiscais->text());
    if (pasta.isEmpty())
        return;
    EditLocalArquivosFiscais->setText(pasta);
    EditLocalArquivosFiscaisExit();
}

void TFormConfigFiscal::done(int r)
{
    // The flag is raised before the work: the warnings FormClose shows run an event loop, and a
    // second close arriving meanwhile must not store everything again. FormClose is guarded and
    // its result is not used, so this form closes even when a setting was refused.
    if (!m_fechado) {
        m_fechado = true;
        Protegido([this] { FormClose(); });
    }
    TQVPadrao::done(r);
}

void TFormConfigFiscal::FormClose()
{
    // Each value on its own: one that cannot be stored does not keep the others
    // from being stored, and every failure is told to the operator.
    QStringList falhas;
    // Turns one handler's exception into a line of `falhas` and lets the next step run. Each step
    // has to be passed separately: two handlers in one call would lose the second when the first
    // raises.
    const auto passo = [&falhas](const std::function<void()> &acao) {
        try {
            acao();
        } catch (const std::exception &e) {
            falhas << QString::fromUtf8(e.what());
        }
    };
    passo([this] { EditLocalCertificadoA1Exit(); });
    passo([this] { EditLocalSchemasExit(); });
    passo([this] { EditLocalLogoNFeExit(); });
    passo([this] { EditLocalArquivosFiscaisExit(); });
    // One step per box, so a refused margin does not keep the other margins or the series further
    // down from being stored. `e` is copied into the lambda.
    for (QLineEdit *e : {EditLarguraNFC, EditMargEsqNFC, EditMargCimaNFC, EditMargDirNFC, EditMargBaixoNFC})
        passo([this, e] { EditLarguraNFCExit(e); });
    passo([this] { CheckBoxCertA1Change(); });
    // Covers a switch whose write failed when it was clicked: m_mostradas still holds the old
    // value, so it is tried once more. Otherwise this does nothing.
    passo([this] { gravaChavesDaLoja(); });
    passo([this] { EditSenhaCertificadoExit(); });
    passo([this] { EditIDCSCExit(); });
    passo([this] { EditCSC_NFCExit(); });
    for (QLineEdit *e : {EditSerieNFE, EditNumNFE, EditSerieNFC, EditNumNFC, EditSerieCTE, EditNumCTE, EditSerieCTEOS,
                         EditNumCTEOS, EditSerieMDF, EditNumMDF})
        passo([this, e] { EditLarguraNFCExit(e); });
    passo([this] { EditEmailContabilidadeExit(); });
    passo([this] { ComboBoxContabilidadesChange(); });
    passo([this] { EditRespTecCNPJExit(); });
    passo([this] { EditRespTecContatoExit(); });
    passo([this] { EditRespTecEmailExit(); });
    passo([this] { EditRespTecFoneExit(); });
    // A single warning lists the failures, one per line. By then all the steps have run, so
    // whatever is not listed or warned of on its own was stored.
    if (!falhas.isEmpty())
        TQVBase::Aviso(S("Não foi possível salvar todas as configurações fiscais:\n") + falhas.join(u'\n'));
    // Takes Config and not the boxes, so it has to come after the steps: it judges what was really
    // stored, including a field whose new text was refused.
    const QString avisoRespTec = TFiscal::AvisoRespTec(*Config);
    if (!avisoRespTec.isEmpty())
        TQVBase::Aviso(avisoRespTec);
}

TFiscal::TCertificadosLoja TFiscal::ListaCertificados()
{
    TCertificadosLoja lista;
    TZIDeNFe nfe;
    try {
        // The list is filled on the way, as a by-product of configuring, and is declared outside
        // the try so that what was gathered before an error is still returned. An error before
        // that point gives an empty list.
        ConfigurarNFe(nfe, &lista);
    } catch (const std::exception &) {
        // The list is filled before the configured certificate is loaded; a
        // certificate that cannot be read is told by the certificate data.
    }
    return lista;
}
