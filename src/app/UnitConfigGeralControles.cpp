// The general settings screen: its controls and their bindings.
#include "app/UnitConfigGeral.h"

#include "app/CombosBanco.h"
#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Creates a titled group owned by its parent. Like the other helpers here, it sets an object name,
// which code can use to tell controls apart, as CheckBoxManterPadraoEmissao65Change does.
QGroupBox *grupo(QWidget *pai, const char *nome, const QString &titulo)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    return g;
}

// Creates a named edit. A maximo of 0 means no limit is set here, so Qt's own default length
// stays.
QLineEdit *edit(QWidget *pai, const char *nome, int maximo = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QCheckBox *caixa(QWidget *pai, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog a push button is auto-default, and Enter pressed in a field could click it;
    // this turns that off.
    b->setAutoDefault(false);
    return b;
}

// A group holding one edit (and optionally a "..." button beside it).
QLineEdit *editNoGrupo(QGroupBox *g, const char *nome, int maximo, QPushButton **btn = nullptr,
                       const char *nomeBotao = nullptr)
{
    // Building the layout with the group as parent installs it there, so the group must not have a
    // layout yet. The edit is returned, while the button goes back through btn; pass btn and
    // nomeBotao together.
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 6);
    QLineEdit *e = edit(g, nome, maximo);
    l->addWidget(e);
    if (btn) {
        *btn = botao(g, nomeBotao, QStringLiteral("..."));
        (*btn)->setFixedWidth(30);
        l->addWidget(*btn);
    }
    return e;
}

// A caption above a control in a grid.
void rotulado(QGridLayout *g, int linha, int coluna, const QString &rotulo, QWidget *w, int span = 1)
{
    // The caption takes the control's parent, so the control must already have one. Caption and
    // control use two rows, linha and linha + 1, so the next captioned row of the grid starts at
    // linha + 2.
    auto *l = new QLabel(rotulo, w->parentWidget());
    g->addWidget(l, linha, coluna, 1, span);
    g->addWidget(w, linha + 1, coluna, 1, span);
}

// Name of the dynamic property that minusculas sets on its edits; the lower-casing below does not
// read it.
const char *const PropMinusculas = "trovexMinusculas";

// Keeps an edit's text in lower case, as typed or set from code.
void minusculas(QLineEdit *e)
{
    // Upper-casing is turned off first, so that it does not work against the conversion below.
    TQVPadrao::setMaiusculas(e, false);
    e->setProperty(PropMinusculas, true);
    QObject::connect(e, &QLineEdit::textChanged, e, [e] {
        const QString t = e->text();
        const QString m = t.toLower();
        if (t == m)
            return;
        // setText moves the cursor to the end, which would disturb typing in the middle of the
        // text, so the position is put back. qMin keeps it inside the text should lower-casing
        // change the length.
        const int pos = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(qMin(pos, int(m.size())));
    });
}

} // namespace

