/*
 * Lists the fiscal documents recorded for a period and lets the operator fetch, acknowledge,
 * print, delete, export or add them by access key. The rows live in BufDados, whose current
 * position is the row the buttons act on, and the grid shows them. The handlers leave the work to
 * a local TFiscal; those that change records then call Consultar, which reloads the period,
 * applies the key filter again and restores the row. Consultar and the filter both end in
 * mostraLinhas, which brings grid, columns and buttons in line with the buffer. Small local
 * structs do the closing steps in their destructors, so these also run when the work throws.
 */
#include "fiscal/UnitNSU.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "fiscal/libFiscal.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/core/Literais.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// The TIPO text of a complete note. It is compared exactly after trimming: such a row cannot be
// deleted with Excluir, and ManifestarNSU is told whether the row is one.
const QString NotaCompleta = QStringLiteral("NOTA COMPLETA");
// A key file larger than this is not a list of keys.
constexpr qint64 TamanhoMaximoArquivoChaves = 8 * 1024 * 1024;

// A stored counter as the operator reads it: without leading zeros.
QString semZeros(const QString &nsu)
{
    // "000000000000123" is shown as "123" and a row of zeros as "0". Text that is no number, the
    // empty one included, comes back trimmed and otherwise unchanged.
    bool ok = false;
    const qint64 v = nsu.trimmed().toLongLong(&ok);
    return ok ? QString::number(v) : nsu.trimmed();
}

} // namespace

// The grid is released here, while the buffer still exists: C++ destroys the members right after
// this body, but Qt deletes the child widgets later, in the base destructor.
TFormNSU::~TFormNSU() { m_grade.solta(); }

// The order matters: montaTela and ligaEventos use the controls that criaControles and the lines
// before it create, and the first Consultar needs grid, period and buttons in place.
TFormNSU::TFormNSU(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNSU"));
    resize(1100, 640);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_periodo = KitTela::Periodo::cria(this, S("Período"), S("dtpInicio"), S("dtpFim"));
    m_periodo.caixa->setObjectName(S("GroupBox3"));
    criaControles();
    montaTela();
    AplicaPadroes();
    ligaEventos();
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Baixar NFs por NSU"));
    Protegido([this] { Consultar(0); });
}

