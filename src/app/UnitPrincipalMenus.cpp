// Main window: menus, module actions and buttons, access rules, login and
// administrator mode, information labels.
#include "app/UnitPrincipal.h"

#include "app/AcessoADM.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

#include <cmath>

namespace {

// Module buttons in order, with the caption painted on their picture.
struct Botao {
    // Becomes the button's object name, which the mouse handlers compare to find the matching key
    // label.
    const char *nome;
    // Key into m_itens; the action must already be registered under this name when montaBotoes
    // runs.
    const char *acao;
    // Painted on the picture and used again as the tooltip.
    const char *figura;
};
// The position carries meaning: it selects the colour and the key label. btnNFC is at index 7, so
// it gets F8, the key that montaMenus gives ActionNFC. Reordering rows here means changing the
// keys there too.
const Botao Botoes[] = {
    {"btnCaixa", "ActionCaixa", "Caixa"},
    {"btnProdutos", "ActionProdutos", "Produtos"},
    {"btnClientes", "ActionClientes", "Clientes"},
    {"btnVendas", "ActionVendas", "Vendas"},
    {"btnDespesas", "ActionDespesas", "Despesas"},
    {"btnBalanco", "ActionBalanco", "Balanço"},
    {"btnContasPagar", "ActionContasPagar", "Contas"},
    {"btnNFC", "ActionNFC", "NFC 65"},
    {"btnNFE", "ActionNFE", "NFE 55"},
    {"btnMDF", "ActionMDF", "MDF 58"},
    {"btnCTE", "ActionCTE", "CTE 57"},
    {"btnCTEOS", "ActionCTEOS", "CTEOS 67"},
};

QPixmap figuraBotao(const QString &texto, const QColor &cor)
{
    QPixmap p(64, 48);
    // A new pixmap has undefined content, so it is cleared first; the corners outside the rounded
    // shape then stay transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(cor.darker(140));
    g.setBrush(cor);
    // The shape is inset by one pixel on each side of the 64 by 48 picture, leaving room for the
    // outline.
    g.drawRoundedRect(QRectF(1, 1, 62, 46), 7, 7);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    // Long captions get a smaller font to fit the width: "Clientes" has 8 characters and is drawn
    // at 10 pixels, while "NFC 65" has 6 and keeps 12.
    f.setPixelSize(texto.size() > 6 ? 10 : 12);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return p;
}

} // namespace

// Shared wording for the status label: "Caixa" gives: Último recurso acessado "Caixa".
QString TFormPrincipal::TextoStatus(const QString &modulo)
{
    return QStringLiteral("Último recurso acessado \"") + modulo + QLatin1Char('"');
}

// The menu owns the new action, and m_itens keeps it under its name. Names must be unique, because
// a second insert under the same name would replace the first entry and the access rules would no
// longer reach it.
QAction *TFormPrincipal::novoItem(QMenu *menu, const QString &nome, const QString &texto)
{
    auto *a = menu->addAction(texto);
    a->setObjectName(nome);
    m_itens.insert(nome, a);
    return a;
}

// Creates an action that belongs to the window and not to a menu. Adding it to the window is what
// makes its shortcut work even if no menu or button shows it.
QAction *TFormPrincipal::novaAcao(const QString &nome, const QString &texto)
{
    auto *a = new QAction(texto, this);
    a->setObjectName(nome);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    m_itens.insert(nome, a);
    return a;
}

// Makes a menu item follow an action in one direction: the enabled state flows from action to
// item, and a click flows from item to action. Rules should therefore be set on the action; a
// state set on the item is overwritten at the action's next change.
void TFormPrincipal::ligaItem(QAction *item, QAction *acao)
{
    // The changed signal reports only later changes, so the present state is copied once by hand.
    item->setEnabled(acao->isEnabled());
    connect(acao, &QAction::changed, item, [item, acao] { item->setEnabled(acao->isEnabled()); });
    connect(item, &QAction::triggered, acao, [acao] {
        if (acao->isEnabled())
            acao->trigger();
    });
}

// Builds a menu item that opens a screen. Recording the screen name in m_formularios brings the
// item under the general rule in Acesso, and depois runs only when the screen was opened.
QAction *TFormPrincipal::itemModulo(QMenu *menu, const QString &nome, const QString &texto,
                                    const QString &formulario, const QString &status, std::function<void()> depois)
{
    QAction *a = novoItem(menu, nome, texto);
    m_formularios.insert(nome, formulario);
    // Captured by value, because the connection outlives this call and its reference parameters.
    connect(a, &QAction::triggered, this, [this, formulario, status, depois] {
        Protegido([&] {
            if (AbreModulo(formulario, status) && depois)
                depois();
        });
    });
    return a;
}