// Builds the screen in a fixed order: groups, their controls, the layouts, the window size, then
// the connections and the initial state. The size needs the finished layouts, and liga needs every
// control to exist, as it connects to them through the member pointers.
TFormConfigGeral::TFormConfigGeral(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormConfigGeral"));

    GroupBoxDiversos = grupo(this, "GroupBoxDiversos", QStringLiteral("Diversos"));
    GroupBoxFiscal = grupo(this, "GroupBoxFiscal", QStringLiteral("Fiscal"));
    GroupBoxServidor = grupo(this, "GroupBoxServidor", QStringLiteral("Servidor"));
    GroupBoxEmissor = grupo(this, "GroupBoxEmissor", QStringLiteral("Emissor"));
    RadioGroupTipoConexao = grupo(this, "RadioGroupTipoConexao", QStringLiteral("Tipo de Conexão"));
    GroupBoxRotaCatalogo = grupo(this, "GroupBoxRotaCatalogo", QStringLiteral("Rota do Catálogo"));
    montaDiversos(GroupBoxDiversos);
    montaFiscal(GroupBoxFiscal);
    montaServidor(GroupBoxServidor);
    montaEmissor(GroupBoxEmissor);

    // The button group draws nothing; it keeps one option selected at a time and gives each an id.
    // Its signal is what starts the presets.
    m_tiposConexao = new QButtonGroup(this);
    m_tiposConexao->setExclusive(true);
    auto *lt = new QVBoxLayout(RadioGroupTipoConexao);
    const QString tipos[] = {QStringLiteral("Windows Local Embarcado"), QStringLiteral("Windows Local Instalado"),
                             QStringLiteral("Rede Local"), QStringLiteral("Linux Online")};
    // The index becomes the button id, which RadioGroupTipoConexaoSelectionChanged switches on.
    // Reordering the captions would therefore give a type the presets of another.
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(tipos[i], RadioGroupTipoConexao);
        r->setObjectName(QStringLiteral("RadioGroupTipoConexao_%1").arg(i));
        m_tiposConexao->addButton(r, i);
        lt->addWidget(r);
    }
    // No length is given here because liga limits this edit by its CONFIG value.
    EditRotaCatalogo = editNoGrupo(GroupBoxRotaCatalogo, "EditRotaCatalogo", 0);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(GroupBoxDiversos);
    auto *direita = new QVBoxLayout;
    direita->addWidget(GroupBoxEmissor);
    direita->addWidget(GroupBoxFiscal);
    direita->addWidget(GroupBoxServidor);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(RadioGroupTipoConexao);
    rodape->addWidget(GroupBoxRotaCatalogo, 1, Qt::AlignTop);
    direita->addLayout(rodape);
    // Everything in one scroll area: on a screen lower than the settings (a
    // 1366x768 notebook) the window fits and the rest scrolls.
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("PainelConfigGeral"));
    auto *tudo = new QHBoxLayout(conteudo);
    // The groups were created as children of the form; once their layouts join this one, Qt moves
    // them under conteudo, so they scroll with it.
    tudo->addLayout(esquerda, 1);
    tudo->addLayout(direita, 1);
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("ScrollAreaConfigGeral"));
    // Lets the content stretch with the window when there is room; without it the content would
    // keep its own size.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the content, which already has its layout at this point.
    rolagem->setWidget(conteudo);
    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->addWidget(rolagem);
    // Adds the width of the vertical scroll bar and a few pixels to the preferred size, so that
    // the bar, when it appears, does not hide part of the content and call for a horizontal one as
    // well.
    QSize tamanho = conteudo->sizeHint() + QSize(rolagem->verticalScrollBar()->sizeHint().width() + 4, 4);
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        // room for the title bar and the frame of the window manager
        const QSize livre = tela->availableGeometry().size() - QSize(16, 48);
        // Each dimension is cut separately to what the screen leaves. With 1366x728 available, the
        // limit is 1350x680: a form preferring 1200x900 would open at 1200x680 and scroll
        // vertically. Without a primary screen the preferred size is used as it is.
        tamanho = tamanho.boundedTo(livre);
    }
    KitTela::Dimensiona(this, tamanho);

    // Runs after the four monta methods and the creation of the radio buttons and
    // EditRotaCatalogo, since it uses all of them.
    liga();
    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + QStringLiteral(" - Configurações Gerais"));
    // These hold credentials and paths, where the case of the letters can matter, so they are not
    // upper-cased.
    for (QLineEdit *e : {EditUsuarioBanco, EditSenhaBanco, EditLocalExportNFsAuto, EditLocalDados, EditLocalBackup,
                         EditLocalBanco, EditRotaCatalogo})
        setMaiusculas(e, false);
    minusculas(EditEmail);
    minusculas(EditIPServidor);
    EditSenhaBanco->setEchoMode(QLineEdit::Password);
    // The placeholder, "unchanged", is visible only while the field is empty.
    EditSenhaBanco->setPlaceholderText(QStringLiteral("inalterada"));
    // No textChanged has come from the empty CNPJ field yet, so the handler is called once by
    // hand; it leaves the look-up button disabled.
    EditCNPJChange();
    // Without a database module or a UFS table the state list just stays empty, and the form still
    // opens.
    Protegido([this] {
        if (DataModulo && DataModulo->ExisteTabela(QStringLiteral("UFS")))
            CombosBanco::ListaUFs(*DataModulo, ComboBoxUF);
    });
    // The number beside each caption is the id that btnSalvarClick stores; the caption is only for
    // display and can change without touching saved data. Adding the first item to an empty combo
    // selects it, so this regime is current until something else is chosen.
    ComboBoxCRT->addItem(QStringLiteral("SIMPLES"), 1);
    ComboBoxCRT->addItem(QStringLiteral("SIMPLES C/ EXCESSO"), 2);
    ComboBoxCRT->addItem(QStringLiteral("NORMAL"), 3);
    ComboBoxCRT->addItem(QStringLiteral("MEI"), 4);
}