// The number and key boxes, the buttons, the progress and the status lines.
void TFormNSU::criaControles()
{
    // Makes a box inside its titled frame and returns both, so that std::tie can fill two members
    // at once. The tip goes on the frame, and an empty one is skipped.
    auto caixa = [this](const char *nome, const char *titulo, const char *edit, const char *dica) {
        QLineEdit *e = KitTela::CaixaTexto(this, S(edit));
        QGroupBox *g = KitTela::Moldura(this, S(titulo), e, nullptr, S(nome));
        if (*dica)
            g->setToolTip(S(dica));
        return std::pair{g, e};
    };
    std::tie(GroupBox1, EditUltimaNSU) =
        caixa("GroupBox1", "Última NSU", "EditUltimaNSU",
              "Último número consultado.\r\nObs. ao alterar esse número manualmente\r\nserão bloqueadas as consultas "
              "por 1 hora.");
    std::tie(GroupBox2, EditMaxNSU) =
        caixa("GroupBox2", "Max NSU", "EditMaxNSU", "Número Total de NSUs atualmente na Receita");
    std::tie(GroupBox4, EditChave) =
        caixa("GroupBox4", "Chave", "EditChave", "Chave para ser adiconada, Reconhecida e Consultada");
    EditUltimaNSU->setMaxLength(15);
    // Leaves room for separators: a key of 44 characters written in groups of four has 10 spaces,
    // 54 in all. They are removed when the box is left.
    EditChave->setMaxLength(60);

    // The action is captured by value because the click comes long after this lambda has returned.
    // Some buttons share a handler and differ in the flag passed: btnReconhecerClick gets true for
    // Tomar Ciência, btnExportarXMLClick gets true for keys alone.
    auto botao = [this](const char *nome, const char *texto, const char *dica, std::function<void()> acao) {
        QPushButton *b = KitTela::Botao(this, S(nome), S(texto), [acao] { Protegido(acao); });
        if (*dica)
            b->setToolTip(S(dica));
        return b;
    };
    btnBuscarDocumentos = botao("btnBuscarDocumentos", "Buscar Documentos",
                                "Buscar próximos 50 documentos após a\r\nultima NSU informada.",
                                [this] { btnBuscarDocumentosClick(); });
    btnReconhecer = botao("btnReconhecer", "Reconhecer", "Avisar a Receita que recebeu \r\na mercadoria corretamente.",
                          [this] { btnReconhecerClick(false); });
    btnTomarCiencia = botao("btnTomarCiencia", "Tomar Ciência", "Informar a Receita que vc está \r\ncinte da NF emitida.",
                            [this] { btnReconhecerClick(true); });
    btnImprimir = botao("btnImprimir", "Imprimir",
                        "Mostrar tela de impressão da NF selecionada se\r\nela for uma nota completa.",
                        [this] { btnImprimirClick(); });
    btnExcluir = botao("btnExcluir", "Excluir", "Excluir o Registro Selecionado", [this] { btnExcluirClick(); });
    btnExportarXML = botao("btnExportarXML", "Exportar XMLs", "Exportar XMLs do Período em um local \r\nescolhido.",
                           [this] { btnExportarXMLClick(false); });
    btnExportarChaves = botao("btnExportarChaves", "Exportar Chaves",
                              "Esportar lista de chaves em um arquivo\r\nde texto em um local escolhido.",
                              [this] { btnExportarXMLClick(true); });
    btnCopiarChave = botao("btnCopiarChave", "Copiar Chave",
                           "Copiar chave selecionada para a área de \r\ntransferência.", [this] { btnCopiarChaveClick(); });
    btnLimpar = botao("btnLimpar", "Limpar todos Resumos",
                      "Exclui todas os registros que não forem notas \r\ncompletas.", [this] { btnLimparClick(); });
    btnAdicionarChave = botao("btnAdicionarChave", "Adicionar Chave", "Adicionar chave para consulta",
                              [this] { btnAdicionarChaveClick(); });
    btnImportarChaves = botao("btnImportarChaves", "Importar Chaves", "", [this] { btnImportarChavesClick(); });

    Barra = new QProgressBar(this);
    Barra->setObjectName(S("Barra"));
    auto rotulo = [this](const char *nome, const char *texto) { return KitTela::Rotulo(this, S(nome), S(texto)); };
    LabelStatus = rotulo("LabelStatus", "Status:");
    LabelQTDReg = rotulo("LabelQTDReg", "0 registros");
    LabelXMotivo = rotulo("LabelXMotivo", "Status: ");
}

void TFormNSU::montaTela()
{
    auto *topo = new QHBoxLayout;
    topo->addWidget(btnBuscarDocumentos);
    topo->addWidget(GroupBox1);
    topo->addWidget(GroupBox2);
    topo->addWidget(m_periodo.caixa);
    topo->addWidget(GroupBox4, 1);
    topo->addWidget(btnAdicionarChave);
    topo->addWidget(btnImportarChaves);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnReconhecer, btnTomarCiencia, btnImprimir, btnExcluir, btnExportarXML, btnExportarChaves,
                           btnCopiarChave, btnLimpar})
        botoes->addWidget(b);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(LabelXMotivo, 1);
    rodape->addWidget(LabelQTDReg);
    auto *g = new QVBoxLayout(this);
    g->addLayout(topo);
    g->addWidget(m_grade.grade, 1);
    g->addLayout(rodape);
    g->addWidget(LabelStatus);
    g->addWidget(Barra);
    g->addLayout(botoes);
}