// The common way to open a screen. It returns false when the registry does not open it, and then
// neither the caller's map nor the status label is touched.
bool TFormPrincipal::AbreModulo(const QString &formulario, const QString &status, const QVariantMap &parametros,
                                QVariantMap *retorno)
{
    // The answer is collected in a local map first, so a failed opening leaves the caller's
    // retorno as it was.
    QVariantMap r;
    if (!TRegistroFormularios::abre(formulario, this, parametros, r))
        return false;
    if (retorno)
        *retorno = r;
    // An empty status means that the screen should not be named as the last feature used, as with
    // the login.
    if (!status.isEmpty())
        LabelStatus->setText(TextoStatus(status));
    return true;
}

// A name without an entry in m_formularios, such as a top menu or MLogout, needs no screen and
// counts as registered. Any other name depends on its screen being in the registry.
bool TFormPrincipal::registrado(const QString &nome) const
{
    const auto it = m_formularios.constFind(nome);
    return it == m_formularios.cend() || TRegistroFormularios::registrado(it.value());
}

// All access rules pass through here, so a rule can never enable an item whose screen is not
// registered: with ActionCTE allowed but TFormCTE absent, the action stays disabled. An unknown
// name is ignored.
void TFormPrincipal::defineEnabled(const QString &nome, bool ligado)
{
    if (QAction *a = m_itens.value(nome))
        a->setEnabled(ligado && registrado(nome));
}