// Lays out the group in a grid of three columns, with linha as the next free row. The order of the
// statements is the order on screen, so a new control is added by inserting it where it should
// appear.
void TFormConfigGeral::montaDiversos(QGroupBox *g)
{
    auto *l = new QGridLayout(g);
    int linha = 0;
    // Places a box across the three columns and moves to the next row. The calls assign the member
    // inside the argument, so creating, storing and placing happen in one statement. The twelve
    // boxes take rows 0 to 11 and leave linha at 12.
    auto poe = [&](QCheckBox *c) { l->addWidget(c, linha++, 0, 1, 3); };
    poe(CheckBoxGerarEtiquetasAuto = caixa(g, "CheckBoxGerarEtiquetasAuto", QStringLiteral("Gerar etiquetas automaticamente")));
    poe(CheckBoxPegaUltimoNCMNFItens = caixa(g, "CheckBoxPegaUltimoNCMNFItens",
                                             QStringLiteral("Pega último NCM ao criar novo item de nota fiscal")));
    poe(CheckBoxFiltroDespesasPeloDiaAtual = caixa(g, "CheckBoxFiltroDespesasPeloDiaAtual",
                                                   QStringLiteral("Filtra despesas no dia atual")));
    poe(CheckBoxBloquerarVendas30DiasAtrazo =
            caixa(g, "CheckBoxBloquerarVendas30DiasAtrazo",
                  QStringLiteral("Bloquear novas vendas para clientes com mais de 30 dias de atraso")));
    poe(CheckBoxReservar4DigitosBalanca = caixa(g, "CheckBoxReservar4DigitosBalanca",
                                                QStringLiteral("Reservar códigos de 4 digitos para a balança em produtos")));
    poe(CheckBoxAbrirGavetaCaixa = caixa(g, "CheckBoxAbrirGavetaCaixa",
                                         QStringLiteral("Abrir gaveta do caixa ao finalizar a venda")));
    poe(CheckBoxBackupOnline = caixa(g, "CheckBoxBackupOnline", QStringLiteral("Backup Online")));
    poe(CheckBoxMostrarMesas = caixa(g, "CheckBoxMostrarMesas", QStringLiteral("Mostrar Mesas")));
    poe(CheckBoxPegarUltimoNCMNFItens = caixa(g, "CheckBoxPegarUltimoNCMNFItens",
                                              QStringLiteral("Pegar último NCM quando criar novo item em NF")));
    poe(CheckBoxManterPadraoEmissao65 = caixa(g, "CheckBoxManterPadraoEmissao65",
                                              QStringLiteral("Manter o padrão de emissão para 65")));
    poe(CheckBoxManterPadraoSemEmissao = caixa(g, "CheckBoxManterPadraoSemEmissao",
                                               QStringLiteral("Manter o padrão sem emissão")));
    poe(CheckBoxMensagemCupomReconheceDivida =
            caixa(g, "CheckBoxMensagemCupomReconheceDivida",
                  QStringLiteral("Exibir Mensagem de declaração de dívida no cupom de Venda à Prazo")));

    GroupBoxMargemLucro = grupo(g, "GroupBoxMargemLucro", QStringLiteral("Lucro %"));
    EditMargemLucro = editNoGrupo(GroupBoxMargemLucro, "EditMargemLucro", 10);
    GroupBoxNumeroCaixa = grupo(g, "GroupBoxNumeroCaixa", QStringLiteral("Nº Terminal"));
    EditNCaixa = editNoGrupo(GroupBoxNumeroCaixa, "EditNCaixa", 10);
    btnLoginADM = botao(g, "btnLoginADM", QStringLiteral("Login ADM"));
    btnAlterarSenhaADM = botao(g, "btnAlterarSenhaADM", QStringLiteral("Alterar Senha ADM"));
    // Both groups and the login button share row 12, so linha moves on only with the last of them.
    // The password button then takes row 13.
    l->addWidget(GroupBoxMargemLucro, linha, 0);
    l->addWidget(GroupBoxNumeroCaixa, linha, 1);
    l->addWidget(btnLoginADM, linha++, 2, Qt::AlignBottom);
    l->addWidget(btnAlterarSenhaADM, linha++, 2);

    GroupBoxLocalBanco = grupo(g, "GroupBoxLocalBanco", QStringLiteral("Local do Banco"));
    // The address of the button member is passed so that editNoGrupo can fill it; liga later
    // connects its click.
    EditLocalBanco = editNoGrupo(GroupBoxLocalBanco, "EditLocalBanco", 0, &btnAbreLocalBanco, "btnAbreLocalBanco");
    GroupBoxLocaldoBackup = grupo(g, "GroupBoxLocaldoBackup", QStringLiteral("Local do Backup"));
    EditLocalBackup = editNoGrupo(GroupBoxLocaldoBackup, "EditLocalBackup", 0, &btnAbreLocalBackup, "btnAbreLocalBackup");
    GroupBoxLocalDados = grupo(g, "GroupBoxLocalDados", QStringLiteral("Local dos Arquivos Diversos"));
    EditLocalDados = editNoGrupo(GroupBoxLocalDados, "EditLocalDados", 0, &btnAbreLocalData, "btnAbreLocalData");
    GroupBoxIPServidor = grupo(g, "GroupBoxIPServidor", QStringLiteral("IP ou Dominio do Servidor"));
    EditIPServidor = editNoGrupo(GroupBoxIPServidor, "EditIPServidor", 0);
    // The four groups take rows 14 to 17, each across the full width, in the order listed.
    for (QGroupBox *gb : {GroupBoxLocalBanco, GroupBoxLocaldoBackup, GroupBoxLocalDados, GroupBoxIPServidor})
        l->addWidget(gb, linha++, 0, 1, 3);
    // By now linha is 18, an empty row below the last group. It absorbs spare height, so the rows
    // above stay together at the top.
    l->setRowStretch(linha, 1);
}