// The boxes as the screen opens and their handlers. The clipboard is the
// operator's: it is not touched here.
void TFormNSU::ligaEventos()
{
    // The bar and its status line stay hidden until btnExportarXMLClick shows them for the length
    // of an export.
    Barra->hide();
    LabelStatus->hide();
    EditUltimaNSU->setEnabled(false);
    EditMaxNSU->setEnabled(false);
    EditMaxNSU->setReadOnly(true);
    LigaTecla(EditUltimaNSU, &TQVPadrao::PadraoNumeroKeyPress);
    // If the cleaning changes the text, setText emits textChanged and the list is filtered again
    // by the cleaned key.
    LigaSaida(EditChave, [this](QObject *) {
        EditChave->setText(ValidadorDocumento::caracteresChave(EditChave->text()));
    });
    connect(EditChave, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditChaveChange(); }); });
    EditChave->installEventFilter(this);
    // The double-click is watched on the frame because the box inside it is disabled and takes no
    // input of its own; eventFilter enables it.
    GroupBox1->installEventFilter(this);
    GroupBox2->installEventFilter(this);
    for (QDateEdit *d : {m_periodo.inicio, m_periodo.fim})
        connect(d, &QDateEdit::dateChanged, this, [this] { Protegido([this] { Consultar(0); }); });
    // This selection model belongs to the model now set on the grid. A later setModel would give
    // the grid a new one, and this connection would no longer follow the rows.
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
}

// Puts m_filtro on the buffer. Typing 3524 keeps the rows whose CHAVE has 3524 anywhere in it; an
// empty text removes the filter.
void TFormNSU::aplicaFiltro()
{
    if (m_filtro.isEmpty()) {
        BufDados.setFiltro({});
        return;
    }
    // The typed text is looked for as it stands, never read as an expression.
    const QString trecho = m_filtro;
    // The lambda holds its own copy of the text, so the buffer's filter changes when aplicaFiltro
    // runs and not whenever m_filtro does.
    BufDados.setFiltro([trecho](const TMemDataset::Registro &r) {
        return r.campo(QStringLiteral("CHAVE")).asString().contains(trecho, Qt::CaseInsensitive);
    });
}

// Brings the grid in line with the buffer and makes linha the current row. The position is set
// before selectRow because the selection signal leads to DataSourceDadosDataChange, which reads
// the buffer's current record.
void TFormNSU::mostraLinhas(int linha)
{
    m_grade.modelo->atualiza();
    ajustaColunas();
    BufDados.setPosicao(linha);
    if (BufDados.quantidade() > 0)
        m_grade.grade->selectRow(linha);
    // Called directly as well, since currentRowChanged is not emitted when the row number stays
    // the same, even if another record now stands there.
    DataSourceDadosDataChange();
}

// Reloads the period and returns to the record with this id. 0 means the current record; an id
// that is not in the list, such as the -1 from btnExcluirClick, leads to the first row.
void TFormNSU::Consultar(int id)
{
    // The current id has to be read before ListarNSU refills the buffer.
    if (id == 0)
        id = idAtual();
    TFiscal f;
    f.ListarNSU(BufDados, m_periodo.Inicio(), m_periodo.Fim());
    // Applied before the count is read and the id looked up, so that both are done on the list as
    // filtered.
    aplicaFiltro();
    const int n = BufDados.quantidade();
    LabelQTDReg->setText(TQVBase::Contagem(n, S("registro"), S("registros")));
    // A first, coarse setting by whether there are rows. mostraLinhas further down narrows it for
    // the current row, so this loop must stay ahead of it.
    for (QPushButton *b : {btnTomarCiencia, btnReconhecer, btnCopiarChave, btnExportarXML, btnExportarChaves,
                           btnImprimir, btnExcluir})
        b->setEnabled(n > 0);
    if (!BufDados.localiza(S("ID"), Valor(id)))
        BufDados.primeiro();
    mostraLinhas(BufDados.posicao());
    if (Config) {
        // Each reload puts the stored counter back, so a number typed by the operator is lost if,
        // for example, a date is changed before the fetch.
        EditUltimaNSU->setText(semZeros(Config->UltimoNSU()));
        EditMaxNSU->setText(semZeros(Config->MaxNSU()));
    }
}