// Builds the actions first and the menus after them, because the linked items look their actions
// up in m_itens. montaBotoes needs the same entries and must run after this method.
void TFormPrincipal::montaMenus()
{
    MenuPrincipal = new QMenuBar(this);
    MenuPrincipal->setObjectName(QStringLiteral("MenuPrincipal"));
    // The menu's own action is registered too, which lets Acesso switch a whole top menu on or off
    // by name.
    auto topo = [this](const char *nome, const QString &texto) {
        QMenu *m = MenuPrincipal->addMenu(texto);
        m->setObjectName(QLatin1String(nome));
        m->menuAction()->setObjectName(QLatin1String(nome));
        m_itens.insert(QLatin1String(nome), m->menuAction());
        return m;
    };
    // Follow-up for screens that can change what the information labels show; it runs after such a
    // screen has been opened.
    auto informacoes = [this] { Protegido([this] { AtualizaInformacoes(); }); };

    // Actions with their keys. Enter belongs to the login while nobody is logged
    // in and to the cash register afterwards; the access rules never enable both.
    struct Acao {
        const char *nome;
        const char *texto;
        // Main key of the action. The F1 row also receives Return and Enter below.
        Qt::Key tecla;
        const char *formulario;
        const char *status;
        // Marks the screens after which the pending document labels are counted again.
        bool verificaPendentes;
    };
    const Acao acoes[] = {
        {"ActionCaixa", "Caixa", Qt::Key_F1, "TFormCaixa", "Caixa", true},
        {"ActionProdutos", "Produtos", Qt::Key_F2, "TFormProdutos", "Produtos", false},
        {"ActionClientes", "Clientes", Qt::Key_F3, "TFormClientes", "Clientes", false},
        {"ActionVendas", "Vendas", Qt::Key_F4, "TFormVendas", "Vendas", true},
        {"ActionDespesas", "Despesas", Qt::Key_F5, "TFormDespesas", "Despesas", false},
        {"ActionBalanco", "Balanço", Qt::Key_F6, "TFormBalanco", "Balanço", false},
        {"ActionContasPagar", "Contas a Pagar", Qt::Key_F7, "TFormContasPagar", "Contas a Pagar", false},
        {"ActionNFC", "NFC 65", Qt::Key_F8, "TFormNF", "Nota Fiscal do Consumidor Modelo 65", true},
        {"ActionNFE", "NFE 55", Qt::Key_F9, "TFormNF", "Nota Fiscal Eletrônica Modelo 55", true},
        {"ActionMDF", "MDF 58", Qt::Key_F10, "TFormMDF", "Manifestos de Documentos Fiscais Modelo 58", true},
        {"ActionCTE", "CTE 57", Qt::Key_F11, "TFormCTE", "Conhecimento de Transporte Eletrônico Modelo 57", true},
        {"ActionCTEOS", "", Qt::Key_F12, "TFormCTEOS", "Conhecimento de Transporte Eletrônico Outros Modelo 67", true},
    };
    for (const Acao &d : acoes) {
        // Captions hold accented letters in UTF-8, such as "Balanço", so they are decoded as
        // UTF-8; the plain names can go through QLatin1String.
        QAction *a = novaAcao(QLatin1String(d.nome), QString::fromUtf8(d.texto));
        QList<QKeySequence> teclas{QKeySequence(d.tecla)};
        // Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter), so both
        // are listed.
        if (d.tecla == Qt::Key_F1)
            teclas << QKeySequence(Qt::Key_Return) << QKeySequence(Qt::Key_Enter);
        a->setShortcuts(teclas);
        // Lets defineEnabled check that the action's screen exists before enabling it.
        m_formularios.insert(QLatin1String(d.nome), QLatin1String(d.formulario));
        const QString formulario = QLatin1String(d.formulario);
        const QString status = QString::fromUtf8(d.status);
        QVariantMap parametros;
        // ActionNFC and ActionNFE open the same TFormNF; this parameter is what sets them apart,
        // with the same value that EnviaXMLContabilidade passes for model 65.
        if (qstrcmp(d.nome, "ActionNFC") == 0)
            parametros.insert(QStringLiteral("RadioGroupModelo"), 1);
        if (qstrcmp(d.nome, "ActionVendas") == 0)
            parametros.insert(QStringLiteral("Busca"), false);
        // Copied to a local so that the lambda holds its own value and not a reference to the
        // table row, which is gone once this method returns.
        const bool pendentes = d.verificaPendentes;
        connect(a, &QAction::triggered, this, [this, formulario, status, parametros, pendentes] {
            Protegido([&] {
                // The recount is skipped when the screen did not open, as nothing can have changed
                // through it.
                if (AbreModulo(formulario, status, parametros) && pendentes)
                    VerificaPendentes();
            });
        });
    }
    // Kept out of the table because its handler must read the screen's answer, which the common
    // handler does not ask for.
    QAction *login = novaAcao(QStringLiteral("ActionLogin"), QStringLiteral("Login"));
    login->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_formularios.insert(QStringLiteral("ActionLogin"), QStringLiteral("TFormLogin"));
    connect(login, &QAction::triggered, this, [this] { Protegido([this] { ActionLoginExecute(); }); });

    // Adds an item that runs a method of this window. It records no screen, so an item whose
    // method opens one has to be added to m_formularios by hand, as done for MSQL and MOrcamentos.
    auto comando = [this](QMenu *menu, const char *nome, const QString &texto, void (TFormPrincipal::*f)()) {
        QAction *a = novoItem(menu, QLatin1String(nome), texto);
        connect(a, &QAction::triggered, this, [this, f] { Protegido([this, f] { (this->*f)(); }); });
        return a;
    };
    // Adds a menu item for an existing action. The action is used without a null test, so its name
    // must already be in m_itens.
    auto ligado = [this](QMenu *menu, const char *nome, const char *acao, const QString &tecla) {
        QAction *a = m_itens.value(QLatin1String(acao));
        // The item mirrors its action, which carries the rules and the screen.
        QAction *item = novoItem(menu, QLatin1String(nome), a->text() + QLatin1Char('\t') + tecla);
        // Text after the tab is shown in the menu's shortcut column. The key itself stays on the
        // action alone, since a second owner would make the shortcut ambiguous.
        ligaItem(item, a);
        return item;
    };

    QMenu *sistema = topo("MSistema", QStringLiteral("&Sistema"));
    ligado(sistema, "MLogin", "ActionLogin", QStringLiteral("Enter"));
    comando(sistema, "MLogout", QStringLiteral("Log&out"), &TFormPrincipal::MLogoutClick);
    comando(sistema, "MReiniciar", QStringLiteral("Re&iniciar"), &TFormPrincipal::MReiniciarClick);
    itemModulo(sistema, QStringLiteral("MConfigGeral"), QStringLiteral("Con&figurações Gerais"),
               QStringLiteral("TFormConfigGeral"), QStringLiteral("Configurações Gerais"), informacoes);
    sistema->addSeparator();
    itemModulo(sistema, QStringLiteral("MRelatorioAcoes"), QStringLiteral("&Relatório de Ações"),
               QStringLiteral("TFormRelatorioAcoes"), QStringLiteral("Relatório de Açoes"));
    sistema->addSeparator();
    itemModulo(sistema, QStringLiteral("MConfigImpressao"), QStringLiteral("Configurar Imp&ressões"),
               QStringLiteral("TFormConfigImpressao"), QStringLiteral("Configurações de Impressão"));
    itemModulo(sistema, QStringLiteral("MConfigBalanca"), QStringLiteral("Configurar Balança"),
               QStringLiteral("TFormConfigBalanca"), QStringLiteral("Configuração de Balança"));
    comando(sistema, "MRecalcularIndices", QStringLiteral("R&ecalcular Índices"),
            &TFormPrincipal::MRecalcularIndicesClick);
    comando(sistema, "MRestaurarBackup", QStringLiteral("Re&staurar Backup"), &TFormPrincipal::MRestaurarBackupClick);
    comando(sistema, "MADMLogin", QStringLiteral("A&DM Login"), &TFormPrincipal::MADMLoginClick);
    comando(sistema, "MADMLogout", QStringLiteral("AD&M Logout"), &TFormPrincipal::MADMLogoutClick);
    itemModulo(sistema, QStringLiteral("MConfigADM"), QStringLiteral("&Configurações"), QStringLiteral("TFormConfig"),
               QStringLiteral("Config ADM"), [this] {
                   // The generic screen may have changed any CONFIG row.
                   Protegido([this] {
                       // The settings are read again before the labels are refreshed, because the
                       // labels are filled from Config.
                       if (Config)
                           Config->Carrega();
                       AtualizaInformacoes();
                   });
               });
    itemModulo(sistema, QStringLiteral("MConfigFiscal"), QStringLiteral("Co&nfigurações Fiscais"),
               QStringLiteral("TFormConfigFiscal"), QStringLiteral("Configurações Fiscais"), informacoes);
    itemModulo(sistema, QStringLiteral("MPermissoesAcesso"), QStringLiteral("&Permissões de Acesso"),
               QStringLiteral("TFormPermissoesAcesso"), QStringLiteral("Permissões de Acesso"));
    comando(sistema, "MBackupLog", QStringLiteral("&Backup com Log"), &TFormPrincipal::MBackupLogClick);
    comando(sistema, "MVerificaDB", QStringLiteral("&Verificar Saúde do Banco"), &TFormPrincipal::MVerificaDBClick);
    itemModulo(sistema, QStringLiteral("MComandos"), QStringLiteral("&Comandos"), QStringLiteral("TFormExecutar"),
               QStringLiteral("Comandos"));
    comando(sistema, "MSQL", QStringLiteral("S&QL"), &TFormPrincipal::MSQLClick);
    // This entry makes MSQL depend on TFormSQL being registered. It also puts the item in the
    // general loop of Acesso, where the administrator rule that follows has the last word.
    m_formularios.insert(QStringLiteral("MSQL"), QStringLiteral("TFormSQL"));

    QMenu *cadastros = topo("MCadastros", QStringLiteral("&Cadastros"));
    ligado(cadastros, "MClientes", "ActionClientes", QStringLiteral("F3"));
    itemModulo(cadastros, QStringLiteral("MFornecedores"), QStringLiteral("&Fornecedores"),
               QStringLiteral("TFormFornecedores"), QStringLiteral("Fornecedores"));
    itemModulo(cadastros, QStringLiteral("MGrupoDespesa"), QStringLiteral("&Grupos de Despesas"),
               QStringLiteral("TFormDespesasGrupo"), QStringLiteral("Grupos de Despesa"));
    itemModulo(cadastros, QStringLiteral("MGruposProdutos"), QStringLiteral("G&rupos de Produtos"),
               QStringLiteral("TFormProdutos_Grupos"), QStringLiteral("Grupos de Produtos"));
    itemModulo(cadastros, QStringLiteral("MImportarProdutosXMLEntrada"),
               QStringLiteral("&Importar Produtos pelo XML de Entrada (Compra)"),
               QStringLiteral("TFormProdutos_ImportarXML_Entrada"),
               QStringLiteral("Importar Produtos pelo XML de Entrada (Compra)"));
    ligado(cadastros, "MProdutos", "ActionProdutos", QStringLiteral("F2"));
    itemModulo(cadastros, QStringLiteral("MUsuarios"), QStringLiteral("&Usuários"), QStringLiteral("TFormUsuarios"),
               QStringLiteral("Usuários"));
    itemModulo(cadastros, QStringLiteral("MVendedores"), QStringLiteral("&Vendedores"),
               QStringLiteral("TFormVendedores"), QStringLiteral("Vendedores"));

    QMenu *financeiro = topo("MFinanceiro", QStringLiteral("&Financeiro"));
    itemModulo(financeiro, QStringLiteral("MAberturasCaixa"), QStringLiteral("&Aberturas de Caixa"),
               QStringLiteral("TFormAberturasCaixa"), QStringLiteral("Aberturas de Caixa"));
    ligado(financeiro, "MBalanco", "ActionBalanco", QStringLiteral("F6"));
    ligado(financeiro, "MCaixa", "ActionCaixa", QStringLiteral("F1"));
    ligado(financeiro, "MDespesas", "ActionDespesas", QStringLiteral("F5"));
    itemModulo(financeiro, QStringLiteral("MParcelasVencidas"), QStringLiteral("&Parcelas Vencidas"),
               QStringLiteral("TFormParcelasVencidas"), QStringLiteral("Parcelas Vencidas"));
    ligado(financeiro, "MVendas", "ActionVendas", QStringLiteral("F4"));
    itemModulo(financeiro, QStringLiteral("MPagamentosClientes"), QStringLiteral("Pagamentos por &Clientes"),
               QStringLiteral("TFormPagamentosPorCliente"), QStringLiteral("Pagamentos por Cliente"));

    QMenu *fiscal = topo("MFiscal", QStringLiteral("F&iscal"));
    ligado(fiscal, "MCTE", "ActionCTE", QStringLiteral("F11"));
    ligado(fiscal, "MMDF", "ActionMDF", QStringLiteral("F10"));
    ligado(fiscal, "MNFC", "ActionNFC", QStringLiteral("F8"));
    ligado(fiscal, "MNFE", "ActionNFE", QStringLiteral("F9"));
    itemModulo(fiscal, QStringLiteral("MRejeitarNF"), QStringLiteral("&Rejeitar NF"), QStringLiteral("TFormRejeicaoNF"),
               QStringLiteral("Rejeição de NF"));
    itemModulo(fiscal, QStringLiteral("MRejeitaCTE"), QStringLiteral("Re&jeitar CTE e CTEOS"),
               QStringLiteral("TFormRejeicaoCTE"), QStringLiteral("Rejeição CTE e CTEOS"));
    itemModulo(fiscal, QStringLiteral("MBaixarPorNSU"), QStringLiteral("&Baixar por NSU"), QStringLiteral("TFormNSU"),
               QStringLiteral("NSU"));
    itemModulo(fiscal, QStringLiteral("MRelatorioEnvioXML"), QStringLiteral("R&elatório de Envio de XMLs"),
               QStringLiteral("TFormRelatorioEnvioXML"), QStringLiteral("Relatório de Envio de XMLs"));

    QMenu *relatorios = topo("MRelatorios", QStringLiteral("&Relatórios"));
    itemModulo(relatorios, QStringLiteral("MRelatVendas"), QStringLiteral("&Vendas"), QStringLiteral("TFormRelatVendas"),
               QStringLiteral("Relatório de Vendas"), informacoes);
    itemModulo(relatorios, QStringLiteral("MListaCompras"), QStringLiteral("&Lista de Compras"),
               QStringLiteral("TFormReportRelat02"), QStringLiteral("Lista de Compras"));
    itemModulo(relatorios, QStringLiteral("MRelatFiscal"), QStringLiteral("&Fiscal"), QStringLiteral("TFormRelatFiscal"),
               QStringLiteral("Relatórios Fiscais"));

    QMenu *outros = topo("MOutros", QStringLiteral("&Outros"));
    ligado(outros, "MContasPagar", "ActionContasPagar", QStringLiteral("F7"));
    itemModulo(outros, QStringLiteral("MEtiquetas"), QStringLiteral("&Etiquetas"), QStringLiteral("TFormEtiquetas"),
               QStringLiteral("Etiquetas"));
    comando(outros, "MOrcamentos", QStringLiteral("&Orçamentos"), &TFormPrincipal::MOrcamentosClick);
    // With this entry the item is enabled only if the quote screen is registered, though it is
    // built as a command.
    m_formularios.insert(QStringLiteral("MOrcamentos"), QStringLiteral("TFormOrcamento"));
    itemModulo(outros, QStringLiteral("MItensMesas"), QStringLiteral("&Itens Mesas"), QStringLiteral("TFormItensMesas"),
               QStringLiteral("Itens das Mesas"));

    QMenu *ajuda = topo("MAjuda", QStringLiteral("&Ajuda"));
    itemModulo(ajuda, QStringLiteral("MSobre"), QStringLiteral("&Sobre"), QStringLiteral("TFormSobre"),
               QStringLiteral("Sobre"));
    comando(ajuda, "MSuporteRemoto", QStringLiteral("S&uporte Remoto"), &TFormPrincipal::MSuporteRemotoClick);
    comando(ajuda, "MAtualizacoes", QStringLiteral("&Verificar Atualizações"), &TFormPrincipal::MAtualizacoesClick);

    // Nobody is logged in yet: the permission items wait for a login.
    m_itens.value(QStringLiteral("MUsuarios"))->setEnabled(false);
    m_itens.value(QStringLiteral("MRelatorioAcoes"))->setEnabled(false);
}