// Five document numbers side by side, captions in row 0 and edits in row 1, followed by the export
// folder across all five columns in row 2. Another number would need a sixth column and a wider
// span for the folder.
void TFormConfigGeral::montaFiscal(QGroupBox *g)
{
    auto *l = new QGridLayout(g);
    rotulado(l, 0, 0, QStringLiteral("Núm NFe (55)"), EditNumNFE = edit(g, "EditNumNFE", 10));
    rotulado(l, 0, 1, QStringLiteral("Núm NFC (65)"), EditNumNFC = edit(g, "EditNumNFC", 10));
    rotulado(l, 0, 2, QStringLiteral("Núm CTE (57)"), EditNumCTE = edit(g, "EditNumCTE", 10));
    rotulado(l, 0, 3, QStringLiteral("Núm MDF (58)"), EditNumMDF = edit(g, "EditNumMDF", 10));
    rotulado(l, 0, 4, QStringLiteral("Núm CTEOS (67)"), EditNumCTEOS = edit(g, "EditNumCTEOS", 10));
    GroupBoxLocalExportNF = grupo(g, "GroupBoxLocalExportNF", QStringLiteral("Local para exportar as NFs automaticamente"));
    EditLocalExportNFsAuto = editNoGrupo(GroupBoxLocalExportNF, "EditLocalExportNFsAuto", 0, &btnAbreLocalExpot,
                                         "btnAbreLocalExpot");
    l->addWidget(GroupBoxLocalExportNF, 2, 0, 1, 5);
}