void TFormNSU::ajustaColunas()
{
    // The shares below add up to 1.00 of this width. A grid 1037 wide gives w = 1000 and columns
    // of 100, 200, 200, 400 and 100. The zero keeps w from going negative in a very narrow grid.
    const int w = qMax(m_grade.grade->width() - 37, 0);
    using C = TColunasGrade::Coluna;
    auto col = [w](const char *campo, const char *titulo, double parte) {
        return C{S(campo), S(titulo), int(w * parte), Qt::AlignCenter, parte > 0};
    };
    // The fields with share 0 get no width and a false last flag, but stay in the buffer, where ID
    // and XMOTIVO are read by the code.
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA", "Baixada em", 0.10), col("NSU", "NSU", 0.20),
                                 col("TIPO", "Tipo", 0.20), col("CHAVE", "Chave", 0.40), col("XMOTIVO", "", 0),
                                 col("MANIFESTADA", "Manifest.", 0.10), col("XML", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

// Column widths are in pixels, so they are worked out again at each new size. The constructor's
// resize comes before the grid exists, which works because Qt holds back the resize event of a
// hidden widget until it is shown.
void TFormNSU::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

// Sets what depends on the current row: a record already acknowledged disables both acknowledging
// buttons, a complete note disables Excluir. Without a row it returns early, and the remaining
// buttons keep the state Consultar gave them.
void TFormNSU::DataSourceDadosDataChange()
{
    if (!linha()) {
        btnReconhecer->setEnabled(false);
        btnTomarCiencia->setEnabled(false);
        LabelXMotivo->setText(S("Status: "));
        return;
    }
    btnReconhecer->setEnabled(!BufDados.campo(S("MANIFESTADA")).asBoolean());
    btnTomarCiencia->setEnabled(btnReconhecer->isEnabled());
    btnExcluir->setEnabled(BufDados.campo(S("TIPO")).asString().trimmed() != NotaCompleta);
    LabelXMotivo->setText(S("Status: ") + BufDados.campo(S("XMOTIVO")).asString());
}

bool TFormNSU::eventFilter(QObject *obj, QEvent *ev)
{
    // The form sees the arrows first (the base form watches every key of the
    // program): outside the grid and the date pickers they walk the grid's rows.
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType()) {
        auto *w = static_cast<QWidget *>(obj);
        const int tecla = static_cast<QKeyEvent *>(ev)->key();
        // The window test lets the arrows of other forms through, and the spin box test covers
        // QDateEdit, where the arrows change the date.
        if ((tecla == Qt::Key_Down || tecla == Qt::Key_Up) && w->window() == this && w != m_grade.grade
            && !m_grade.grade->isAncestorOf(w) && !qobject_cast<QAbstractSpinBox *>(w)) {
            // qBound holds the step inside the list: with 5 rows, Down on row 4 stays on 4 and Up
            // on row 0 stays on 0. With no rows its upper limit would be -1, hence the count test.
            // The key is consumed either way.
            if (BufDados.quantidade() > 0)
                mostraLinhas(qBound(0, BufDados.posicao() + (tecla == Qt::Key_Down ? 1 : -1),
                                    BufDados.quantidade() - 1));
            return true;
        }
    }
    // The event is not consumed here: it goes on to the base filter, so the box still receives its
    // focus.
    if (obj == EditChave && ev->type() == QEvent::FocusIn)
        Protegido([this] { EditChaveEnter(); });
    else if (obj == GroupBox1 && ev->type() == QEvent::MouseButtonDblClick) {
        // The operator may start the next fetch from another number.
        EditUltimaNSU->setEnabled(true);
        EditUltimaNSU->setFocus();
        return true;
    } else if (obj == GroupBox2 && ev->type() == QEvent::MouseButtonDblClick) {
        return true; // "Max NSU" only shows the service's count
    }
    return TQVPadrao::eventFilter(obj, ev);
}

void TFormNSU::ExibirProgresso(int maximo, int posicao, const QString &texto)
{
    Barra->setMaximum(maximo);
    Barra->setValue(posicao);
    LabelStatus->setText(texto);
    // Lets the bar repaint during a long export. Waiting input events are delivered too, which is
    // why btnExportarXMLClick disables the form first.
    QCoreApplication::processEvents();
}

void TFormNSU::btnBuscarDocumentosClick()
{
    // At most 15 digits, which always fit in the qint64 that toLongLong returns below.
    static const QRegularExpression nsu(QStringLiteral("^\\d{1,15}$"));
    if (!ConfereNumeros({{EditUltimaNSU, S("Última NSU"), TipoNumero::Digitos}}))
        return;
    const QString texto = EditUltimaNSU->text().trimmed();
    if (!nsu.match(texto).hasMatch()) {
        TQVBase::Aviso(S("Última NSU inválida!"));
        return;
    }
    // Declared after the checks, so a refused number stays in the box to be corrected. From here
    // on the destructor locks the box and reloads, also when the fetch throws. Protegido wraps the
    // reload because an exception leaving a destructor ends the program.
    struct Recarrega {
        TFormNSU *tela;
        ~Recarrega()
        {
            tela->EditUltimaNSU->setEnabled(false);
            TQVPadrao::Protegido([this] { tela->Consultar(0); });
        }
    } recarrega{this};
    TFiscal f;
    f.BaixarDocumentosNSU(texto.toLongLong());
}

void TFormNSU::btnReconhecerClick(bool ciencia)
{
    if (!linha())
        return;
    // Id and key are taken from the buffer before the work starts; the reload at the end refills
    // the buffer and uses this id to come back to the same record.
    const int id = idAtual();
    TFiscal f;
    f.ID = id;
    f.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    const bool completa = BufDados.campo(S("TIPO")).asString().trimmed() == NotaCompleta;
    struct Recarrega {
        TFormNSU *tela;
        int id;
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->Consultar(id); }); }
    } recarrega{this, id};
    f.ManifestarNSU(completa, ciencia);
}