// Creates one button and one key label for each entry of Botoes. The lists m_botoes and m_labelsF
// grow together, so the same index in both belongs to the same module.
void TFormPrincipal::montaBotoes()
{
    // One colour for each entry of Botoes, twelve in both. A new button needs a new colour at the
    // same position, or the index below would run past the end.
    const QColor cores[] = {QColor(0, 120, 60), QColor(30, 90, 160), QColor(30, 90, 160), QColor(0, 120, 60),
                            QColor(170, 60, 40), QColor(90, 70, 150), QColor(170, 60, 40), QColor(20, 110, 130),
                            QColor(20, 110, 130), QColor(120, 90, 30), QColor(120, 90, 30), QColor(120, 90, 30)};
    int i = 0;
    for (const Botao &d : Botoes) {
        // Used without a null test: montaMenus must have registered the action before.
        QAction *acao = m_itens.value(QLatin1String(d.acao));
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(d.nome));
        b->setIcon(QIcon(figuraBotao(QString::fromUtf8(d.figura), cores[i])));
        b->setIconSize(QSize(64, 48));
        b->setText(acao->text());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        // The tooltip uses the painted caption and not the action's text, which is empty for
        // ActionCTEOS.
        b->setToolTip(QString::fromUtf8(d.figura));
        // The button follows its action just as a linked menu item does: the state is copied once,
        // and the changed signal keeps it up to date.
        b->setEnabled(acao->isEnabled());
        connect(acao, &QAction::changed, b, [b, acao] { b->setEnabled(acao->isEnabled()); });
        connect(b, &QToolButton::clicked, acao, [acao] {
            if (acao->isEnabled())
                acao->trigger();
        });
        // The window sees the button's events before the button does, which is how entering and
        // leaving it with the mouse can be noticed.
        b->installEventFilter(this);
        m_botoes << b;

        // Labels count from 1 while the index counts from 0: the first button gets the text F1 and
        // the object name LabelF1.
        auto *f = new QLabel(QStringLiteral("F%1").arg(i + 1), this);
        f->setObjectName(QStringLiteral("LabelF%1").arg(i + 1));
        f->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
        m_labelsF << f;
        ++i;
    }
}