// The two captioned edits fill rows 0 and 1 of the first two columns. The check boxes have no
// caption, so they are stacked in column 2 beside them, and row 2 is free for the button.
void TFormConfigGeral::montaServidor(QGroupBox *g)
{
    auto *l = new QGridLayout(g);
    rotulado(l, 0, 0, QStringLiteral("Usuário Banco"), EditUsuarioBanco = edit(g, "EditUsuarioBanco", 30));
    rotulado(l, 0, 1, QStringLiteral("Senha Banco"), EditSenhaBanco = edit(g, "EditSenhaBanco", 30));
    l->addWidget(CheckBoxPossuiInternet = caixa(g, "CheckBoxPossuiInternet", QStringLiteral("Possui Internet")), 0, 2);
    l->addWidget(CheckBoxBaixarFrutas = caixa(g, "CheckBoxBaixarFrutas", QStringLiteral("Baixar Frutas")), 1, 2);
    btnGerarPrivilegios = botao(g, "btnGerarPrivilegios", QStringLiteral("Gerar Privilágios para o Servidor"));
    l->addWidget(btnGerarPrivilegios, 2, 0, 1, 3);
}

// Lays out the issuer in five columns. Captions sit in the even rows from 0 to 10 and their
// controls in the odd rows below, so a new captioned line must start on an even row.
void TFormConfigGeral::montaEmissor(QGroupBox *g)
{
    auto *l = new QGridLayout(g);
    // 18 characters fit a CNPJ with its punctuation: 14 characters plus 4 separators.
    EditCNPJ = edit(g, "EditCNPJ", 18);
    rotulado(l, 0, 0, QStringLiteral("CNPJ"), EditCNPJ, 2);
    btnConsultaCNPJ = KitTela::BotaoRapido(g, QStringLiteral("btnConsultaCNPJ"), QStringLiteral("?"),
                                           QStringLiteral("Consultar CNPJ"));
    // Row 1 is the row of the edit, not of its caption; the edit spans columns 0 and 1, so the
    // button lands right beside it.
    l->addWidget(btnConsultaCNPJ, 1, 2);
    rotulado(l, 0, 3, QStringLiteral("IE"), EditIE = edit(g, "EditIE", 14));
    // This label is also data: ComboBoxMunicipioExit writes the municipality code here and
    // btnSalvarClick reads it from here. The zeros are just the text before a municipality is
    // handled.
    LabelCodMun = new QLabel(QStringLiteral("0000000"), g);
    LabelCodMun->setObjectName(QStringLiteral("LabelCodMun"));
    LabelCodMun->setAlignment(Qt::AlignCenter);
    rotulado(l, 0, 4, QStringLiteral("Código Municipio"), LabelCodMun);
    rotulado(l, 2, 0, QStringLiteral("Razão Social ou Nome Completo"), EditRazao = edit(g, "EditRazao", 60), 3);
    rotulado(l, 2, 3, QStringLiteral("Fantasia"), EditFantasia = edit(g, "EditFantasia", 60), 2);
    rotulado(l, 4, 0, QStringLiteral("Logradouro"), EditLogradouro = edit(g, "EditLogradouro", 60), 3);
    rotulado(l, 4, 3, QStringLiteral("Número"), EditNumero = edit(g, "EditNumero", 60));
    // 9 characters fit the postcode with its hyphen, 8 digits plus 1.
    rotulado(l, 4, 4, QStringLiteral("CEP"), EditCEP = edit(g, "EditCEP", 9));
    rotulado(l, 6, 0, QStringLiteral("Bairro"), EditBairro = edit(g, "EditBairro", 60), 2);
    rotulado(l, 6, 2, QStringLiteral("Complemento"), EditComplemento = edit(g, "EditComplemento", 60), 3);
    ComboBoxUF = new QComboBox(g);
    ComboBoxUF->setObjectName(QStringLiteral("ComboBoxUF"));
    rotulado(l, 8, 0, QStringLiteral("UF"), ComboBoxUF);
    // Starts empty: ComboBoxUFExit fills it once a state is known.
    ComboBoxMunicipio = new QComboBox(g);
    ComboBoxMunicipio->setObjectName(QStringLiteral("ComboBoxMunicipio"));
    rotulado(l, 8, 1, QStringLiteral("Município"), ComboBoxMunicipio, 2);
    rotulado(l, 8, 3, QStringLiteral("Fone 1"), EditFone1 = edit(g, "EditFone1", 18), 2);
    rotulado(l, 10, 0, QStringLiteral("E-mail"), EditEmail = edit(g, "EditEmail", 60), 3);
    ComboBoxCRT = new QComboBox(g);
    ComboBoxCRT->setObjectName(QStringLiteral("ComboBoxCRT"));
    rotulado(l, 10, 3, QStringLiteral("Regime"), ComboBoxCRT);
    btnSalvar = botao(g, "btnSalvar", QStringLiteral("Salvar"));
    // Sits in the row of the regime combo, in the last column, where no caption was placed above
    // it.
    l->addWidget(btnSalvar, 11, 4);
}