void TFormNSU::btnImprimirClick()
{
    if (!linha())
        return;
    TFiscal f;
    f.ImprimirNSU(idAtual());
}

void TFormNSU::btnCopiarChaveClick()
{
    if (!linha())
        return;
    TQVBase::CopiaClipboard(BufDados.campo(S("CHAVE")).asString().trimmed());
    // The message reads the clipboard back, so it shows what is really there after the copy.
    TQVBase::Aviso(S("Chave ") + TQVBase::LeClipboard() + S(" copiada para área de transfência."));
}

// Offers a key already on the clipboard when the empty box gets the focus. Spaces, dots, slashes
// and hyphens are removed before the check, and setText then filters the list by that key through
// textChanged.
void TFormNSU::EditChaveEnter()
{
    if (!TQVBase::TextoVazio(EditChave->text()))
        return;
    // Only a key is taken from the clipboard; anything else the operator copied stays out.
    static const QRegularExpression separadores(QStringLiteral("[\\s./-]"));
    QString texto = TQVBase::LeClipboard().trimmed();
    texto.remove(separadores);
    if (ValidadorDocumento::chaveAcesso(texto))
        EditChave->setText(texto);
}

void TFormNSU::EditChaveChange()
{
    // Kept in m_filtro so that a later Consultar applies the same filter to the reloaded rows.
    m_filtro = TQVBase::LimpaTexto(EditChave->text(), false).trimmed();
    aplicaFiltro();
    // The old position may lie beyond the end of the shorter list, so the filter starts again at
    // the first row.
    BufDados.primeiro();
    mostraLinhas(0);
}

// Shared by the typed key and the imported file, which differ in motivo. "RESUMO NOTA" is not
// NotaCompleta, so a row of this type can be deleted with Excluir.
void TFormNSU::insereChave(const QString &chave, const QString &motivo)
{
    TFiscal f;
    f.InserirNSU(S("000000000000000"), S("RESUMO NOTA"), chave, motivo, QString(), false, true);
}