// Lights up the key label of the button under the mouse. The sender is matched by object name
// against Botoes, so a null or foreign sender changes nothing.
void TFormPrincipal::btnCaixaMouseEnter(QObject *sender)
{
    for (int i = 0; i < m_botoes.size(); ++i)
        if (sender && sender->objectName() == QLatin1String(Botoes[i].nome))
            m_labelsF.at(i)->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0); font-weight: bold;"));
}

// Puts back the style that montaBotoes gave the label; the two style texts must stay equal for the
// label to look as it did before.
void TFormPrincipal::btnCaixaMouseLeave(QObject *sender)
{
    for (int i = 0; i < m_botoes.size(); ++i)
        if (sender && sender->objectName() == QLatin1String(Botoes[i].nome))
            m_labelsF.at(i)->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
}

// ---------------------------------------------------------------- access rules

void TFormPrincipal::Acesso()
{
    // Nearly all the rules below read Config, so without it the items keep their present state.
    if (!Config)
        return;
    const bool adm = Config->ADM();
    const bool logado = m_usuarioLogado;

    // Items without a rule of their own: usable whenever their screen exists.
    static const QStringList porPermissao{QStringLiteral("MUsuarios"), QStringLiteral("MRelatorioAcoes")};
    // This broad step comes first and the particular rules follow, because a later call overrides
    // an earlier one: MSQL is enabled here and switched off again below for anyone but the
    // administrator. Names starting with Action are left to their login rules.
    for (auto it = m_formularios.cbegin(); it != m_formularios.cend(); ++it)
        if (!porPermissao.contains(it.key()) && !it.key().startsWith(QLatin1String("Action")))
            defineEnabled(it.key(), true);

    // MADMLogout is in the list so that it can be used only in administrator mode; MADMLogin gets
    // the opposite rule just below.
    for (const char *nome : {"MConfigADM", "MPermissoesAcesso", "MConfigFiscal", "MSQL", "MBackupLog", "MComandos",
                             "MVerificaDB", "MADMLogout"})
        defineEnabled(QLatin1String(nome), adm);
    defineEnabled(QStringLiteral("MADMLogin"), !adm);
    // This must remain the opposite of the rule for ActionCaixa, since both actions own the Enter
    // keys and Qt runs neither when a shortcut is ambiguous.
    defineEnabled(QStringLiteral("ActionLogin"), !logado);
    defineEnabled(QStringLiteral("MLogout"), logado);
    // Switching off a top menu closes the way to its items without changing the state of each one.
    for (const char *nome : {"MCadastros", "MFinanceiro", "MFiscal", "MRelatorios", "MOutros"})
        defineEnabled(QLatin1String(nome), logado);
    // Also open to the administrator without a user login, so that the general settings can be
    // reached in that mode.
    defineEnabled(QStringLiteral("MConfigGeral"), logado || adm);
    defineEnabled(QStringLiteral("MAjuda"), true);
    // This setting hides the item instead of disabling it; whether it can be used was already
    // decided by the general loop.
    if (QAction *mesas = Item(QStringLiteral("MItensMesas")))
        mesas->setVisible(Config->MostrarMesas());
    // The key labels are shown only while somebody is logged in, as the function keys do nothing
    // before that.
    for (QLabel *f : m_labelsF)
        f->setVisible(logado);
    for (const char *nome : {"ActionCaixa", "ActionProdutos", "ActionClientes", "ActionVendas", "ActionDespesas",
                             "ActionBalanco", "ActionContasPagar"})
        defineEnabled(QLatin1String(nome), logado);
    // A fiscal module needs three things: its model switched on in Config, a logged-in user, and a
    // registered screen, which defineEnabled checks.
    defineEnabled(QStringLiteral("ActionNFC"), Config->AtivaNFC65() && logado);
    defineEnabled(QStringLiteral("ActionNFE"), Config->AtivaNFE55() && logado);
    defineEnabled(QStringLiteral("ActionMDF"), Config->AtivaMDF58() && logado);
    defineEnabled(QStringLiteral("ActionCTE"), Config->AtivaCTE57() && logado);
    defineEnabled(QStringLiteral("ActionCTEOS"), Config->AtivaCTEOS67() && logado);

    // The title makes administrator mode visible. The counter comes from Base and is shown as 0
    // when there is no Base.
    if (adm)
        setWindowTitle(QStringLiteral("Acesso Restrito: ") + QString::number(Base ? Base->ContadorADM : 0));
    else
        setWindowTitle(Config->FantasiaEmissor() + QStringLiteral(" - Quorvane Trovex 7.0"));
}