// Connects the controls to their handlers: key filters, exit handlers, change signals and button
// clicks. It must run once, after all controls exist; a second run would double the signal
// connections, and a click would then run its action twice.
void TFormConfigGeral::liga()
{
    using P = TQVPadrao;
    // The boxes whose text is a CONFIG value take no more than it holds.
    KitTela::LimitaPelasConfigs({{EditCNPJ, "EMISSOR_CNPJ"},
                                 {EditIE, "EMISSOR_IE"},
                                 {EditRazao, "EMISSOR_RAZAO"},
                                 {EditFantasia, "EMISSOR_FANTASIA"},
                                 {EditLogradouro, "EMISSOR_LOGRADOURO"},
                                 {EditNumero, "EMISSOR_NUMERO"},
                                 {EditBairro, "EMISSOR_BAIRRO"},
                                 {EditComplemento, "EMISSOR_COMPLEMENTO"},
                                 {EditFone1, "EMISSOR_FONE"},
                                 {EditEmail, "EMISSOR_EMAIL"},
                                 {EditRotaCatalogo, "ROTA_CATALOGO"}});
    // The terminal and document numbers share one treatment: a filter on each key typed and a
    // handler on leaving. The filter sees keys only, so text set from code does not pass through
    // it.
    for (QLineEdit *e : {EditNCaixa, EditNumNFE, EditNumNFC, EditNumCTE, EditNumMDF, EditNumCTEOS}) {
        LigaTecla(e, &P::PadraoNumeroKeyPress);
        LigaSaida(e, [](QObject *s) { Protegido([s] { PadraoNumeroExit(s); }); });
    }
    // The profit margin is a value, so it uses the value handlers instead of the number ones.
    LigaTecla(EditMargemLucro, &P::PadraoValorKeyPress);
    LigaSaida(EditMargemLucro, [](QObject *s) { Protegido([s] { PadraoValorExit(s); }); });
    for (QLineEdit *e : {EditLocalBanco, EditLocalBackup, EditIPServidor, EditLocalDados})
        LigaSaida(e, [](QObject *s) { Protegido([s] { PadraoTextoExit(s); }); });
    // An alphanumeric CNPJ is typed with its letters.
    LigaTecla(EditCNPJ, &P::PadraoDocKeyPress);
    LigaSaida(EditCNPJ, [](QObject *s) { Protegido([s] { PadraoCNPJ_CPF_Exit(s); }); });
    for (QLineEdit *e : {EditCEP, EditFone1})
        LigaTecla(e, &P::PadraoNumeroKeyPress);
    // the registration takes digits, or the word "ISENTO" given by the program
    LigaTecla(EditIE, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
    // Leaving the house number empty fills in "S/N" through EditNumeroExit.
    LigaSaida(EditNumero, [this](QObject *) { EditNumeroExit(); });

    // textChanged also fires for text set from code, so a CNPJ that is loaded instead of typed
    // updates the look-up button too.
    connect(EditCNPJ, &QLineEdit::textChanged, this, &TFormConfigGeral::EditCNPJChange);
    connect(EditLocalExportNFsAuto, &QLineEdit::textChanged, this, &TFormConfigGeral::EditCNPJChange);
    // Leaving the state and municipality boxes and clicking the export folder are
    // seen by eventFilter (the base form filters every event of the application).
    // Picking an item from the list counts as leaving the box with it.
    connect(ComboBoxUF, &QComboBox::activated, this, [this] { Protegido([this] { ComboBoxUFExit(); }); });
    // activated comes only from a choice by the user, which is why btnConsultaCNPJClick calls the
    // exit handlers itself. This one runs without Protegido, unlike the state handler: it reads
    // the selected item's data and does not query the database.
    connect(ComboBoxMunicipio, &QComboBox::activated, this, [this] { ComboBoxMunicipioExit(); });

    // A change of option emits idToggled twice, once for the button released and once for the one
    // pressed. Only the second counts, so the presets are applied once. Selection from code
    // arrives here too, hence the m_carregando test in the handler.
    connect(m_tiposConexao, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            RadioGroupTipoConexaoSelectionChanged();
    });
    connect(CheckBoxBloquerarVendas30DiasAtrazo, &QCheckBox::toggled, this,
            [this] { Protegido([this] { CheckBoxBloquerarVendas30DiasAtrazoChange(); }); });
    // Each box passes itself, because one handler serves both and tells them apart by object name.
    connect(CheckBoxManterPadraoEmissao65, &QCheckBox::toggled, this,
            [this] { CheckBoxManterPadraoEmissao65Change(CheckBoxManterPadraoEmissao65); });
    connect(CheckBoxManterPadraoSemEmissao, &QCheckBox::toggled, this,
            [this] { CheckBoxManterPadraoEmissao65Change(CheckBoxManterPadraoSemEmissao); });

    // Takes any QAbstractButton, since the look-up button is a QToolButton and the others are push
    // buttons. The inner lambda copies acao because it runs long after liga has returned. Actions
    // go through Protegido because some let exceptions out, as btnGerarPrivilegiosClick does when
    // the file cannot be written; a new button should be connected the same way.
    auto clique = [this](QAbstractButton *b, void (TFormConfigGeral::*acao)()) {
        connect(b, &QAbstractButton::clicked, this, [this, acao] { Protegido([this, acao] { (this->*acao)(); }); });
    };
    clique(btnSalvar, &TFormConfigGeral::btnSalvarClick);
    clique(btnConsultaCNPJ, &TFormConfigGeral::btnConsultaCNPJClick);
    clique(btnAbreLocalExpot, &TFormConfigGeral::btnAbreLocalExpotClick);
    clique(btnAbreLocalBanco, &TFormConfigGeral::btnAbreLocalBancoClick);
    clique(btnAbreLocalBackup, &TFormConfigGeral::btnAbreLocalBackupClick);
    clique(btnAbreLocalData, &TFormConfigGeral::btnAbreLocalDataClick);
    clique(btnLoginADM, &TFormConfigGeral::btnLoginADMClick);
    clique(btnAlterarSenhaADM, &TFormConfigGeral::btnAlterarSenhaADMClick);
    clique(btnGerarPrivilegios, &TFormConfigGeral::btnGerarPrivilegiosClick);
}