void TFormNSU::btnAdicionarChaveClick()
{
    const QString chave = ValidadorDocumento::caracteresChave(EditChave->text());
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(S("Chave inválida!"));
        return;
    }
    insereChave(chave, S("Chave inserida manualmente"));
    // Clearing the box also drops the filter through textChanged, so the reload shows the whole
    // period. The new row is then looked up by its key; if the period does not include it, the row
    // chosen by Consultar stays.
    EditChave->clear();
    Consultar(0);
    if (BufDados.localiza(S("CHAVE"), Valor(chave)))
        mostraLinhas(BufDados.posicao());
}

void TFormNSU::btnImportarChavesClick()
{
    QString arquivo;
    if (!TQVBase::AbreArquivo(S("Seleciona o Arquivo com as chaves"), S("Texto|*.txt"), arquivo) || arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TQVBase::Aviso(S("Não foi possível abrir o arquivo ") + arquivo + S(": ") + f.errorString());
        return;
    }
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (f.size() > TamanhoMaximoArquivoChaves) {
        TQVBase::Aviso(S("O arquivo ") + arquivo + S(" não é uma lista de chaves!"));
        return;
    }
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    for (const QString &l : linhas) {
        // Each line is reduced to key characters and checked. Lines that are no valid key, such as
        // the empty piece after the last line break, are skipped without a message, and the list
        // is reloaded once at the end.
        const QString chave = ZIDeDFeUtil::CaracteresChave(l);
        if (TQVBase::ValidaChaveAcesso(chave, false))
            insereChave(chave, S("Chave importada manualmente"));
    }
    Consultar(0);
}

void TFormNSU::btnExcluirClick()
{
    if (!linha() || !btnExcluir->isEnabled())
        return;
    if (!TQVBase::Confirma(S("Deseja excluir o registro selecionado?")))
        return;
    const int l = BufDados.posicao();
    TFiscal f;
    f.ExcluirNSU(idAtual());
    int anterior = -1; // none: the list starts at its first row
    if (l > 0) {
        // Deleting row 3 leads back to the record that was on row 2. It is remembered by id
        // because the buffer is refilled; -1 serves for the first row, since 0 would make
        // Consultar take the current record.
        BufDados.setPosicao(l - 1);
        anterior = idAtual();
    }
    Consultar(anterior);
}

void TFormNSU::btnLimparClick()
{
    if (!TQVBase::Confirma(S("Deseja limpar todas os resumos do Periodo?")))
        return;
    m_grade.grade->setEnabled(false);
    // Gives the grid back and reloads even if the cleaning throws. The grid is disabled meanwhile
    // because LimparResumosNSU works with the same buffer that the grid shows.
    struct Fim {
        TFormNSU *tela;
        ~Fim()
        {
            tela->m_grade.grade->setEnabled(true);
            TQVPadrao::Protegido([this] { tela->Consultar(0); });
        }
    } fim{this};
    TFiscal f;
    f.LimparResumosNSU(BufDados);
}

void TFormNSU::btnExportarXMLClick(bool somenteChaves)
{
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Escolha o Local da Exportação"), pasta) || pasta.trimmed().isEmpty())
        return;
    setEnabled(false);
    Barra->show();
    LabelStatus->show();
    if (Base)
        Base->OnProgresso = [this](int m, int p, const QString &t) { ExibirProgresso(m, p, t); };
    // Runs at any exit from here on. The progress handler holds a pointer to this form and Base
    // does not belong to it, so the handler must be removed before the form can go away.
    struct Fim {
        TFormNSU *tela;
        ~Fim()
        {
            tela->Barra->hide();
            tela->LabelStatus->hide();
            if (Base)
                Base->OnProgresso = nullptr;
            tela->setEnabled(true);
        }
    } fim{this};
    TFiscal f;
    // The export is given the period and not the buffer, so the key filter typed on the screen is
    // not passed on.
    f.ExportarXMLsNSU(pasta, somenteChaves, m_periodo.Inicio(), m_periodo.Fim());
}