// Sets the two items that depend on a user's permissions. It reads m_usuarioLogado, so login and
// logout change that flag before calling it.
void TFormPrincipal::AplicaPermissoes()
{
    TUsuarios usuarios;
    defineEnabled(QStringLiteral("MUsuarios"), usuarios.TemPermissao(TUsuarios::CADASTRO_USUARIOS, 0));
    // This item sits in the MSistema menu, which stays open without a login, so the login is
    // tested here. MUsuarios lies under MCadastros, which Acesso already closes when nobody is
    // logged in.
    defineEnabled(QStringLiteral("MRelatorioAcoes"),
                  m_usuarioLogado && usuarios.TemPermissao(TUsuarios::RELATORIO_ACOES, 0));
}

// ---------------------------------------------------------------- login

void TFormPrincipal::ActionLoginExecute()
{
    QVariantMap retorno;
    // If the screen does not open, the login state and the permissions stay as they were.
    if (!AbreModulo(QStringLiteral("TFormLogin"), QString(), {}, &retorno))
        return;
    // An answer without "Logado" reads as false, so closing the screen without logging in counts
    // as logged out.
    m_usuarioLogado = retorno.value(QStringLiteral("Logado")).toBool();
    // Set at the first successful login and not cleared by MLogoutClick, so the wish for a backup
    // on exit outlasts the session that caused it.
    if (m_usuarioLogado)
        m_backupAoSair = true;
    AplicaPermissoes();
}

void TFormPrincipal::MLogoutClick()
{
    // Cleared before the permissions are applied, because AplicaPermissoes tests this flag.
    m_usuarioLogado = false;
    AplicaPermissoes();
}

void TFormPrincipal::MADMLoginClick()
{
    QString senha;
    {
        // The inner block destroys the input dialog before the answer is checked or a notice
        // appears.
        TQVInput entrada(this);
        entrada.PedeSenha(QStringLiteral("Acesso Restrito!"), QStringLiteral("Digite a senha do ADM..."), senha);
    }
    if (!Config)
        return;
    // The outcome is stored either way, so a wrong or empty answer also ends an administrator mode
    // that was already on.
    Config->setADM(Config->ConfereSenhaADM(senha));
    // An empty or cancelled answer is a change of mind; a wrong code is told.
    if (!senha.isEmpty() && !Config->ADM())
        TQVBase::Aviso(SenhaADMIncorreta());
}

void TFormPrincipal::MADMLogoutClick()
{
    if (Config)
        Config->setADM(false);
}

void TFormPrincipal::MOrcamentosClick()
{
    QVariantMap retorno;
    if (!AbreModulo(QStringLiteral("TFormOrcamento"), QStringLiteral("Orçamentos"), {}, &retorno))
        return;
    // A billed quote goes on to the sales list, when that is usable.
    if (retorno.value(QStringLiteral("Faturado")).toBool()) {
        // MVendas mirrors ActionVendas, so its enabled state already includes the login and the
        // registered screen. Triggering it takes the usual path, with the sales screen followed by
        // a recount of pending documents.
        QAction *vendas = Item(QStringLiteral("MVendas"));
        if (vendas && vendas->isEnabled())
            vendas->trigger();
    }
}

// ---------------------------------------------------------------- information

void TFormPrincipal::AtualizaInformacoes()
{
    if (!Config)
        return;
    atualizaConfigAPI();
    // A connection type outside 0 to 3 leaves the label with its present text.
    switch (int(Config->TipoConexao())) {
    case 0:
        LabelModoConexao->setText(QStringLiteral("Modo de Conexão: Local Embarcado"));
        break;
    case 1:
        LabelModoConexao->setText(QStringLiteral("Modo de Conexão: Local Instalado"));
        break;
    case 2:
        LabelModoConexao->setText(QStringLiteral("Modo de Conexão: Rede Local"));
        break;
    case 3:
        LabelModoConexao->setText(QStringLiteral("Modo de Conexão: Servidor Quorvane"));
        break;
    default:
        break;
    }
    LabelVersaoSistema->setText(QStringLiteral("Versão Sistema: ") + TQVBase::VersaoSistema());
    // The terminal number is padded with zeros to two digits: 3 is shown as 03, while 12 stays as
    // it is.
    LabelTerminal->setText(QStringLiteral("Terminal: ") + QStringLiteral("%1").arg(Config->NCaixa(), 2, 10, QLatin1Char('0')));
    AtualizaVencimentoCertificado();
}

void TFormPrincipal::AtualizaVencimentoCertificado()
{
    // Cleared first, so that every early return below leaves an empty label and not the outcome of
    // an earlier call.
    LabelVencimentoCertificado->clear();
    bool ok = false;
    QDateTime validade;
    const TServicosFiscaisPrincipal servicos = ServicosFiscais();
    try {
        // The hook may be empty, so it is tested before the call. It reports success through its
        // result and writes the date into validade.
        ok = servicos.ValidadeCertificado && servicos.ValidadeCertificado(validade);
    } catch (const std::exception &) {
        // A failure while reading the certificate is treated as having none to show, so the other
        // information labels are not affected by it.
        ok = false;
    }
    if (!ok || !validade.isValid())
        return;
    // Milliseconds are divided by the 86,400,000 in a day and the fraction is dropped: 10.5 days
    // left give 10, shown in black, and 9.9 give 9, shown in red.
    const int dias = int(std::trunc(double(QDateTime::currentDateTime().msecsTo(validade)) / 86400000.0));
    QPalette p = LabelVencimentoCertificado->palette();
    // A label draws its text with the WindowText role. The colour is set on every pass, so a
    // renewed certificate turns the text black again.
    p.setColor(QPalette::WindowText, dias < 10 ? Qt::red : Qt::black);
    LabelVencimentoCertificado->setPalette(p);
    LabelVencimentoCertificado->setText(dias <= 0 ? QStringLiteral("Certificado digital Vencido!")
                                                  : QStringLiteral("Dias para vencer o certicado: ")
                                                        + QString::number(dias));
}
